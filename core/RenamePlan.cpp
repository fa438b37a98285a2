// Building the rename plan and its preview lines.
#include "core/RenamePlan.h"

#include <algorithm>
#include <charconv>

#include "platform/Text.h"

namespace tlm {

// 0xE2 is searched for as the lead byte of U+2028 and U+2029; an 0xE2 that starts some other
// character is passed over. A separator consumes 3 bytes, "\r\n" 2, and the rest 1. "a\n\nb" gives
// "a", "", "b". "a\n" gives only "a", because start reaches the end and the loop stops.
std::vector<std::string_view> SplitTitleLineViews(std::string_view text, std::size_t maxLines) {
  // U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR in UTF-8: E2 80 A8 and E2 80 A9.
  const auto separatorAt = [text](std::size_t at) {
    // `at + 2 < size` makes sure all three bytes exist before they are read.
    return at + 2 < text.size() && text[at] == '\xE2' && text[at + 1] == '\x80' &&
           (text[at + 2] == '\xA8' || text[at + 2] == '\xA9');
  };
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size() && lines.size() < maxLines) {
    std::size_t end = text.find_first_of("\r\n\xE2", start);
    while (end != std::string_view::npos && text[end] == '\xE2' && !separatorAt(end))
      end = text.find_first_of("\r\n\xE2", end + 1);
    // No break found (npos) means the line runs to the end.
    end = std::min(end, text.size());
    lines.push_back(text.substr(start, end - start));
    if (end == text.size()) break;
    if (text[end] == '\xE2')
      start = end + 3;
    else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      start = end + 2;
    else
      start = end + 1;
  }
  return lines;
}

std::vector<std::string> SplitTitleLines(std::string_view text, std::size_t maxLines) {
  const std::vector<std::string_view> views = SplitTitleLineViews(text, maxLines);
  return std::vector<std::string>(views.begin(), views.end());
}

namespace {

// Lengths count code points. A negative `left` clamps `start` to 0, while `keep` uses it raw. For
// "abcdef" with left 2 and right 1: length 6, start 2, keep 3, giving "cde". Trims that meet or
// overlap give empty.
std::string_view TrimTitleView(std::string_view text, std::int32_t left, std::int32_t right) {
  // ASCII text counts its characters by its bytes.
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const auto length = static_cast<std::int64_t>(ascii ? text.size() : CharCount(text));
  if (length == 0) return {};
  const std::int64_t start = std::max<std::int64_t>(left, 0);
  if (start >= length) return {};
  std::int64_t keep = length - std::int64_t{left} - std::int64_t{right};
  if (keep <= 0) return {};
  keep = std::min(keep, length - start);
  if (ascii) return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(keep));
  // Code-point positions become byte offsets: first the start, then the byte length of `keep`
  // characters within the rest.
  const std::size_t from = ByteOffsetOfChar(text, static_cast<std::size_t>(start));
  const std::string_view rest = text.substr(from);
  return rest.substr(0, ByteOffsetOfChar(rest, static_cast<std::size_t>(keep)));
}

}  // namespace

std::string TrimTitle(std::string_view text, std::int32_t left, std::int32_t right) {
  return std::string(TrimTitleView(text, left, right));
}

// Blanks go first, so the trims count from the first non-blank character.
std::string_view TitleBase(std::string_view line, std::int32_t left, std::int32_t right) {
  return TrimTitleView(TrimBlanks(line), left, right);
}

// The extension starts at the last dot; a '/' after that dot puts the dot in a directory part, so
// "a.b/c" has none. "x." gives ".", and ".hidden" gives ".hidden".
std::string_view NameExtensionView(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  if (name.find('/', dot) != std::string_view::npos) return {};
  return name.substr(dot);
}

std::string NameExtension(std::string_view name) { return std::string(NameExtensionView(name)); }

// An explicit width comes back as it is. By files, 99 files need 2 digits, 100 need 3 and 1000
// need 4. The cap at 20 digits ends the loop.
std::int32_t NumberDigits(std::int32_t width, std::size_t files) {
  if (width != kNumberWidthByFiles) return width;
  std::int32_t digits = 2;
  for (std::size_t limit = 100; files >= limit && digits < 20; limit *= 10) ++digits;
  return digits;
}

// Numbers are 1-based. Index 4 with digits 3 gives "005 - ", and the returned prefix length is 6.
std::size_t AppendNewName(std::string& out, std::size_t index, std::string_view base,
                          std::string_view oldName, bool numbering, std::int32_t digits) {
  const std::size_t start = out.size();
  if (numbering) {
    char number[24];
    const auto [end, error] = std::to_chars(number, number + sizeof number, index + 1);
    (void)error;
    const auto length = static_cast<std::int32_t>(end - number);
    if (digits > length) out.append(static_cast<std::size_t>(digits - length), '0');
    out.append(number, end);
    out += " - ";
  }
  // Measured from out's size on entry, so appending after existing text still returns only the
  // prefix length.
  const std::size_t prefix = out.size() - start;
  out += base;
  out += NameExtensionView(oldName);
  return prefix;
}

// Files and titles pair by position up to the shorter list. The digits follow the whole listing:
// 120 files with 100 titles use 3 digits. Extra titles are ignored; extra files become
// UnpairedNames.
RenamePlan BuildRenamePlan(const std::vector<std::string>& listing,
                           const std::vector<std::string>& titleLines, std::int32_t trimLeft,
                           std::int32_t trimRight, bool numbering, std::int32_t numberWidth) {
  RenamePlan plan;
  const std::int32_t digits = NumberDigits(numberWidth, listing.size());
  const std::size_t count = std::min(listing.size(), titleLines.size());
  plan.Entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    PlannedRename entry;
    entry.Index = static_cast<std::int32_t>(i);
    entry.OldName = listing[i];
    entry.NewBase = TitleBase(titleLines[i], trimLeft, trimRight);
    // 16 bytes are reserved for the number prefix and its " - ".
    entry.NewName.reserve(entry.NewBase.size() + entry.OldName.size() + (numbering ? 16 : 0));
    AppendNewName(entry.NewName, i, entry.NewBase, entry.OldName, numbering, digits);
    plan.Entries.push_back(std::move(entry));
  }
  plan.UnpairedNames.assign(listing.begin() + static_cast<std::ptrdiff_t>(count), listing.end());
  return plan;
}

std::vector<std::string> PreviewLines(const RenamePlan& plan) {
  std::vector<std::string> lines;
  lines.reserve(plan.Entries.size() + plan.UnpairedNames.size());
  for (const auto& entry : plan.Entries) lines.push_back(entry.NewName);
  lines.insert(lines.end(), plan.UnpairedNames.begin(), plan.UnpairedNames.end());
  return lines;
}

// The plan's strings are moved out and left moved-from.
std::vector<std::string> PreviewLines(RenamePlan&& plan) {
  std::vector<std::string> lines;
  lines.reserve(plan.Entries.size() + plan.UnpairedNames.size());
  for (auto& entry : plan.Entries) lines.push_back(std::move(entry.NewName));
  for (auto& name : plan.UnpairedNames) lines.push_back(std::move(name));
  return lines;
}

}  // namespace tlm
