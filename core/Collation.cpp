// ICU-backed listing collation, with an equivalent short path for plain ASCII names. The
// collator is opened on first use, so runs that only sort plain ASCII names never open it.
#include "core/Collation.h"

#include <unicode/ucol.h>
#include <unicode/uset.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/Text.h"

namespace tlm {

namespace {

// The ICU functions the collation uses. ICU is loaded on first need rather than at start: most
// runs sort plain names only, and loading it costs a few milliseconds.
struct IcuFunctions {
  decltype(&ucol_open) Open = nullptr;
  decltype(&ucol_close) Close = nullptr;
  decltype(&ucol_setStrength) SetStrength = nullptr;
  decltype(&ucol_setAttribute) SetAttribute = nullptr;
  decltype(&ucol_getTailoredSet) GetTailoredSet = nullptr;
  decltype(&ucol_strcoll) Strcoll = nullptr;
  decltype(&ucol_getSortKey) GetSortKey = nullptr;
  decltype(&uset_close) SetClose = nullptr;
  decltype(&uset_getItemCount) SetItemCount = nullptr;
  decltype(&uset_getItem) SetItem = nullptr;
};

// The headers rename each function with the library's major version (ucol_open_72): the
// symbol names are those texts.
#define TLM_ICU_TEXT(x) #x
#define TLM_ICU_SYMBOL(x) TLM_ICU_TEXT(x)
#define TLM_ICU_SONAME(major) "libicui18n.so." TLM_ICU_TEXT(major)
constexpr char kIcuLibrary[] = TLM_ICU_SONAME(U_ICU_VERSION_MAJOR_NUM);

template <typename Function>
bool Bind(void* library, const char* symbol, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, symbol));
  return function != nullptr;
}

