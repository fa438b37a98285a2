// Cleaning a pasted track list, judged as a whole.
#include "core/TrackList.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/Text.h"

namespace tlm {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";  // web pages put it between fields
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
// Hyphen, figure dash, en dash, em dash, minus sign and the pipe of a table.
constexpr std::array<std::string_view, 6> kSeparators = {
    "-", "\xE2\x80\x92", "\xE2\x80\x93", "\xE2\x80\x94", "\xE2\x88\x92", "|"};

// How surely a number or time at a line's edge is not part of the title.
enum class Sureness : std::uint8_t {
  None,
  Blank,      // set apart by a blank alone: "7 Seconds", "John 3:16"
  Separated,  // by a separator: "1.", "1)", "1 -", "- 3:21"
  Certain,    // by a form no title has: "01 ", "A1", "CD1-01", "(3:21)", "3:21 min"
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Whether `word` (lower case) stands at text[pos], in any letter case.
bool WordAt(std::string_view text, std::size_t pos, std::string_view word) {
  if (pos > text.size() || text.size() - pos < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Lower(text[pos + i]) != word[i]) return false;
  return true;
}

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

// Length of the dash or pipe at text[pos], 0 for none.
std::size_t SeparatorAt(std::string_view text, std::size_t pos) {
  const std::string_view rest = text.substr(std::min(pos, text.size()));
  for (const std::string_view separator : kSeparators)
    if (rest.starts_with(separator)) return separator.size();
  return 0;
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

struct Found {
  std::size_t End = 0;  // just after what was read
  double Seconds = 0;
};

// "M:SS", "MM:SS" or "H:MM:SS" at text[pos].
std::optional<Found> ColonTimeAt(std::string_view text, std::size_t pos) {
  std::size_t digits = DigitsFrom(text, pos);
  if (digits == 0 || digits > 3) return std::nullopt;
  std::int32_t seconds = NumberValue(text.substr(pos, digits));
  pos += digits;
  int fields = 1;
  while (fields < 3 && pos < text.size() && text[pos] == ':') {
    digits = DigitsFrom(text, pos + 1);
    if (digits != 2) return std::nullopt;
    const std::int32_t value = NumberValue(text.substr(pos + 1, digits));
    if (value >= 60) return std::nullopt;
    seconds = seconds * 60 + value;
    pos += 3;
    ++fields;
  }
  if (fields < 2 || (pos < text.size() && (IsDigit(text[pos]) || text[pos] == ':')))
    return std::nullopt;
  return Found{pos, static_cast<double>(seconds)};
}

// "3m21s", "3m 21s", "1h02m03s" or "4m" at text[pos].
std::optional<Found> UnitTimeAt(std::string_view text, std::size_t pos) {
  std::int32_t seconds = 0;
  bool minutes = false;
  for (const auto& [unit, factor] : {std::pair{'h', 3600}, std::pair{'m', 60}, std::pair{'s', 1}}) {
    const std::size_t from = unit == 's' && minutes ? SkipBlanks(text, pos) : pos;
    const std::size_t digits = DigitsFrom(text, from);
    if (digits == 0 || digits > 3 || from + digits >= text.size() || text[from + digits] != unit)
      continue;
    seconds += NumberValue(text.substr(from, digits)) * factor;
    minutes = minutes || unit == 'm';
    pos = from + digits + 1;
  }
  const bool wordGoesOn =
      pos < text.size() && (IsDigit(text[pos]) || (text[pos] >= 'a' && text[pos] <= 'z'));
  if (!minutes || wordGoesOn) return std::nullopt;
  return Found{pos, static_cast<double>(seconds)};
}

struct EdgeTime {
  std::size_t Start = 0;  // where the time and its brackets begin
  std::size_t End = 0;    // where they end, or where the title starts after a leading time
  double Seconds = 0;
  Sureness Kind = Sureness::None;
};

// The time that ends exactly at `end`: the leftmost start from which one reads up to there.
std::optional<EdgeTime> TimeEndingAt(std::string_view text, std::size_t end, Sureness unitKind) {
  for (std::size_t start = end > 12 ? end - 12 : 0; start < end; ++start) {
    if (!IsDigit(text[start]) || (start > 0 && IsDigit(text[start - 1]))) continue;
    if (const auto time = ColonTimeAt(text.substr(0, end), start); time && time->End == end)
      return EdgeTime{start, end, time->Seconds, Sureness::Blank};
    if (const auto time = UnitTimeAt(text.substr(0, end), start); time && time->End == end)
      return EdgeTime{start, end, time->Seconds, unitKind};
  }
  return std::nullopt;
}

// A duration at the end of the text: "3:21", "(3:21)", "[1:02:03]", "3:21 min", "3m21s".
std::optional<EdgeTime> FindTrailingTime(std::string_view text) {
  std::size_t end = text.size();
  char open = 0;
  if (end > 0 && (text[end - 1] == ')' || text[end - 1] == ']')) {
    open = text[end - 1] == ')' ? '(' : '[';
    --end;
  }
  Sureness kind = Sureness::Blank;
  for (const std::string_view unit : {std::string_view("min."), std::string_view("min")}) {
    if (end >= unit.size() && WordAt(text, end - unit.size(), unit)) {
      end -= unit.size();
      while (end > 0 && IsBlank(text[end - 1])) --end;
      kind = Sureness::Certain;
      break;
    }
  }
  std::optional<EdgeTime> time = TimeEndingAt(text, end, Sureness::Certain);
  if (!time) return std::nullopt;
  time->Kind = std::max(time->Kind, kind);
  time->End = text.size();
  const std::string_view before = text.substr(0, time->Start);
  if (open) {
    if (before.empty() || before.back() != open) return std::nullopt;
    --time->Start;
    time->Kind = Sureness::Certain;
    return time;
  }
  if (before.empty()) return time;
  if (before.ends_with("..") || before.ends_with(kEllipsis)) {
    time->Kind = Sureness::Certain;  // dot leaders of a booklet
    return time;
  }
  if (!EndsWithBlank(before)) return std::nullopt;  // "Matthew5:14"
  const std::string_view title = TrimEdgeBlanks(before);
  for (const std::string_view separator : kSeparators)
    if (title.ends_with(separator)) time->Kind = std::max(time->Kind, Sureness::Separated);
  return time;
}

// A time at the start of the text, "0:00 Intro", "[00:00] Intro", "1:02:03 - Intro": End is where
// the title starts.
std::optional<EdgeTime> FindLeadingTime(std::string_view text) {
  std::size_t pos = 0;
  char close = 0;
  if (!text.empty() && (text[0] == '(' || text[0] == '[')) {
    close = text[0] == '(' ? ')' : ']';
    pos = 1;
  }
  const auto time = ColonTimeAt(text, pos);
  if (!time) return std::nullopt;
  pos = time->End;
  if (close) {
    if (pos >= text.size() || text[pos] != close) return std::nullopt;
    ++pos;
  }
  std::size_t title = SkipBlanks(text, pos);
  if (const std::size_t separator = SeparatorAt(text, title))
    title = SkipBlanks(text, title + separator);
  if (title == pos || title >= text.size()) return std::nullopt;
  return EdgeTime{0, title, time->Seconds, Sureness::Blank};
}

struct LeadingNumber {
  std::size_t TitleStart = 0;
  std::int32_t Value = 0;
  Sureness Kind = Sureness::None;
};

// Length of the separator after a track number at text[pos]: ".", ")", ":", a dash or a pipe.
std::size_t NumberSeparatorAt(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '.' || text[pos] == ')' || text[pos] == ':') return 1;
  return SeparatorAt(text, pos);
}

// Where a disc prefix ("Disc 1 - ", "CD 2.", "CD1-") ends, or 0 when the text has none.
std::size_t AfterDiscPrefix(std::string_view text) {
  std::size_t pos = 0;
  for (const std::string_view word : {"disc", "disk", "cd"})
    if (WordAt(text, 0, word)) pos = word.size();
  if (pos == 0) return 0;
  pos = SkipBlanks(text, pos);
  const std::size_t digits = DigitsFrom(text, pos);
  if (digits == 0 || digits > 2) return 0;
  pos = SkipBlanks(text, pos + digits);
  if (const std::size_t separator = NumberSeparatorAt(text, pos))
    pos = SkipBlanks(text, pos + separator);
  else if (pos < text.size() && text[pos] == ',')
    pos = SkipBlanks(text, pos + 1);
  return DigitsFrom(text, pos) > 0 ? pos : 0;
}

// The track number a line starts with, and where its title starts.
LeadingNumber FindLeadingNumber(std::string_view text) {
  std::size_t pos = 0;
  Sureness least = Sureness::Blank;
  bool needsSeparator = false;
  if (WordAt(text, 0, "track")) {
    pos = SkipBlanks(text, 5);  // "Track 1 - Intro"; "Track 5" alone is a title
    least = Sureness::Certain;
    needsSeparator = true;
  } else if (!text.empty() && text[0] == '#') {
    pos = 1;  // "#1 Crush" may be a title: only in sequence
    least = Sureness::Separated;
  } else if (const std::size_t afterDisc = AfterDiscPrefix(text)) {
    pos = afterDisc;
    least = Sureness::Certain;
  } else if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && IsDigit(text[1])) {
    pos = 1;  // vinyl side
    least = Sureness::Certain;
  }
  std::size_t digits = DigitsFrom(text, pos);
  if (digits == 0 || digits > 3) return {};
  if (least == Sureness::Blank && digits <= 2 && pos + digits < text.size() &&
      text[pos + digits] == '-' && DigitsFrom(text, pos + digits + 1) == 2 &&
      BlankLengthAt(text, pos + digits + 3) > 0) {
    pos += digits + 1;  // "1-01 Title"
    digits = 2;
    least = Sureness::Certain;
  }
  const std::int32_t value = NumberValue(text.substr(pos, digits));
  if (digits >= 2 && text[pos] == '0') least = Sureness::Certain;
  pos += digits;

