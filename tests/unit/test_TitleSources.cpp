// Whole track lists as people paste them, CUE sheets and playlists as titles files.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/TitleSources.h"
#include "core/TrackList.h"

namespace tlm {
namespace {

// An empty duration for lines with no time of their own; constexpr so it can sit in the row
// initialisers.
constexpr std::optional<double> none;

// Each row cleans a pasted list in place down to bare titles and gets back one duration in seconds
// per line. Start times become durations by difference with the next start: "25:10" then "1:02:03"
// gives 3723 - 1510 = 2213 seconds, and the last start gets none. A leading number is removed only
// where the numbers run in sequence, allowing a left-out track and a restart at 1, so "7", "99",
// "911" and a repeated "1" stay in the titles.
TEST(CleanTrackList, WholeListsAsPasted) {
  const struct Row {
    const char* name;
    std::vector<std::string> lines, titles;
    // An empty list stands for one empty duration per line, expanded in the check below.
    ListedDurations durations;  // empty: none on any line
  } rows[] = {
      {"wiki list with quotes and en dashes",
       {"1. \"Come Together\" \xE2\x80\x93 4:20", "2. \"Something\" \xE2\x80\x93 3:03",
        "3. \"Maxwell's Silver Hammer\" \xE2\x80\x93 3:27"},
       {"Come Together", "Something", "Maxwell's Silver Hammer"},
       {260, 183, 207}},
      {"wiki table copied with tabs",
       {"1.\t\"Speak to Me\"\tMason\t1:08", "2.\t\"Breathe\"\tWaters, Gilmour, Wright\t2:49"},
       {"Speak to Me", "Breathe"},
       {68, 169}},
      {"video description: start times",
       {"0:00 Intro", "3:21 Song Two", "7:45 Song Three"},
       {"Intro", "Song Two", "Song Three"},
       {201, 264, none}},
      {"start times after the titles, up to hours",
       {"Part One - 00:00", "Part Two - 25:10", "Part Three - 1:02:03"},
       {"Part One", "Part Two", "Part Three"},
       {1510, 2213, none}},
      {"bracketed start times",
       {"[00:00] Overture", "[04:30] Aria"},
       {"Overture", "Aria"},
       {270, none}},
      {"titles with numbers stay",
       {"Bohemian Rhapsody", "911 - Remastered", "7 Seas of Rhye", "John 3:16"},
       {"Bohemian Rhapsody", "911 - Remastered", "7 Seas of Rhye", "John 3:16"},
       {}},
      {"numbers out of sequence are titles",
       {"7 Seconds", "99 Luftballons", "1979", "2 + 2 = 5"},
       {"7 Seconds", "99 Luftballons", "1979", "2 + 2 = 5"},
       {}},
      {"the same shapes under real track numbers",
       {"1 911 - Remastered", "2 7 Seas of Rhye", "3 John 3:16"},
       {"911 - Remastered", "7 Seas of Rhye", "John 3:16"},
       {}},
      {"years as titles", {"1969", "1970", "1971"}, {"1969", "1970", "1971"}, {}},
      {"a time as a title", {"4:33", "Pierrot Lunaire"}, {"4:33", "Pierrot Lunaire"}, {}},
      {"Track N -",
       {"Track 1 - Opening", "Track 2 - Middle", "Track 03: Closing"},
       {"Opening", "Middle", "Closing"},
       {}},
      {"hash numbers", {"#1 Queer", "#2 Stupid Girl"}, {"Queer", "Stupid Girl"}, {}},
      {"disc headings and disc-track numbers",
       {"Disc 1", "1-01 Overture", "1-02 Aria", "Disc 2", "2-01 Finale"},
       {"Disc 1", "Overture", "Aria", "Disc 2", "Finale"},
       {}},
      {"Disc 1 - 01",
       {"Disc 1 - 01 - Prelude", "Disc 1 - 02 - Fugue", "CD 2 - 01. Toccata"},
       {"Prelude", "Fugue", "Toccata"},
       {}},
      {"vinyl sides",
       {"A1 Hey Bulldog 3:11", "A2 Only a Northern Song 3:24", "B1 All You Need Is Love 3:47"},
       {"Hey Bulldog", "Only a Northern Song", "All You Need Is Love"},
       {191, 204, 227}},
      {"a lone side column",
       {"A\tSide One Suite\t18:12", "B\tSide Two Suite\t19:40"},
       {"Side One Suite", "Side Two Suite"},
       {1092, 1180}},
      {"media player copy: title column first",
       {"Intro\tThe Band\tFirst Album\t1:02", "Song\tThe Band\tFirst Album\t3:21"},
       {"Intro", "Song"},
       {62, 201}},
      {"figure dash, minus, pipe and no-break spaces",
       {"01 \xE2\x80\x92 First \xE2\x80\x92 2:01", "02 \xE2\x88\x92 Second \xE2\x88\x92 2:02",
        "03 | Third | 2:03",
        "04\xC2\xA0-\xC2\xA0"
        "Fourth\xC2\xA0-\xC2\xA0"
        "2:04"},
       {"First", "Second", "Third", "Fourth"},
       {121, 122, 123, 124}},
      {"durations with units",
       {"1. Opening 3:21 min", "2. Closing 3m21s", "3. Encore (4m 05s)"},
       {"Opening", "Closing", "Encore"},
       {201, 201, 245}},
      {"booklet with dot leaders",
       {"1. Allegro ........ 10:02", "2. Adagio \xE2\x80\xA6\xE2\x80\xA6 8:15",
        "3. Presto.......4:40"},
       {"Allegro", "Adagio", "Presto"},
       {602, 495, 280}},
      {"durations before the titles",
       {"3:21 Song One", "4:12 Song Two", "2:05 Song Three"},
       {"Song One", "Song Two", "Song Three"},
       {201, 252, 125}},
      {"plain durations on every line",
       {"Take Five 5:24", "Blue Rondo \xC3\xA0 la Turk 6:44", "Strange Meadow Lark 7:22"},
       {"Take Five", "Blue Rondo \xC3\xA0 la Turk", "Strange Meadow Lark"},
       {324, 404, 442}},
      {"quoted titles",
       {"\"Yesterday\"", "\xE2\x80\x9CHelp!\xE2\x80\x9D"},
       {"Yesterday", "Help!"},
       {}},
      {"a line without number or duration between",
       {"1. One (0:05)", "Two", "3. Three [0:20]", "4. Four 0:30"},
       {"One", "Two", "Three", "Four"},
       {5, none, 20, 30}},
      {"leading zeros go, a number out of sequence stays",
       {"01 Intro", "12 Monkeys"},
       {"Intro", "12 Monkeys"},
       {}},
      {"a track left out: still in sequence",
       {"1. One", "3. Three", "4. Four"},
       {"One", "Three", "Four"},
       {}},
      {"numbers that skip much are titles",
       {"7 Seas of Rhye", "99 Luftballons", "911 - Remastered"},
       {"7 Seas of Rhye", "99 Luftballons", "911 - Remastered"},
       {}},
      {"numbers start again for a second disc",
       {"1. A", "2. B", "1. C", "2. D"},
       {"A", "B", "C", "D"},
       {}},
      {"blank lines kept", {"1. First", "", "2. Second"}, {"First", "", "Second"}, {}},
      {"long runs of digits are no times",
       {"Pi 3:14159265358979", "e 2:71828182845904"},
       {"Pi 3:14159265358979", "e 2:71828182845904"},
       {}},
      {"a repeated 1 is no sequence",
       {"1 Giant Leap", "1 More Time"},
       {"1 Giant Leap", "1 More Time"},
       {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A copy, since the cleaner rewrites the vector it is given and the row's own line count is
    // still needed afterwards.
    std::vector<std::string> lines = row.lines;
    const ListedDurations durations = CleanTrackListLines(lines);
    EXPECT_EQ(lines, row.titles);
    // Expanding the empty form to row.lines.size() entries also checks that every line, blank ones
    // included, gets exactly one duration.
    EXPECT_EQ(durations, row.durations.empty() ? ListedDurations(row.lines.size()) : row.durations);
  }
}

// A CUE sheet as Windows rippers write it: a byte-order mark, CRLF, the sheet's performer.
std::string CueSheet() {
  // Besides those, the sheet quotes a title with quotes inside it, gives one track its own
  // PERFORMER, puts an INDEX 00 pregap before an INDEX 01, and leaves the last title unquoted.
  return "\xEF\xBB\xBFREM GENRE Rock\r\n"
         "PERFORMER \"The Band\"\r\n"
         "TITLE \"The Album\"\r\n"
         "FILE \"album.wav\" WAVE\r\n"
         "  TRACK 01 AUDIO\r\n"
         "    TITLE \"Intro\"\r\n"
         "    INDEX 01 00:00:00\r\n"
         "  TRACK 02 AUDIO\r\n"
         "    TITLE \"Song \"Two\"\"\r\n"
         "    PERFORMER \"Guest\"\r\n"
         "    INDEX 00 03:19:00\r\n"
         "    INDEX 01 03:21:30\r\n"
         "  TRACK 03 AUDIO\r\n"
         "    TITLE Outro\r\n"
         "    INDEX 01 07:02:00\r\n";
}

// INDEX 01 times are minutes:seconds:frames, so 03:21:30 is 201 + 30/75 = 201.4 seconds, and
// 07:02:00 minus that is 422 - 201.4 = 220.6; the INDEX 00 line plays no part. Titles lose only
// their outer quotes, keeping the inner ones of "Song \"Two\"".
TEST(ReadTitleSource, CueSheet) {
  const TitleSource source = ReadTitleSource(CueSheet());
  EXPECT_EQ(source.Kind, TitleSourceKind::CueSheet);
  EXPECT_EQ(source.Text, "Intro\nSong \"Two\"\nOutro\n");
  // INDEX 01 differences at 75 frames a second; the last track has none.
  EXPECT_EQ(source.Durations, (ListedDurations{201.4, 220.6, none}));
  // Track 2's own PERFORMER wins for that track; the other tracks fall back to the sheet's.
  EXPECT_EQ(source.Performers, (std::vector<std::string>{"The Band", "Guest", "The Band"}));
}

// A sheet whose bytes are not UTF-8 is read as Latin-1 and handed back as UTF-8, as the expected
// text shows for the two accented letters.
TEST(ReadTitleSource, CueSheetEncodingsAndFiles) {
  // One FILE per track: times start again in each, so no track has a duration.
  const std::string latin1 =
      "FILE \"1.wav\" WAVE\nTRACK 1 AUDIO\nTITLE \"Caf\xE9\"\nINDEX 01 00:00:00\n"
      "FILE \"2.wav\" WAVE\nTRACK 2 AUDIO\nTITLE \"Na\xEFve\"\nINDEX 01 00:00:00\n";
  const TitleSource fromLatin1 = ReadTitleSource(latin1);
  EXPECT_EQ(fromLatin1.Kind, TitleSourceKind::CueSheet);
  EXPECT_EQ(fromLatin1.Text, "Caf\xC3\xA9\nNa\xC3\xAFve\n");
  EXPECT_EQ(fromLatin1.Durations, (ListedDurations{none, none}));

  // An FF FE byte-order mark marks the rest as UTF-16 little-endian.
  std::string encoded = "\xFF\xFE";  // UTF-16, little-endian
  // Each 16-bit unit is written low byte first; every character here fits in one unit, so no
  // surrogate pairs arise.
  for (const char16_t unit :
       std::u16string(u"FILE a.wav WAVE\nTRACK 01 AUDIO\nTITLE \"Z\u00EB\"\n")) {
    encoded += static_cast<char>(unit & 0xFF);
    encoded += static_cast<char>(unit >> 8);
  }
  // This sheet has no INDEX lines and an unquoted FILE name, yet is still recognised and its title
  // converted.
  const TitleSource fromUtf16 = ReadTitleSource(encoded);
  EXPECT_EQ(fromUtf16.Kind, TitleSourceKind::CueSheet);
  EXPECT_EQ(fromUtf16.Text, "Z\xC3\xAB\n");
}

// The title follows the comma that ends the #EXTINF attributes, so the comma inside the quoted
// tvg-name is skipped. A length of -1 gives no duration, a path without #EXTINF gives its file
// name without folder or extension, an empty title still gets its line and 12.5 seconds, and
// #PLAYLIST adds no line.
TEST(ReadTitleSource, Playlists) {
  const TitleSource extended = ReadTitleSource(
      "#EXTM3U\r\n#EXTINF:201,The Band - Intro\r\n/music/01.mp3\r\n"
      "#EXTINF:-1 tvg-name=\"a,b\",Stream\r\nhttp://host/live\r\n"
      "#PLAYLIST:skipped\r\n/music/03 Outro.flac\r\n#EXTINF:12.5,\r\nlast.mp3\r\n");
  EXPECT_EQ(extended.Kind, TitleSourceKind::Playlist);
  EXPECT_EQ(extended.Text, "The Band - Intro\nStream\n03 Outro\n\n");
  EXPECT_EQ(extended.Durations, (ListedDurations{201, none, none, 12.5}));

  // Paths with no titles, Unix or Windows, make a PathsOnly source; a # comment line does not
  // change that, nor does an #EXTM3U header with no #EXTINF, and such a source yields no text.
  EXPECT_EQ(ReadTitleSource("/music/a.mp3\n# comment\nC:\\Music\\b.flac\n").Kind,
            TitleSourceKind::PathsOnly);
  EXPECT_EQ(ReadTitleSource("#EXTM3U\nsong.mp3\n").Kind, TitleSourceKind::PathsOnly);
  EXPECT_TRUE(ReadTitleSource("#EXTM3U\nsong.mp3\n").Text.empty());
}

// Texts that look a little like a CUE sheet or a playlist stay text, as they are.
TEST(ReadTitleSource, PlainText) {
  // Each text resembles a source format in one way (a "Track" prefix, a leading #, "File" at a
  // line start, names ending in .mp3, or nothing at all) and must still come back as Text.
  const std::string texts[] = {
      "Track 1 - Intro\nTrack 2 - Outro\n",
      "#1 Crush\nAC/DC\n",
      "Title\nFile under: jazz\n",
      "01 - Intro.mp3\r\n02 - Song.mp3\r\n",
      "",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const TitleSource source = ReadTitleSource(text);
    EXPECT_EQ(source.Kind, TitleSourceKind::Text);
    // Kept unchanged, CRLF included, and with no durations at all rather than one empty entry per
    // line.
    EXPECT_EQ(source.Text, text);
    EXPECT_TRUE(source.Durations.empty());
  }
  // The Latin-1 fallback applies to plain text as well.
  EXPECT_EQ(ReadTitleSource("Zo\xEB\n").Text, "Zo\xC3\xAB\n");
}

}  // namespace
}  // namespace tlm
