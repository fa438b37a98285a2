// Listing order: case-insensitive, locale-aware collation with numeric digit runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct UCollator;

namespace tlm {

// Sort keys of a batch of names, back to back. Keys compare with plain byte comparison, and
// only keys of the same batch are comparable.
struct SortKeyBatch {
  std::string Bytes;
  std::vector<std::size_t> Ends;  // key i is Bytes[Ends[i-1] .. Ends[i])
  std::string_view Key(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : Ends[i - 1];
    return std::string_view(Bytes).substr(begin, Ends[i] - begin);
  }
};

class Collation {
 public:
  // The collation of the user's locale (LC_ALL, LC_COLLATE, LANG); "C", "C.UTF-8", "POSIX"
  // or nothing set means the root collation. Created once per process.
  static const Collation& ForEnvironment();

  // A collation for an explicit ICU locale name ("" for root).
  explicit Collation(const std::string& locale);
  ~Collation();
  Collation(const Collation&) = delete;
  Collation& operator=(const Collation&) = delete;

  // Keys for names that are bytes: valid UTF-8 is collated as text, a stray byte as its
  // Latin-1 letter. A batch of plain ASCII names takes a short path with the same order.
  SortKeyBatch SortKeys(const std::vector<std::string_view>& names) const {
    SortKeyBatch batch;
    batch.Ends.reserve(names.size());
    AppendSortKeys(
        batch.Bytes, names.size(), [&](std::size_t i) { return names[i]; },
        [&](std::size_t, std::size_t, std::size_t end) { batch.Ends.push_back(end); });
    return batch;
  }
  // The same for count names, the i-th of them nameAt(i), without a list of them: the keys
  // go into bytes, and keyPlaced(i, begin, end) learns where key i lies, in order of i.
  template <typename NameAt, typename KeyPlaced>
  void AppendSortKeys(std::string& bytes, std::size_t count, const NameAt& nameAt,
                      const KeyPlaced& keyPlaced) const;
  std::string IcuSortKey(std::string_view name) const;

  // Full order used by the listing: collation first, then raw bytes, so reads are stable.
  bool Less(std::string_view a, std::string_view b) const;

  // Whether ASCII batches take the short path (the locale tailors no ASCII letters).
  bool HasAsciiPath() const { return asciiPath_; }
  // Whether batches of ASCII and accented Latin-1 letters take a short path too (the root
  // order only).
  bool HasLatinPath() const { return latinPath_; }

 private:
  static bool IsAsciiText(std::string_view name);
  // Whether the short path can key the name (it leaves very long digit runs to the collator).
  static bool AsciiKeyFits(std::string_view name);
  void AppendIcuKey(std::string_view name, std::string& key) const;
  bool AppendAsciiKey(std::string_view name, std::string& key) const;
  // Whether the Latin path can key the name: ASCII and Latin-1 letters that are an ASCII
  // letter with one accent, digit runs as for the ASCII path.
  static bool LatinKeyFits(std::string_view name);
  // The letters' ranks as the ASCII path gives them (an accented letter ranks as its letter),
  // then a 0, then per ranked character its accent weight: the collator's two levels.
  void AppendLatinKey(std::string_view name, std::string& key) const;
  void PrepareAsciiPath();
  // Opened on first use; null when the collator cannot be opened. Throws std::runtime_error
  // when the ICU library cannot be loaded.
  UCollator* Collator() const;

  std::string locale_;
  mutable std::once_flag collatorOpened_;
  mutable UCollator* collator_ = nullptr;
  bool asciiPath_ = false;
  bool latinPath_ = false;
  std::array<std::uint8_t, 128> asciiRank_{};  // 0: ignorable
  std::uint8_t digitRank_ = 0;
};

template <typename NameAt, typename KeyPlaced>
void Collation::AppendSortKeys(std::string& bytes, std::size_t count, const NameAt& nameAt,
                               const KeyPlaced& keyPlaced) const {
  bool ascii = asciiPath_;
  std::size_t nameBytes = 0;
  for (std::size_t i = 0; ascii && i < count; ++i) {
    const std::string_view name = nameAt(i);
    ascii = IsAsciiText(name) && AsciiKeyFits(name);
    nameBytes += name.size();
  }
  bool latin = !ascii && latinPath_;
  if (latin) nameBytes = 0;  // the ASCII look may have stopped early
  for (std::size_t i = 0; latin && i < count; ++i) {
    const std::string_view name = nameAt(i);
    latin = LatinKeyFits(name);
    nameBytes += name.size();
  }
  const auto keyEach = [&](const auto& append) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t begin = bytes.size();
      append(nameAt(i));
      keyPlaced(i, begin, bytes.size());
    }
  };
  const std::size_t start = bytes.size();
  if (latin) {
    // Two bytes a character at most, as for ASCII: the accents take the place of the
    // second byte of each accented letter.
    bytes.reserve(start + 2 * (nameBytes + count * 4));
    keyEach([&](std::string_view name) { AppendLatinKey(name, bytes); });
  } else if (ascii) {
    // A key is about as long as its name, two bytes more per digit run: reserve once.
    bytes.reserve(start + nameBytes + nameBytes / 4 + count * 4);
    keyEach([&](std::string_view name) { AppendAsciiKey(name, bytes); });
  } else {
    keyEach([&](std::string_view name) { AppendIcuKey(name, bytes); });
  }
}

// The ICU locale name for the environment's collation settings ("" for root).
std::string CollationLocaleFromEnvironment();

}  // namespace tlm