  const std::size_t afterBlanks = SkipBlanks(text, pos);
  if (const std::size_t separator = NumberSeparatorAt(text, afterBlanks)) {
    const std::size_t next = afterBlanks + separator;
    if (next < text.size() && IsDigit(text[next])) return {};  // "1.5", "1-800"
    if (text[afterBlanks] == ':' && BlankLengthAt(text, next) == 0) return {};
    return {SkipBlanks(text, next), value, std::max(least, Sureness::Separated)};
  }
  if (afterBlanks == pos || needsSeparator) return {};  // "1979", "7th"
  if (text.substr(pos, afterBlanks - pos).find('\t') != std::string_view::npos)
    least = Sureness::Certain;
  return {afterBlanks, value, least};
}

// "Disc 2", "CD 1:", "Side A": a heading between the tracks, not a track.
bool IsHeading(std::string_view text) {
  for (const std::string_view word : {"disc", "disk", "cd", "side"}) {
    if (!WordAt(text, 0, word)) continue;
    std::size_t pos = SkipBlanks(text, word.size());
    const std::size_t digits = DigitsFrom(text, pos);
    if (digits > 0 && digits <= 2)
      pos += digits;
    else if (pos < text.size() && text[pos] >= 'A' && text[pos] <= 'Z')
      ++pos;
    else
      return false;
    if (pos < text.size() && text[pos] == ':') ++pos;
    return pos == text.size();
  }
  return false;
}

// A column that holds a position: "3", "03.", "A1", "A", "1-01", "#2".
bool IsPositionColumn(std::string_view column) {
  std::size_t pos = 0;
  if (!column.empty() && (column[0] == '#' || (column[0] >= 'A' && column[0] <= 'Z'))) pos = 1;
  std::size_t digits = DigitsFrom(column, pos);
  if (pos + digits + 1 < column.size() && (column[pos + digits] == '-')) {
    pos += digits + 1;
    digits = DigitsFrom(column, pos);
  }
  pos += digits;
  if (pos < column.size() && (column[pos] == '.' || column[pos] == ')')) ++pos;
  return pos == column.size() && digits <= 3 &&
         (digits > 0 || (column.size() == 1 && column[0] != '#'));
}

std::optional<EdgeTime> WholeTime(std::string_view column) {
  const auto time = FindTrailingTime(column);
  if (!time || time->Start != 0) return std::nullopt;
  return time;
}

// The title and time columns of a row copied from a table, as a range of `text`.
struct Row {
  std::size_t TitleStart = 0, TitleEnd = 0;
  std::optional<double> Seconds;
};

std::optional<Row> TableRow(std::string_view text) {
  if (text.find('\t') == std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> columns;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t tab = std::min(text.find('\t', start), text.size());
    if (const std::string_view column = TrimEdgeBlanks(text.substr(start, tab - start));
        !column.empty())
      columns.push_back(column);
    start = tab + 1;
  }
  if (columns.size() < 2) return std::nullopt;
  std::size_t first = 0;
  while (first + 1 < columns.size() && IsPositionColumn(columns[first])) ++first;
  Row row;
  bool titled = false;
  for (std::size_t i = first; i < columns.size(); ++i) {
    const auto time = WholeTime(columns[i]);
    if (time && !row.Seconds) row.Seconds = time->Seconds;
    if (time || titled) continue;
    row.TitleStart = static_cast<std::size_t>(columns[i].data() - text.data());
    row.TitleEnd = row.TitleStart + columns[i].size();
    titled = true;
  }
  if (!titled) return std::nullopt;
  return row;
}

// The text before a duration without the blanks, dot leaders or separator that set it apart.
std::string_view TitleBeforeDuration(std::string_view text) {
  text = TrimEdgeBlanks(text);
  if (text.ends_with("..") || text.ends_with(kEllipsis)) {
    while (text.ends_with('.') || text.ends_with(kEllipsis))
      text.remove_suffix(text.back() == '.' ? 1 : kEllipsis.size());
    return TrimEdgeBlanks(text);
  }
  for (const std::string_view separator : kSeparators) {
    if (text.ends_with(separator) && EndsWithBlank(text.substr(0, text.size() - separator.size())))
      return TrimEdgeBlanks(text.substr(0, text.size() - separator.size()));
  }
  return text;
}

// The title without quotes around the whole of it.
std::string_view WithoutQuotes(std::string_view title) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kQuotes = {{
      {"\"", "\""},
      {"\xE2\x80\x9C", "\xE2\x80\x9D"},  // “ ”
      {"\xE2\x80\x9E", "\xE2\x80\x9C"},  // „ “
      {"\xC2\xAB", "\xC2\xBB"},          // « »
  }};
  for (const auto& [open, close] : kQuotes) {
    if (title.size() <= open.size() + close.size() || !title.starts_with(open) ||
        !title.ends_with(close))
      continue;
    const std::string_view inner =
        title.substr(open.size(), title.size() - open.size() - close.size());
    const std::string_view unquoted = TrimEdgeBlanks(inner);
    if (!unquoted.empty() && inner.find(close) == std::string_view::npos &&
        inner.find(open) == std::string_view::npos)
      return unquoted;
  }
  return title;
}

