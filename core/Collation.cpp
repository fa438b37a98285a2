// ICU-backed listing collation.
#include "core/Collation.h"

#include <unicode/ucol.h>
#include <cstdlib>
#include <vector>

#include "platform/Text.h"

namespace tlm {

namespace {

// UTF-16 form of a byte name; stray bytes map to their Latin-1 code points.
void ToUtf16(std::string_view name, std::vector<UChar>& out) {
  out.clear();
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t len = Utf8CharLength(name, i);
    char32_t cp;
    const auto b0 = static_cast<unsigned char>(name[i]);
    if (len == 1) {
      cp = b0;
    } else {
      cp = b0 & (len == 2 ? 0x1Fu : len == 3 ? 0x0Fu : 0x07u);
      for (std::size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3Fu);
    }
    if (cp >= 0x10000) {
      out.push_back(static_cast<UChar>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<UChar>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<UChar>(cp));
    }
    i += len;
  }
}

}  // namespace

std::string CollationLocaleFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    std::string locale(value);
    // Drop ".UTF-8" and "@modifier".
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale == "C" || locale == "POSIX") return "";
    return locale;
  }
  return "";
}

Collation::Collation(const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  collator_ = ucol_open(locale.empty() ? "root" : locale.c_str(), &status);
  if (U_FAILURE(status) || !collator_) {
    status = U_ZERO_ERROR;
    collator_ = ucol_open("root", &status);
  }
  if (collator_) {
    status = U_ZERO_ERROR;
    ucol_setStrength(collator_, UCOL_SECONDARY);
    ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
  }
}

Collation::~Collation() {
  if (collator_) ucol_close(collator_);
}

const Collation& Collation::ForEnvironment() {
  static const Collation collation(CollationLocaleFromEnvironment());
  return collation;
}

void Collation::AppendSortKey(std::string_view name, std::string& key) const {
  thread_local std::vector<UChar> units;
  ToUtf16(name, units);
  const std::size_t start = key.size();
  std::size_t room = units.size() * 4 + 16;
  while (true) {
    key.resize(start + room);
    const int32_t need =
        ucol_getSortKey(collator_, units.data(), static_cast<int32_t>(units.size()),
                        reinterpret_cast<uint8_t*>(key.data() + start), static_cast<int32_t>(room));
    if (need <= 0) {
      key.resize(start);
      return;
    }
    if (static_cast<std::size_t>(need) <= room) {
      key.resize(start + static_cast<std::size_t>(need) - 1);  // drop the terminating 0
      return;
    }
    room = static_cast<std::size_t>(need);
  }
}

std::string Collation::SortKey(std::string_view name) const {
  std::string key;
  AppendSortKey(name, key);
  return key;
}

bool Collation::Less(std::string_view a, std::string_view b) const {
  const std::string ka = SortKey(a), kb = SortKey(b);
  if (ka != kb) return ka < kb;
  return a < b;
}

}  // namespace tlm