// The library stays loaded for the life of the process; null when it cannot be loaded.
const IcuFunctions* LoadIcu() {
  void* library = ::dlopen(kIcuLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static IcuFunctions functions;
  IcuFunctions& f = functions;
  const bool bound = Bind(library, TLM_ICU_SYMBOL(ucol_open), f.Open) &&
                     Bind(library, TLM_ICU_SYMBOL(ucol_close), f.Close) &&
                     Bind(library, TLM_ICU_SYMBOL(ucol_setStrength), f.SetStrength) &&
                     Bind(library, TLM_ICU_SYMBOL(ucol_setAttribute), f.SetAttribute) &&
                     Bind(library, TLM_ICU_SYMBOL(ucol_getTailoredSet), f.GetTailoredSet) &&
                     Bind(library, TLM_ICU_SYMBOL(ucol_strcoll), f.Strcoll) &&
                     Bind(library, TLM_ICU_SYMBOL(ucol_getSortKey), f.GetSortKey) &&
                     Bind(library, TLM_ICU_SYMBOL(uset_close), f.SetClose) &&
                     Bind(library, TLM_ICU_SYMBOL(uset_getItemCount), f.SetItemCount) &&
                     Bind(library, TLM_ICU_SYMBOL(uset_getItem), f.SetItem);
  if (!bound) {
    ::dlclose(library);
    return nullptr;
  }
  return &functions;
}

const IcuFunctions& Icu() {
  static const IcuFunctions* const functions = LoadIcu();
  if (!functions)
    throw std::runtime_error(std::string("cannot load the collation library ") + kIcuLibrary);
  return *functions;
}

// How the root collation (secondary strength, numeric) ranks each ASCII character alone;
// 0 is ignorable. Digits are ten ranks in a row from kRootDigitRank. The collation tests
// check this table against the collator.
constexpr std::array<std::uint8_t, 128> kRootAsciiRank = {
    0,  0,  0,  0,  0,  0,  0,  0,  0,  1,  2,  3,  4,  5,  0,  0,   //
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   //
    6,  12, 16, 28, 38, 29, 27, 15, 17, 18, 24, 32, 9,  8,  14, 25,  //
    39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 11, 10, 33, 34, 35, 13,  //
    23, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,  //
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 19, 26, 20, 31, 7,   //
    30, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,  //
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 21, 36, 22, 37, 0,   //
};
constexpr std::uint8_t kRootDigitRank = 39;

// The Latin-1 letters U+00C0..U+00FF that the root order takes as an ASCII letter with one
// accent: the letter, and the accent's weight in the root order's second level (a plain
// character weighs kPlainWeight, less than every accent). Base 0: a letter of its own or a
// sign (Æ, Ð, ×, Ø, Þ, ß, æ, ð, ÷, ø, þ), which the Latin path leaves to the collator. The
// collation tests check this table against the collator.
struct AccentedLetter {
  char Base;
  std::uint8_t Weight;
};
constexpr std::uint8_t kPlainWeight = 1;
constexpr std::uint8_t kAcute = 2, kGrave = 3, kCircumflex = 4, kRing = 5, kDiaeresis = 6,
                       kTilde = 7, kCedilla = 8;
// U+00C0 to U+00FF, in order.
constexpr std::array<AccentedLetter, 64> kLatinLetters = {{
    {'a', kGrave},
    {'a', kAcute},
    {'a', kCircumflex},
    {'a', kTilde},
    {'a', kDiaeresis},
    {'a', kRing},
    {0, 0},
    {'c', kCedilla},
    {'e', kGrave},
    {'e', kAcute},
    {'e', kCircumflex},
    {'e', kDiaeresis},
    {'i', kGrave},
    {'i', kAcute},
    {'i', kCircumflex},
    {'i', kDiaeresis},
    {0, 0},
    {'n', kTilde},
    {'o', kGrave},
    {'o', kAcute},
    {'o', kCircumflex},
    {'o', kTilde},
    {'o', kDiaeresis},
    {0, 0},
    {0, 0},
    {'u', kGrave},
    {'u', kAcute},
    {'u', kCircumflex},
    {'u', kDiaeresis},
    {'y', kAcute},
    {0, 0},
    {0, 0},
    {'a', kGrave},
    {'a', kAcute},
    {'a', kCircumflex},
    {'a', kTilde},
    {'a', kDiaeresis},
    {'a', kRing},
    {0, 0},
    {'c', kCedilla},
    {'e', kGrave},
    {'e', kAcute},
    {'e', kCircumflex},
    {'e', kDiaeresis},
    {'i', kGrave},
    {'i', kAcute},
    {'i', kCircumflex},
    {'i', kDiaeresis},
    {0, 0},
    {'n', kTilde},
    {'o', kGrave},
    {'o', kAcute},
    {'o', kCircumflex},
    {'o', kTilde},
    {'o', kDiaeresis},
    {0, 0},
    {0, 0},
    {'u', kGrave},
    {'u', kAcute},
    {'u', kCircumflex},
    {'u', kDiaeresis},
    {'y', kAcute},
    {0, 0},
    {'y', kDiaeresis},
}};

// The accented letter whose UTF-8 form starts at name[i] (two bytes, C3 80..C3 BF), or null.
const AccentedLetter* AccentedLetterAt(std::string_view name, std::size_t i) {
  if (i + 1 >= name.size() || static_cast<unsigned char>(name[i]) != 0xC3) return nullptr;
  const auto second = static_cast<unsigned char>(name[i + 1]);
  if (second < 0x80 || second > 0xBF) return nullptr;
  const AccentedLetter& letter = kLatinLetters[second - 0x80u];
  return letter.Base != 0 ? &letter : nullptr;
}

// Locales whose collation is the root one: no locale at all, and English.
bool UsesRootOrder(const std::string& locale) {
  if (locale.empty() || locale == "root") return true;
  const std::string language = locale.substr(0, locale.find_first_of("_-"));
  return language == "en" && locale.find("POSIX") == std::string::npos;
}

// UTF-16 form of a byte name; stray bytes map to their Latin-1 code points.
void ToUtf16(std::string_view name, std::vector<UChar>& out) {
  out.clear();
  for (std::size_t i = 0; i < name.size();) {
    const auto b0 = static_cast<unsigned char>(name[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    const std::size_t len = Utf8CharLength(name, i);
    char32_t cp = b0;
    if (len > 1) {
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Longer digit runs (leading zeros aside) are split by the collator; they are left to it.
constexpr std::size_t kMaxAsciiDigitRun = 200;

// True when some code point of the set, or some string of it made only of ASCII characters,
// could occur in a plain ASCII name.
bool TouchesAscii(const IcuFunctions& icu, const USet* set) {
  const int32_t count = icu.SetItemCount(set);
  for (int32_t i = 0; i < count; ++i) {
    UChar32 start = 0, end = 0;
    UChar text[64];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = icu.SetItem(set, i, &start, &end, text, 64, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) return true;  // a long string: be safe
    if (length == 0 ? start < 0x80
                    : std::all_of(text, text + length, [](UChar c) { return c < 0x80; }))
      return true;
  }
  return false;
}

}  // namespace

std::string CollationLocaleFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    std::string locale(value);
    locale = locale.substr(0, locale.find_first_of(".@"));  // drop ".UTF-8" and "@modifier"
    if (locale == "C" || locale == "POSIX") return "";
    return locale;
  }
  return "";
}

Collation::Collation(const std::string& locale) : locale_(locale) {
  if (UsesRootOrder(locale)) {
    asciiRank_ = kRootAsciiRank;
    digitRank_ = kRootDigitRank;
    asciiPath_ = true;
    latinPath_ = true;
    return;
  }
  PrepareAsciiPath();
}

Collation::~Collation() {
  if (collator_) Icu().Close(collator_);
}

UCollator* Collation::Collator() const {
  std::call_once(collatorOpened_, [this] {
    const IcuFunctions* icu = &Icu();
    UErrorCode status = U_ZERO_ERROR;
    collator_ = icu->Open(locale_.empty() ? "root" : locale_.c_str(), &status);
    if (U_FAILURE(status) || !collator_) {
      status = U_ZERO_ERROR;
      collator_ = icu->Open("root", &status);
    }
    if (!collator_) return;
    status = U_ZERO_ERROR;
    icu->SetStrength(collator_, UCOL_SECONDARY);
    icu->SetAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
  });
  return collator_;
}

const Collation& Collation::ForEnvironment() {
  static const Collation collation(CollationLocaleFromEnvironment());
  return collation;
}

// The short path ranks each ASCII character as the collator orders it on its own, and a digit
// run by its value. That gives the collator's order wherever no ASCII-only text is a
// contraction, an expansion or a tailoring; otherwise the path stays off. A self-check against
// the collator guards the rest.
void Collation::PrepareAsciiPath() {
  // The root order has no ASCII-only contractions or expansions; a locale's own ones are in
  // its tailored set.
  UCollator* collator = Collator();
  if (!collator) return;
  const IcuFunctions& icu = Icu();
  UErrorCode status = U_ZERO_ERROR;
  USet* tailored = icu.GetTailoredSet(collator, &status);
  const bool blocked = U_FAILURE(status) || !tailored || TouchesAscii(icu, tailored);
  if (tailored) icu.SetClose(tailored);
  if (blocked) return;

  std::vector<UChar> chars;
  for (UChar c = 0; c < 0x80; ++c) {
    const UChar withChar[2] = {u'a', c};
    const UChar alone[1] = {u'a'};
    if (icu.Strcoll(collator, withChar, 2, alone, 1) == UCOL_EQUAL) continue;  // ignorable
    chars.push_back(c);
  }
  std::stable_sort(chars.begin(), chars.end(), [&](UChar a, UChar b) {
    return icu.Strcoll(collator, &a, 1, &b, 1) == UCOL_LESS;
  });
  std::uint8_t rank = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (i == 0 || icu.Strcoll(collator, &chars[i - 1], 1, &chars[i], 1) != UCOL_EQUAL) ++rank;
    asciiRank_[chars[i]] = rank;
  }
  // Digits must be ten ranks of their own in a row, so that a run can stand for all of them.
  digitRank_ = asciiRank_['0'];
  for (int c = 0; c < 0x80; ++c) {
    const bool digit = IsDigit(static_cast<char>(c));
    const std::uint8_t r = asciiRank_[static_cast<std::size_t>(c)];
    if (digit && r != digitRank_ + (c - '0')) return;
    if (!digit && r >= digitRank_ && r <= digitRank_ + 9) return;
  }

  asciiPath_ = true;
  static constexpr std::string_view kProbes[] = {"a",
                                                 "A",
                                                 "b",
                                                 "B1",
                                                 "b01",
                                                 "b1",
                                                 "b10",
                                                 "b2",
                                                 "b 2",
                                                 "b-2",
                                                 "b_2",
                                                 "b.2",
                                                 "a0",
                                                 "a00",
                                                 "a000001",
                                                 "a1b",
                                                 "a1a",
                                                 "Track 2.mp3",
                                                 "Track 10.mp3",
                                                 "track 1.mp3",
                                                 "~x",
                                                 "!x",
                                                 "x",
                                                 "x\t",
                                                 "x\x01y",
                                                 "xy",
                                                 "(x)",
                                                 "[x]",
                                                 "{x}",
                                                 "x'y",
                                                 "x\"y",
                                                 "12abc",
                                                 "9",
                                                 "09",
                                                 "0",
                                                 "zz",
                                                 "Z",
                                                 "@",
                                                 "#1",
                                                 "$",
                                                 "%",
                                                 "&",
                                                 "+",
                                                 ",",
                                                 "/",
                                                 ":",
                                                 ";",
                                                 "<",
                                                 "=",
                                                 ">",
                                                 "?",
                                                 "\\",
                                                 "^",
                                                 "`",
                                                 "|",
                                                 " ",
                                                 "  a",
                                                 "a  "};
  std::vector<std::string> fastKeys, icuKeys;
  for (const auto probe : kProbes) {
    fastKeys.emplace_back();
    AppendAsciiKey(probe, fastKeys.back());
    icuKeys.push_back(IcuSortKey(probe));
  }
  for (std::size_t a = 0; a < fastKeys.size(); ++a) {
    for (std::size_t b = 0; b < fastKeys.size(); ++b) {
      const int fast = fastKeys[a].compare(fastKeys[b]);
      const int collated = icuKeys[a].compare(icuKeys[b]);
      if ((fast < 0) != (collated < 0) || (fast == 0) != (collated == 0)) {
        asciiPath_ = false;
        return;
      }
    }
  }
}

bool Collation::IsAsciiText(std::string_view name) {
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool Collation::AsciiKeyFits(std::string_view name) {
  for (std::size_t i = 0; i < name.size();) {
    if (!IsDigit(name[i])) {
      ++i;
      continue;
    }
    while (i < name.size() && name[i] == '0') ++i;  // leading zeros do not count
    std::size_t digits = 0;
    for (; i < name.size() && IsDigit(name[i]); ++i) ++digits;
    if (digits > kMaxAsciiDigitRun) return false;
  }
  return true;
}

bool Collation::AppendAsciiKey(std::string_view name, std::string& key) const {
  for (std::size_t i = 0; i < name.size();) {
    if (!IsDigit(name[i])) {
      const std::uint8_t rank = asciiRank_[static_cast<unsigned char>(name[i]) & 0x7F];
      if (rank != 0) key.push_back(static_cast<char>(rank));
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < name.size() && IsDigit(name[end])) ++end;
    std::size_t first = i;
    while (first < end && name[first] == '0') ++first;  // leading zeros do not count
    const std::size_t digits = end - first;
    if (digits > kMaxAsciiDigitRun) return false;
    key.push_back(static_cast<char>(digitRank_));
    key.push_back(static_cast<char>(digits));
    key.append(name.substr(first, digits));
    i = end;
  }
  return true;
}

bool Collation::LatinKeyFits(std::string_view name) {
  for (std::size_t i = 0; i < name.size();) {
    if (static_cast<unsigned char>(name[i]) >= 0x80) {
      if (!AccentedLetterAt(name, i)) return false;
      i += 2;
      continue;
    }
    if (!IsDigit(name[i])) {
      ++i;
      continue;
    }
    while (i < name.size() && name[i] == '0') ++i;  // leading zeros do not count
    std::size_t digits = 0;
    for (; i < name.size() && IsDigit(name[i]); ++i) ++digits;
    if (digits > kMaxAsciiDigitRun) return false;
  }
  return true;
}

void Collation::AppendLatinKey(std::string_view name, std::string& key) const {
  // First level: the ASCII path's key, each accented letter as its letter. Runs of plain
  // characters between accented letters are keyed as the ASCII path keys them.
  for (std::size_t i = 0; i < name.size();) {
    std::size_t plain = i;
    while (plain < name.size() && static_cast<unsigned char>(name[plain]) < 0x80) ++plain;
    AppendAsciiKey(name.substr(i, plain - i), key);
    if (plain == name.size()) break;
    key.push_back(static_cast<char>(
        asciiRank_[static_cast<unsigned char>(AccentedLetterAt(name, plain)->Base)]));
    i = plain + 2;
  }
  // Second level, after a 0 that is less than any first-level byte that may stand in its
  // place: one weight per ranked character and per digit run, and an accent's after its letter.
  key.push_back('\0');
  for (std::size_t i = 0; i < name.size();) {
    if (const AccentedLetter* letter = AccentedLetterAt(name, i)) {
      key.push_back(static_cast<char>(kPlainWeight));
      key.push_back(static_cast<char>(letter->Weight));
      i += 2;
    } else if (IsDigit(name[i])) {
      key.push_back(static_cast<char>(kPlainWeight));
      while (i < name.size() && IsDigit(name[i])) ++i;
    } else {
      if (asciiRank_[static_cast<unsigned char>(name[i])] != 0)
        key.push_back(static_cast<char>(kPlainWeight));
      ++i;
    }
  }
}

void Collation::AppendIcuKey(std::string_view name, std::string& key) const {
  UCollator* collator = Collator();
  if (!collator) return;
  thread_local std::vector<UChar> units;
  ToUtf16(name, units);
  const std::size_t start = key.size();
  std::size_t room = units.size() * 4 + 16;
  while (true) {
    key.resize(start + room);
    const int32_t need = Icu().GetSortKey(
        collator, units.data(), static_cast<int32_t>(units.size()),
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

std::string Collation::IcuSortKey(std::string_view name) const {
  std::string key;
  AppendIcuKey(name, key);
  return key;
}

bool Collation::Less(std::string_view a, std::string_view b) const {
  const std::string ka = IcuSortKey(a), kb = IcuSortKey(b);
  if (ka != kb) return ka < kb;
  return a < b;
}

}  // namespace tlm
