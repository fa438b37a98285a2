// Cleaning the lines of a pasted track list.
#include "core/TrackList.h"

#include <array>

#include "platform/Text.h"

namespace tlm {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";  // web pages put it between fields
constexpr std::array<std::string_view, 4> kDashes = {"-", "\xE2\x80\x93", "\xE2\x80\x94", "|"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Byte length of the blank at text[pos] (a blank or a no-break space), 0 for none.
std::size_t BlankLengthAt(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (IsBlank(text[pos])) return 1;
  return text.substr(pos).starts_with(kNoBreakSpace) ? kNoBreakSpace.size() : 0;
}

bool EndsWithBlank(std::string_view text) {
  return !text.empty() && (IsBlank(text.back()) || text.ends_with(kNoBreakSpace));
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (const std::size_t length = BlankLengthAt(text, pos)) pos += length;
  return pos;
}

std::string_view TrimEdgeBlanks(std::string_view text) {
  text = text.substr(std::min(SkipBlanks(text, 0), text.size()));
  while (EndsWithBlank(text)) text.remove_suffix(IsBlank(text.back()) ? 1 : kNoBreakSpace.size());
  return text;
}

std::size_t DigitsFrom(std::string_view text, std::size_t pos) {
  std::size_t count = 0;
  while (pos + count < text.size() && IsDigit(text[pos + count])) ++count;
  return count;
}

std::int32_t NumberValue(std::string_view digits) {
  std::int32_t value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

// Length of the separator after a track number at text[pos]: ".", ")", ":" or a dash.
std::size_t NumberSeparatorAt(std::string_view text, std::size_t pos) {
  const std::string_view rest = text.substr(std::min(pos, text.size()));
  if (rest.empty()) return 0;
  if (rest[0] == '.' || rest[0] == ')' || rest[0] == ':') return 1;
  for (const std::string_view dash : kDashes)
    if (dash != "|" && rest.starts_with(dash)) return dash.size();
  return 0;
}

// Where the title starts after a leading track number, or 0 when the line has none.
std::size_t TitleStartAfterNumber(std::string_view text) {
  std::size_t pos = 0;
  // A disc or side prefix, a disc-track pair or a leading zero: forms no title starts with.
  bool certain = false;
  if (text.starts_with("CD")) {
    const std::size_t disc = DigitsFrom(text, 2);
    if (disc == 0 || disc > 2 || 2 + disc >= text.size()) return 0;
    if (text[2 + disc] != '-' && text[2 + disc] != '.') return 0;
    pos = 3 + disc;
    certain = true;
  } else if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && IsDigit(text[1])) {
    pos = 1;
    certain = true;
  }
  std::size_t digits = DigitsFrom(text, pos);
  if (digits == 0 || digits > 3) return 0;
  if (!certain && digits <= 2 && pos + digits < text.size() && text[pos + digits] == '-' &&
      DigitsFrom(text, pos + digits + 1) == 2 && BlankLengthAt(text, pos + digits + 3) > 0) {
    pos += digits + 1;  // "1-01 Title"
    digits = 2;
    certain = true;
  }
  if (digits >= 2 && text[pos] == '0') certain = true;
  pos += digits;

  const std::size_t afterBlanks = SkipBlanks(text, pos);
  if (const std::size_t separator = NumberSeparatorAt(text, afterBlanks)) {
    const std::size_t next = afterBlanks + separator;
    if (next < text.size() && IsDigit(text[next])) return 0;  // "1.5", "1-800"
    if (text[afterBlanks] == ':' && BlankLengthAt(text, next) == 0) return 0;
    return SkipBlanks(text, next);
  }
  if (afterBlanks == pos) return 0;  // "1979", "7th"
  const bool tab = text.substr(pos, afterBlanks - pos).find('\t') != std::string_view::npos;
  return certain || tab ? afterBlanks : 0;
}

struct TrailingDuration {
  std::size_t Start = 0;  // where the duration and its brackets begin
  std::int32_t Seconds = 0;
};

// "M:SS" or "H:MM:SS" at the end of the text, perhaps in round or square brackets.
std::optional<TrailingDuration> FindTrailingDuration(std::string_view text) {
  std::size_t end = text.size();
  char open = 0;
  if (end > 0 && (text[end - 1] == ')' || text[end - 1] == ']')) {
    open = text[end - 1] == ')' ? '(' : '[';
    --end;
  }
  std::array<std::string_view, 3> fields;  // from the last
  std::size_t count = 0;
  while (count < fields.size()) {
    std::size_t digits = 0;
    while (digits < end && digits < 4 && IsDigit(text[end - digits - 1])) ++digits;
    if (digits == 0 || digits > 3) return std::nullopt;
    end -= digits;
    fields[count++] = text.substr(end, digits);
    if (end == 0 || text[end - 1] != ':') break;
    if (count == fields.size()) return std::nullopt;
    --end;
  }
  if (count < 2) return std::nullopt;
  std::int32_t seconds = 0;
  for (std::size_t i = count; i-- > 0;) {
    const std::int32_t value = NumberValue(fields[i]);
    if (i + 1 < count && (fields[i].size() != 2 || value >= 60)) return std::nullopt;
    seconds = seconds * 60 + value;
  }
  if (open) {
    if (end == 0 || text[end - 1] != open) return std::nullopt;
    --end;
  } else if (end > 0 && !EndsWithBlank(text.substr(0, end)) &&
             !text.substr(0, end).ends_with("..")) {
    return std::nullopt;  // "Matthew5:14", "Take 1:2"
  }
  return TrailingDuration{end, seconds};
}

// The text before a duration without the blanks, dot leaders or dash that set it apart.
std::string_view TitleBeforeDuration(std::string_view text) {
  text = TrimEdgeBlanks(text);
  if (text.ends_with("..")) {
    while (text.ends_with('.')) text.remove_suffix(1);
    return TrimEdgeBlanks(text);
  }
  for (const std::string_view dash : kDashes) {
    if (text.ends_with(dash) && EndsWithBlank(text.substr(0, text.size() - dash.size())))
      return TrimEdgeBlanks(text.substr(0, text.size() - dash.size()));
  }
  return text;
}

}  // namespace

CleanTrackLine CleanTrackListLine(std::string_view line) {
  std::string_view text = TrimEdgeBlanks(line);
  const std::size_t titleStart = TitleStartAfterNumber(text);
  if (titleStart > 0 && titleStart < text.size()) text = text.substr(titleStart);
  CleanTrackLine clean;
  if (const auto duration = FindTrailingDuration(text)) {
    const std::string_view title = TitleBeforeDuration(text.substr(0, duration->Start));
    if (!title.empty()) {
      text = title;
      clean.DurationSeconds = duration->Seconds;
    }
  }
  clean.Title = std::string(text);
  return clean;
}

std::vector<std::optional<std::int32_t>> CleanTrackListLines(std::vector<std::string>& lines) {
  std::vector<std::optional<std::int32_t>> durations;
  durations.reserve(lines.size());
  for (std::string& line : lines) {
    CleanTrackLine clean = CleanTrackListLine(line);
    line = std::move(clean.Title);
    durations.push_back(clean.DurationSeconds);
  }
  return durations;
}

}  // namespace tlm
