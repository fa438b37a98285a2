// Reading CUE sheets and M3U playlists as titles.
#include "core/TitleSources.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/RenamePlan.h"
#include "core/TitlesText.h"
#include "platform/Text.h"

namespace tlm {

namespace {

// Decides whether a text of titles is a CUE sheet, an M3U playlist with #EXTINF lines, a playlist
// of bare paths, or plain text, and builds a TitleSource from it. ReadTitleSource decodes the
// bytes once and splits them into line views that point into that first source's Text. It tests
// for a CUE sheet before a playlist. The readers fill a new source whose Text holds one title per
// line, with Durations (and, for CUE, Performers) kept in step with those lines. CUE times count
// 75 frames per second, so frame gaps divide by it to give seconds.
constexpr std::int64_t kCueFramesPerSecond = 75;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the text starts with `word` (upper case) in any letter case, followed by a blank or
// its end.
bool KeywordIs(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = text[i];
    // Only a to z are raised, by 32, so `word` must be given in upper case: "title" and "Title"
    // both match "TITLE".
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) != word[i]) return false;
  }
  // The blank-or-end test keeps longer words such as "TRACKS" or "FILENAME" from matching.
  return text.size() == word.size() || IsBlank(text[word.size()]);
}

// What follows the keyword, without the blanks around it.
std::string_view AfterKeyword(std::string_view line, std::string_view word) {
  // Meant to follow a KeywordIs match, which ensures the line is at least as long as the word.
  return TrimBlanks(line.substr(word.size()));
}

// A CUE value: the text between the first and the last quote, or the rest of the line.
std::string_view CueValue(std::string_view rest) {
  if (rest.size() >= 2 && rest.front() == '"') {
    const std::size_t close = rest.rfind('"');
    // With one quote only, rfind finds the opening quote at 0, so the whole rest is returned,
    // quote included.
    if (close > 0) return rest.substr(1, close - 1);
  }
  return rest;
}