struct ListLine {
  std::string_view Text;  // without the blanks around it
  bool Judged = false;    // a track line: not empty, not a heading
  bool Table = false;     // a table row, cleaned on its own
  std::size_t TitleStart = 0, TitleEnd = 0;
  LeadingNumber Number;
  std::optional<EdgeTime> Leading, Trailing;
  std::optional<double> Time;  // the time the line gave up, a duration or a start time
};

// Whether the lines that carry a mark are enough to say the list carries them: more than one,
// and at least every other track line.
bool ListCarries(std::size_t carrying, std::size_t judged) {
  return carrying >= 2 && carrying * 2 >= judged;
}

// The numbers count up with the lines (a line without one may sit between), skipping a few (a
// track left out), or start again at 1 after a run.
bool NumbersInSequence(const std::vector<ListLine>& lines, std::size_t carrying) {
  std::optional<std::int32_t> expected;
  std::int32_t last = 0;
  std::size_t skipped = 0;
  for (const ListLine& line : lines) {
    if (!line.Judged || line.Table) continue;
    if (line.Number.Kind != Sureness::None) {
      const std::int32_t value = line.Number.Value;
      if (expected && value != *expected && !(value == 1 && last >= 2)) {
        if (value < *expected) return false;
        skipped += static_cast<std::size_t>(value - *expected);
      }
      expected = last = value;
    }
    if (expected) ++*expected;
  }
  return skipped * 2 <= carrying;
}

