// Listing order: case-insensitive, locale-aware collation with numeric digit runs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct UCollator;

namespace tlm {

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

  // Byte string whose plain comparison gives the collation order of the names.
  // Names are bytes: valid UTF-8 is collated as text, a stray byte as the Latin-1 letter.
  void AppendSortKey(std::string_view name, std::string& key) const;
  std::string SortKey(std::string_view name) const;

  // Full order used by the listing: collation first, then raw bytes, so reads are stable.
  bool Less(std::string_view a, std::string_view b) const;

 private:
  UCollator* collator_ = nullptr;
};

// The ICU locale name for the environment's collation settings ("" for root).
std::string CollationLocaleFromEnvironment();

}  // namespace tlm