std::optional<std::int64_t> DigitsValue(std::string_view digits, std::size_t most) {
  // `most` caps the digit count so the value cannot overflow; empty text is no number.
  if (digits.empty() || digits.size() > most) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "MM:SS:FF" in frames.
std::optional<std::int64_t> CueTime(std::string_view text) {
  const std::size_t first = text.find(':');
  // When the first colon is missing, npos carries through, so one test rejects both cases.
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto minutes = DigitsValue(text.substr(0, first), 4);
  const auto seconds = DigitsValue(text.substr(first + 1, second - first - 1), 2);
  const auto frames = DigitsValue(text.substr(second + 1), 2);
  if (!minutes || !seconds || !frames || *seconds >= 60 || *frames >= kCueFramesPerSecond)
    return std::nullopt;
  // Example: "03:20:15" gives (3*60+20)*75+15 = 15015 frames.
  return (*minutes * 60 + *seconds) * kCueFramesPerSecond + *frames;
}

// "TRACK 01 AUDIO": a line only a CUE sheet has.
bool IsCueTrackLine(std::string_view line) {
  if (!KeywordIs(line, "TRACK")) return false;
  const std::string_view rest = AfterKeyword(line, "TRACK");
  const std::size_t blank = rest.find_first_of(" \t");
  // The track number may have up to 3 digits and must be followed by exactly one word, the type.
  if (blank == std::string_view::npos || !DigitsValue(rest.substr(0, blank), 3)) return false;
  const std::string_view type = TrimBlanks(rest.substr(blank));
  return !type.empty() && type.find_first_of(" \t") == std::string_view::npos;
}

bool IsCueSheet(const std::vector<std::string_view>& lines) {
  bool track = false, fileOrIndex = false;
  for (std::string_view line : lines) {
    line = TrimBlanks(line);
    track = track || IsCueTrackLine(line);
    fileOrIndex = fileOrIndex || KeywordIs(line, "FILE") || KeywordIs(line, "INDEX");
  }
  // A TRACK line alone is not enough: a FILE or INDEX line must also appear somewhere.
  return track && fileOrIndex;
}

struct CueTrack {
  std::string Title;
  std::string Performer;
  std::optional<std::int64_t> Start;  // INDEX 01, in frames
  std::size_t File = 0;               // the FILE the track belongs to
};

TitleSource ReadCueSheet(const std::vector<std::string_view>& lines) {
  std::vector<CueTrack> tracks;
  std::string sheetPerformer;
  std::size_t file = 0;
  for (std::string_view line : lines) {
    line = TrimBlanks(line);
    if (KeywordIs(line, "FILE")) {
      // Tracks before any FILE line share file 0.
      ++file;
    } else if (IsCueTrackLine(line)) {
      tracks.push_back({{}, {}, std::nullopt, file});
    } else if (KeywordIs(line, "TITLE") && !tracks.empty()) {
      // A TITLE before the first TRACK belongs to the sheet and is dropped.
      tracks.back().Title = CueValue(AfterKeyword(line, "TITLE"));
    } else if (KeywordIs(line, "PERFORMER")) {
      const std::string_view performer = CueValue(AfterKeyword(line, "PERFORMER"));
      (tracks.empty() ? sheetPerformer : tracks.back().Performer) = performer;
    } else if (KeywordIs(line, "INDEX") && !tracks.empty()) {
      const std::string_view rest = AfterKeyword(line, "INDEX");
      const std::size_t blank = rest.find_first_of(" \t");
      // Only INDEX 01 sets the start; a missing number (nullopt) never equals 1, and INDEX 00 is
      // ignored.
      if (blank != std::string_view::npos && DigitsValue(rest.substr(0, blank), 2) == 1)
        tracks.back().Start = CueTime(TrimBlanks(rest.substr(blank)));
    }
  }
  TitleSource source;
  source.Kind = TitleSourceKind::CueSheet;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const CueTrack& track = tracks[i];
    source.Text += track.Title;
    source.Text += '\n';
    source.Performers.push_back(track.Performer.empty() ? sheetPerformer : track.Performer);
    std::optional<double> duration;
    if (i + 1 < tracks.size()) {
      const CueTrack& next = tracks[i + 1];
      // A duration needs both starts, the same FILE and a later next start; the last track gets
      // none. Example: starts 15015 and 18015 give 3000/75 = 40 seconds.
      if (track.Start && next.Start && next.File == track.File && *next.Start > *track.Start)
        duration = static_cast<double>(*next.Start - *track.Start) / kCueFramesPerSecond;
    }
    source.Durations.push_back(duration);
  }
  return source;
}

// A playlist entry's location: a path with a folder, or a URL, ending in a file name.
bool IsPlaylistLocation(std::string_view line) {
  const std::size_t slash = line.find_last_of("/\\");
  if (slash == std::string_view::npos) return false;
  const std::string_view name = line.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // The extension, dot included, is 2 to 6 characters long: "song.mp3" qualifies, while ".mp3"
  // (dot at 0) and "song." do not.
  return dot != std::string_view::npos && dot > 0 && name.size() - dot >= 2 &&
         name.size() - dot <= 6;
}

// The file name of a location without its folder and extension.
std::string_view LocationTitle(std::string_view line) {
  const std::size_t slash = line.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? line : line.substr(slash + 1);
  // A leading dot is kept, so ".hidden" stays whole.
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0)
    name = name.substr(0, dot);
  return name;
}

struct ExtInf {
  std::string_view Title;
  std::optional<double> Seconds;
};