void TakeNumbers(std::vector<ListLine>& lines, std::size_t judged) {
  std::size_t carrying = 0;
  Sureness weakest = Sureness::Certain;
  for (const ListLine& line : lines) {
    if (!line.Judged || line.Table || line.Number.Kind == Sureness::None) continue;
    ++carrying;
    weakest = std::min(weakest, line.Number.Kind);
  }
  const bool numbered = judged == 1
                            ? weakest >= Sureness::Separated
                            : ListCarries(carrying, judged) && NumbersInSequence(lines, carrying);
  for (ListLine& line : lines) {
    if (!line.Judged || line.Table || line.Number.Kind == Sureness::None) continue;
    if ((numbered || line.Number.Kind == Sureness::Certain) &&
        line.Number.TitleStart < line.Text.size())
      line.TitleStart = line.Number.TitleStart;
  }
}

void TakeTrailingTimes(std::vector<ListLine>& lines, std::size_t judged) {
  std::size_t carrying = 0;
  for (ListLine& line : lines) {
    if (!line.Judged) continue;
    if (line.Table) {
      carrying += line.Time ? 1 : 0;
      continue;
    }
    line.Trailing = FindTrailingTime(line.Text.substr(line.TitleStart));
    if (!line.Trailing) continue;
    const std::string_view title =
        TitleBeforeDuration(line.Text.substr(line.TitleStart, line.Trailing->Start));
    if (title.empty()) {
      line.Trailing.reset();
      continue;
    }
    line.Trailing->Start = static_cast<std::size_t>(title.data() - line.Text.data()) + title.size();
    ++carrying;
  }
  const bool listCarries = judged == 1 || ListCarries(carrying, judged);
  for (ListLine& line : lines) {
    if (!line.Trailing || (!listCarries && line.Trailing->Kind < Sureness::Separated)) continue;
    line.TitleEnd = line.Trailing->Start;
    line.Time = line.Trailing->Seconds;
  }
}

