// The rule that pairs listed files with title lines and gives each its new name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tlm {

// Each trim of a title takes 0 to this many characters.
inline constexpr std::int32_t kMaxTrim = 18;

struct PlannedRename {
  std::int32_t Index = 0;
  std::string OldName;
  std::string NewBase;  // trimmed and cut title: no number, no extension
  std::string NewName;  // number prefix (when on), NewBase, extension of OldName
};

struct RenamePlan {
  std::vector<PlannedRename> Entries;
  std::vector<std::string> UnpairedNames;  // listed names without a title, in listing order
};

// The lines of a titles text: a line ends at "\n", "\r\n", a lone "\r", U+2028 (line separator) or
// U+2029 (paragraph separator); one rule for the window and tlm. A break after the last
// line starts no further line, so an empty text has none. Only the first maxLines are split: the
// lines past the listed files take no part in a plan.
std::vector<std::string> SplitTitleLines(std::string_view text, std::size_t maxLines = SIZE_MAX);
// The same lines as views into the text.
std::vector<std::string_view> SplitTitleLineViews(std::string_view text,
                                                  std::size_t maxLines = SIZE_MAX);

// Cuts `left` characters from the left and `right` from the right; characters are code points.
std::string TrimTitle(std::string_view text, std::int32_t left, std::int32_t right);
// The part of a title line that becomes the new name: blanks removed, then the trims.
std::string_view TitleBase(std::string_view line, std::int32_t left, std::int32_t right);

// The width of the number prefix: at least 2, 3 or 4 digits, or kNumberWidthByFiles for as many
// as the number of files needs, at least two (01..99, 001..999, 0001..).
inline constexpr std::int32_t kNumberWidthByFiles = 0;
inline constexpr std::int32_t kDefaultNumberWidth = 2;

// The least number of digits of the prefix among `files` files.
std::int32_t NumberDigits(std::int32_t width, std::size_t files);

// Appends the new name of the entry at `index`: its number prefix (when on, of at least `digits`
// digits), the base and the extension of the old name. Returns the length of the prefix.
std::size_t AppendNewName(std::string& out, std::size_t index, std::string_view base,
                          std::string_view oldName, bool numbering, std::int32_t digits = 2);

// The extension of a file name, dot included, or empty.
std::string NameExtension(std::string_view name);
std::string_view NameExtensionView(std::string_view name);

RenamePlan BuildRenamePlan(const std::vector<std::string>& listing,
                           const std::vector<std::string>& titleLines, std::int32_t trimLeft,
                           std::int32_t trimRight, bool numbering,
                           std::int32_t numberWidth = kDefaultNumberWidth);

std::vector<std::string> PreviewLines(const RenamePlan& plan);
// The same lines, moved out of a plan that is no longer needed.
std::vector<std::string> PreviewLines(RenamePlan&& plan);

}  // namespace tlm