// "#EXTINF:201,Title" or "#EXTINF:-1 tvg-name="a,b",Title": the title follows the first comma
// outside quotes; a duration below 1 second means none.
ExtInf ReadExtInf(std::string_view rest) {
  ExtInf info;
  std::size_t comma = std::string_view::npos;
  bool quoted = false;
  // Quotes toggle, so a comma inside an attribute value does not end the search.
  for (std::size_t i = 0; i < rest.size() && comma == std::string_view::npos; ++i) {
    if (rest[i] == '"') quoted = !quoted;
    if (rest[i] == ',' && !quoted) comma = i;
  }
  if (comma != std::string_view::npos) info.Title = TrimBlanks(rest.substr(comma + 1));
  // The duration is the text up to the comma or the first blank, whichever comes first. "-1
  // tvg-name=..." yields "-1", which fails on '-', so no seconds are set.
  std::string_view number = rest.substr(0, std::min(comma, rest.find_first_of(" \t")));
  const std::size_t point = number.find('.');
  const auto whole = DigitsValue(number.substr(0, point), 9);
  if (!whole) return info;
  double seconds = static_cast<double>(*whole);
  if (point != std::string_view::npos) {
    double scale = 0.1;
    for (const char c : number.substr(point + 1)) {
      if (!IsDigit(c)) return info;
      // Example: "201.5" gives 201 + 5*0.1 = 201.5.
      seconds += (c - '0') * scale;
      scale /= 10;
    }
  }
  // Zero, and anything under a second, counts as unknown.
  if (seconds >= 1) info.Seconds = seconds;
  return info;
}

constexpr std::string_view kExtInf = "#EXTINF:";

// Some line is an #EXTINF, or the text opens with #EXTM3U, or every entry is a location.
std::optional<TitleSourceKind> PlaylistKind(const std::vector<std::string_view>& lines) {
  bool header = false, first = true, info = false, locations = true, entries = false;
  for (std::string_view line : lines) {
    line = TrimBlanks(line);
    if (line.empty()) continue;
    // Only the first non-empty line can be the #EXTM3U header.
    if (first) header = line.starts_with("#EXTM3U");
    first = false;
    if (line.starts_with(kExtInf)) info = true;
    // Comment and directive lines are not entries and are not checked as locations.
    if (line.starts_with('#')) continue;
    entries = true;
    locations = locations && IsPlaylistLocation(line);
  }
  if (info) return TitleSourceKind::Playlist;
  // A header without any #EXTINF, or entries that are all locations, gives PathsOnly, which
  // carries no titles.
  if (header || (entries && locations)) return TitleSourceKind::PathsOnly;
  return std::nullopt;
}

TitleSource ReadPlaylist(const std::vector<std::string_view>& lines) {
  TitleSource source;
  source.Kind = TitleSourceKind::Playlist;
  ExtInf pending;
  bool waiting = false;  // an #EXTINF waits for its entry
  const auto add = [&source](std::string_view title, std::optional<double> seconds) {
    source.Text += title;
    source.Text += '\n';
    source.Durations.push_back(seconds);
  };
  for (std::string_view line : lines) {
    line = TrimBlanks(line);
    if (line.starts_with(kExtInf)) {
      // An #EXTINF that comes straight after another still adds its title, with no entry line.
      if (waiting) add(pending.Title, pending.Seconds);
      pending = ReadExtInf(line.substr(kExtInf.size()));
      waiting = true;
    } else if (!line.empty() && !line.starts_with('#')) {
      if (waiting)
        add(pending.Title, pending.Seconds);
      else
        add(LocationTitle(line), std::nullopt);
      waiting = false;
    }
  }
  // A trailing #EXTINF with no entry after it is still kept.
  if (waiting) add(pending.Title, pending.Seconds);
  return source;
}

}  // namespace

TitleSource ReadTitleSource(std::string_view bytes) {
  TitleSource source;
  source.Text = DecodeTitlesText(bytes);
  const std::vector<std::string_view> lines = SplitTitleLineViews(source.Text);
  if (IsCueSheet(lines)) return ReadCueSheet(lines);
  if (const auto kind = PlaylistKind(lines)) {
    if (*kind == TitleSourceKind::Playlist) return ReadPlaylist(lines);
    // A paths-only playlist gives an empty text, so it yields no titles.
    return {TitleSourceKind::PathsOnly, {}, {}, {}};
  }
  // Anything else stays as the decoded text.
  return source;
}

}  // namespace tlm