void TakeLeadingTimes(std::vector<ListLine>& lines, std::size_t judged) {
  std::size_t carrying = 0;
  for (ListLine& line : lines) {
    if (!line.Judged || line.Table) continue;
    line.Leading =
        FindLeadingTime(line.Text.substr(line.TitleStart, line.TitleEnd - line.TitleStart));
    if (line.Leading) ++carrying;
  }
  if (!ListCarries(carrying, judged)) return;
  for (ListLine& line : lines) {
    if (!line.Leading) continue;
    if (!line.Time) line.Time = line.Leading->Seconds;
    line.TitleStart += line.Leading->End;
  }
}

// Times from 0:00 on that grow from line to line are where each track starts.
void StartTimesToDurations(std::vector<ListLine>& lines, std::size_t judged) {
  std::vector<ListLine*> timed;
  for (ListLine& line : lines)
    if (line.Judged && line.Time) timed.push_back(&line);
  if (timed.size() < 2 || timed.size() != judged || *timed.front()->Time != 0) return;
  for (std::size_t i = 1; i < timed.size(); ++i)
    if (*timed[i]->Time <= *timed[i - 1]->Time) return;
  for (std::size_t i = 0; i + 1 < timed.size(); ++i)
    timed[i]->Time = *timed[i + 1]->Time - *timed[i]->Time;
  timed.back()->Time.reset();
}

}  // namespace

std::vector<std::optional<double>> CleanTrackListLines(std::vector<std::string>& lines) {
  std::vector<ListLine> list(lines.size());
  std::size_t judged = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ListLine& line = list[i];
    line.Text = TrimEdgeBlanks(lines[i]);
    line.TitleEnd = line.Text.size();
    line.Judged = !line.Text.empty() && !IsHeading(line.Text);
    if (!line.Judged) continue;
    ++judged;
    if (const auto row = TableRow(line.Text)) {
      line.Table = true;
      line.TitleStart = row->TitleStart;
      line.TitleEnd = row->TitleEnd;
      line.Time = row->Seconds;
    } else {
      line.Number = FindLeadingNumber(line.Text);
    }
  }
  TakeNumbers(list, judged);
  TakeTrailingTimes(list, judged);
  TakeLeadingTimes(list, judged);
  StartTimesToDurations(list, judged);

  std::vector<std::optional<double>> durations;
  durations.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ListLine& line = list[i];
    durations.push_back(line.Time);
    const std::string_view title = WithoutQuotes(
        TrimEdgeBlanks(line.Text.substr(line.TitleStart, line.TitleEnd - line.TitleStart)));
    lines[i] = std::string(title);
  }
  return durations;
}

CleanTrackLine CleanTrackListLine(std::string_view line) {
  std::vector<std::string> lines{std::string(line)};
  auto durations = CleanTrackListLines(lines);
  return {std::move(lines[0]), durations[0]};
}

}  // namespace tlm
