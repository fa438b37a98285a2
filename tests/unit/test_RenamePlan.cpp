// Rename plan: title lines, track list cleaning, trimming, extensions, numbering and preview.
#include "core/DurationCheck.h"
#include "core/RenamePlan.h"
#include "core/TitlesText.h"
#include "core/TrackList.h"
#include "session/MessagesEnglish.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace tlm {
namespace {

// Breaks are LF, CRLF, a lone CR, U+2028 and U+2029. A final break adds no line, and each extra
// break adds an empty one. Other characters sharing the separators' UTF-8 lead byte, and a cut
// separator, stay as text.
TEST(SplitTitleLines, LineBreaks) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } rows[] = {
      {"empty text has no lines", "", {}},
      {"final break adds no line", "a\nb\n", {"a", "b"}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"empty line between", "a\n\nb", {"a", "", "b"}},
      {"only a break is one empty line", "\n", {""}},
      {"blanks without break are one line", "  ", {"  "}},
      {"lone cr breaks", "a\rb", {"a", "b"}},
      {"lone cr at the end adds no line", "a\r", {"a"}},
      {"mixed breaks", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"cr then crlf is an empty line", "a\r\r\nb", {"a", "", "b"}},
      {"lf then cr is an empty line", "a\n\rb", {"a", "", "b"}},
      {"last line without an end", "a\nb", {"a", "b"}},
      {"line separator", "a\u2028b", {"a", "b"}},
      {"paragraph separator", "a\u2029b\u2029", {"a", "b"}},
      {"separator then lf is an empty line", "a\u2029\nb", {"a", "", "b"}},
      {"other characters of the same lead byte",
       "\u2026\u20ac\u2027\u202a",
       {"\u2026\u20ac\u2027\u202a"}},
      {"a cut separator is text", "a\xE2\x80", {"a\xE2\x80"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SplitTitleLines(row.text), row.lines);
  }
}

TEST(SplitTitleLines, StopsAtTheLinesThatCanPair) {
  // The second argument caps the number of lines returned. Here two of the four lines come back, a
  // cap above the count returns all of them, and a cap of 0 returns none even for a thousand
  // breaks.
  EXPECT_EQ(SplitTitleLines("a\n\nb\nc", 2), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(SplitTitleLines("a\r\nb", 5), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(SplitTitleLines(std::string(1000, '\n'), 0).empty());
}

// Each row expects the title left after removing a track number and duration, and the duration in
// seconds if one was removed. For example, "CD1-01 Overture [1:02:03]" gives 3600 + 120 + 3 = 3723
// s and "A1 Hey Bulldog 3:11" gives 191 s. In "01 - 4:33" the number goes but the time stays as
// the title.
TEST(CleanTrackListLine, ListFormats) {
  constexpr std::optional<std::int32_t> none;
  const struct Row {
    const char* format;
    std::string line, title;
    std::optional<std::int32_t> seconds;
  } rows[] = {
      {"wiki numbered list", "1. Intro (3:21)", "Intro", 201},
      {"shop page", "02 - 1979 4:12", "1979", 252},
      {"shop page, no duration", "01 - Intro", "Intro", none},
      {"parenthesis", "1) Intro", "Intro", none},
      {"dot, no space", "01.Intro", "Intro", none},
      {"leading zero and space", "07 7 Seconds", "7 Seconds", none},
      {"vinyl side", "A1 Hey Bulldog 3:11", "Hey Bulldog", 191},
      {"vinyl side with dot", "B2. Come Together", "Come Together", none},
      {"disc and track", "CD1-01 Overture [1:02:03]", "Overture", 3723},
      {"disc-track pair", "2-05 Reprise", "Reprise", none},
      {"wiki table pasted with tabs", "3\tHey Jude\t7:11", "Hey Jude", 431},
      {"spaced dash", "1 - Sunrise - 4:05", "Sunrise", 245},
      {"en dash", "12 \xE2\x80\x93 Blue \xE2\x80\x93 5:00", "Blue", 300},
      {"colon", "4: Four Seasons", "Four Seasons", none},
      {"booklet dot leaders", "5. Finale.........6:30", "Finale", 390},
      {"brackets without space", "Song(2:03)", "Song", 123},
      {"no-break spaces from a web page", "6.\xC2\xA0Lied\xC2\xA0(2:59)", "Lied", 179},
      {"blanks around", "  \t08 )  Last  (3:00)  ", "Last", 180},
      {"playlist with hours", "Long Mix 1:02:03", "Long Mix", 3723},
      // Numbers that belong to the title.
      {"year as title", "1979", "1979", none},
      {"number and word", "99 Luftballons", "99 Luftballons", none},
      {"single digit and word", "7 Seconds", "7 Seconds", none},
      {"arithmetic", "2 + 2 = 5", "2 + 2 = 5", none},
      {"number at the end", "Track 5", "Track 5", none},
      {"numbered work", "Symphony No. 5", "Symphony No. 5", none},
      {"decimal", "1.5 Degrees", "1.5 Degrees", none},
      {"phone number", "1-800-273-8255", "1-800-273-8255", none},
      {"ordinal", "7th Heaven", "7th Heaven", none},
      {"number in the title after a track number", "03. 99 Luftballons", "99 Luftballons", none},
      {"time glued to a word", "Matthew5:14", "Matthew5:14", none},
      {"not a time: seconds past 59", "Intro 3:75", "Intro 3:75", none},
      {"not a time: one digit of seconds", "Take 1:2", "Take 1:2", none},
      {"series title", "Ocean's 11", "Ocean's 11", none},
      // A removal that would leave nothing is not made.
      {"only a number", "1.", "1.", none},
      {"only a duration", "(3:21)", "(3:21)", none},
      {"title that is a time", "01 - 4:33", "4:33", none},
      {"empty", "", "", none},
      {"invalid UTF-8 passes", "01 - \xFF\xFE (1:00)", "\xFF\xFE", 60},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.format);
    const CleanTrackLine clean = CleanTrackListLine(row.line);
    EXPECT_EQ(clean.Title, row.title);
    EXPECT_EQ(clean.DurationSeconds, row.seconds);
  }
}

TEST(DurationCheck, TextsAndTolerance) {
  const struct Row {
    const char* name;
    double listed;
    double file;
    std::optional<std::string> warning;
  } rows[] = {
      {"equal", 201, 201.0, std::nullopt},
      {"three seconds longer", 201, 204.0, std::nullopt},
      {"3.08 s longer: unrounded, a difference", 201, 204.08,
       "duration differs: 3:21 in the list, 3:24.1 in the file"},
      {"3.4 s longer", 201, 204.4, "duration differs: 3:21 in the list, 3:24.4 in the file"},
      {"rounds to four longer", 201, 204.5, "duration differs: 3:21 in the list, 3:25 in the file"},
      {"three seconds shorter", 201, 198.0, std::nullopt},
      {"3.4 s shorter", 201, 197.6, "duration differs: 3:21 in the list, 3:17.6 in the file"},
      {"a CUE sheet's fraction", 201.4, 197.9,
       "duration differs: 3:21.4 in the list, 3:17.9 in the file"},
      {"four shorter", 201, 197.0, "duration differs: 3:21 in the list, 3:17 in the file"},
      {"the issue's example", 201, 252.0, "duration differs: 3:21 in the list, 4:12 in the file"},
      {"hours", 3723, 3600.0, "duration differs: 1:02:03 in the list, 1:00:00 in the file"},
      {"seconds only", 5, 20.2, "duration differs: 0:05 in the list, 0:20 in the file"},
      {"not a number", 5, std::nan(""), std::nullopt},
      {"negative", 5, -30.0, std::nullopt},
      {"listed not a number", std::nan(""), 5, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto mismatch = DurationWarning(row.listed, row.file);
    // A mismatch is turned into its English message so that the rows compare text. NaN or negative
    // file durations and a NaN listed duration give no warning. Differences up to 3 s pass, and
    // 3.08 s warns because it is not rounded first.
    EXPECT_EQ(mismatch ? std::optional(DurationWarningText(*mismatch)) : std::nullopt, row.warning);
  }
  // Whole seconds print as minutes and seconds below an hour, and as hours, minutes and seconds
  // from an hour on: 3599 gives 59:59 and 36000 gives 10:00:00.
  EXPECT_EQ(DurationText(0), "0:00");
  EXPECT_EQ(DurationText(59), "0:59");
  EXPECT_EQ(DurationText(3599), "59:59");
  EXPECT_EQ(DurationText(36000), "10:00:00");
}

// Entry i is checked against line i; files are asked for only where a line carried a duration.
TEST(DurationCheck, WarningsFollowThePairing) {
  std::vector<std::string> lines = {"1. One (0:05)", "Two", "3. Three [0:20]", "4. Four 0:30"};
  // Cleans the lines in place and returns one listed duration per line; "Two" has none.
  const auto listed = CleanTrackListLines(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"One", "Two", "Three", "Four"}));
  const RenamePlan plan = BuildRenamePlan({"a.mp3", "b.mp3", "c.mp3"}, lines, 0, 0, false);
  std::vector<std::string> asked;
  // The callback is asked only for entries whose line carried a duration: a.mp3 and c.mp3. 5.2 s
  // against 5 s is within the tolerance, while 12.1 s against 20 s is not.
  const auto warnings = DurationWarnings(plan, listed, [&](const PlannedRename& entry) {
    asked.push_back(entry.OldName);
    return entry.OldName == "a.mp3" ? std::optional<double>(5.2) : std::optional<double>(12.1);
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"a.mp3", "c.mp3"}));
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0], std::nullopt);
  EXPECT_EQ(warnings[1], std::nullopt);
  EXPECT_EQ(warnings[2], (DurationMismatch{20, 12.1}));
  // One warning slot per entry, and only the non-empty ones are counted.
  EXPECT_EQ(CountWarnings(warnings), 1);
}

// Counts are in characters, not bytes, as the accented and Japanese rows show. Cutting more than
// the text holds gives an empty string, and negative counts cut nothing.
TEST(TrimTitle, Cuts) {
  struct Row {
    std::string text;
    int left, right;
    std::string result;
  } rows[] = {
      {"01. Intro", 4, 0, "Intro"}, {"Intro (live)", 0, 7, "Intro"}, {"Hello", 3, 2, ""},
      {"Hello", 6, 0, ""},          {"Hello", 1, 1, "ell"},          {"", 0, 0, ""},
      {"Hello", -2, 0, "Hello"},    {"Hello", 0, -2, "Hello"},       {"Hello", 5, 0, ""},
      {"Ünïcödé", 1, 1, "nïcöd"},   {"日本語の歌", 2, 0, "語の歌"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text + " " + std::to_string(row.left) + "," + std::to_string(row.right));
    EXPECT_EQ(TrimTitle(row.text, row.left, row.right), row.result);
  }
}

// The extension starts at the last dot and keeps its case. A name without a dot has none, a
// trailing dot gives ".", a leading-dot name is its own extension, and a dot before a slash does
// not count.
TEST(NameExtension, FromTheLastDot) {
  const std::pair<const char*, const char*> rows[] = {
      {"song.mp3", ".mp3"}, {"Song.MP3", ".MP3"},   {"a.b.mp3", ".mp3"}, {"README", ""},
      {"name.", "."},       {".hidden", ".hidden"}, {"dir.x/name", ""},
  };
  for (const auto& [name, ext] : rows) {
    SCOPED_TRACE(name);
    EXPECT_EQ(NameExtension(name), ext);
  }
}

TEST(BuildRenamePlan, PairsFilesWithTitles) {
  const std::vector<std::string> files = {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"};
  // Five files and three titles: entry i pairs file i with title i, and the two files left over
  // become unpaired names.
  const auto plan = BuildRenamePlan(files, {"One", "Two", "Three"}, 0, 0, false);
  ASSERT_EQ(plan.Entries.size(), 3u);
  EXPECT_EQ(plan.Entries[2].Index, 2);
  EXPECT_EQ(plan.Entries[2].OldName, "c.mp3");
  EXPECT_EQ(plan.Entries[2].NewName, "Three.mp3");
  EXPECT_EQ(plan.UnpairedNames, (std::vector<std::string>{"d.mp3", "e.mp3"}));
  // Preview lines list the new names first, then the unpaired old names unchanged.
  EXPECT_EQ(PreviewLines(plan),
            (std::vector<std::string>{"One.mp3", "Two.mp3", "Three.mp3", "d.mp3", "e.mp3"}));

  EXPECT_EQ(PreviewLines(BuildRenamePlan(files, {"One", "Two", "Three"}, 0, 0, false)),
            PreviewLines(plan));  // the lines moved out of a temporary plan are the same

  const auto surplus = BuildRenamePlan({"a.mp3"}, {"One", "Two"}, 0, 0, false);
  // Titles beyond the files are dropped. With no titles each file keeps its name even with
  // numbering, and with no files there is nothing to show.
  EXPECT_EQ(PreviewLines(surplus), (std::vector<std::string>{"One.mp3"}));
  EXPECT_EQ(PreviewLines(BuildRenamePlan(files, {}, 0, 0, true)), files);
  EXPECT_TRUE(PreviewLines(BuildRenamePlan({}, {"One"}, 0, 0, true)).empty());
}

TEST(BuildRenamePlan, NamesFromTitles) {
  struct Row {
    const char* name;
    std::string file, title;
    int left, right;
    std::string newBase, newName;
  } rows[] = {
      {"blank trimming", "a.mp3", "  Song One\t", 0, 0, "Song One", "Song One.mp3"},
      {"control characters are blanks", "a.mp3", "\x01Song\x1f", 0, 0, "Song", "Song.mp3"},
      {"cut to nothing", "a.mp3", "X", 18, 0, "", ".mp3"},
      {"extension from the old name", "Track.WAV", "Song", 0, 0, "Song", "Song.WAV"},
      {"no extension", "notes", "Song", 0, 0, "Song", "Song"},
      {"title extension doubles", "a.mp3", "Song.mp3", 0, 0, "Song.mp3", "Song.mp3.mp3"},
      {"cuts after blank trimming", "a.mp3", " 01. Intro ", 4, 0, "Intro", "Intro.mp3"},
      {"separators pass unchanged", "a.mp3", "Song/One", 0, 0, "Song/One", "Song/One.mp3"},
      {"wildcards pass unchanged", "a.mp3", "What?", 0, 0, "What?", "What?.mp3"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // NewBase is the title after blank trimming and cuts, and NewName adds the old file's
    // extension. Control characters count as blanks. Slashes, wildcards and an extension already
    // in the title are passed through here.
    const auto plan = BuildRenamePlan({row.file}, {row.title}, row.left, row.right, false);
    ASSERT_EQ(plan.Entries.size(), 1u);
    EXPECT_EQ(plan.Entries[0].NewBase, row.newBase);
    EXPECT_EQ(plan.Entries[0].NewName, row.newName);
  }
}

TEST(BuildRenamePlan, NumberingPrefix) {
  std::vector<std::string> files, titles;
  for (int i = 0; i < 120; ++i) {
    files.push_back("f" + std::to_string(i) + ".mp3");
    titles.push_back("T");
  }
  // The default width is two digits and widens only once the number needs more. NewBase never
  // holds the prefix.
  const auto plan = BuildRenamePlan(files, titles, 0, 0, true);
  const std::pair<int, const char*> rows[] = {{0, "01 - T.mp3"},   {8, "09 - T.mp3"},
                                              {9, "10 - T.mp3"},   {98, "99 - T.mp3"},
                                              {99, "100 - T.mp3"}, {119, "120 - T.mp3"}};
  for (const auto& [index, name] : rows) {
    SCOPED_TRACE(index);
    EXPECT_EQ(plan.Entries[static_cast<std::size_t>(index)].NewName, name);
    EXPECT_EQ(plan.Entries[static_cast<std::size_t>(index)].NewBase, "T");
  }
  // An empty title still gets the prefix and the extension.
  EXPECT_EQ(BuildRenamePlan({"a.mp3"}, {""}, 0, 0, true).Entries[0].NewName, "01 - .mp3");
}

// The width of the number: fixed, or as wide as the number of files needs, at least two.
TEST(BuildRenamePlan, NumberingWidth) {
  const struct Row {
    const char* name;
    std::int32_t width;
    std::size_t files;
    std::string first, last;
  } rows[] = {
      {"two digits, widened past 99 only", kDefaultNumberWidth, 120, "01 - T.mp3", "120 - T.mp3"},
      {"three digits", 3, 5, "001 - T.mp3", "005 - T.mp3"},
      {"four digits", 4, 12, "0001 - T.mp3", "0012 - T.mp3"},
      {"by the files: up to 99", kNumberWidthByFiles, 99, "01 - T.mp3", "99 - T.mp3"},
      {"by the files: 100", kNumberWidthByFiles, 100, "001 - T.mp3", "100 - T.mp3"},
      {"by the files: 1000", kNumberWidthByFiles, 1000, "0001 - T.mp3", "1000 - T.mp3"},
      {"by the files: one", kNumberWidthByFiles, 1, "01 - T.mp3", "01 - T.mp3"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<std::string> files(row.files, "f.mp3");
    const std::vector<std::string> titles(row.files, "T");
    // The sixth argument is the width: a fixed digit count, the default, or the width the file
    // count needs, with at least two digits.
    const auto plan = BuildRenamePlan(files, titles, 0, 0, true, row.width);
    EXPECT_EQ(plan.Entries.front().NewName, row.first);
    EXPECT_EQ(plan.Entries.back().NewName, row.last);
    EXPECT_EQ(plan.Entries.back().NewBase, "T");
  }
  // The number of files sets the width, not the number of titles.
  EXPECT_EQ(BuildRenamePlan(std::vector<std::string>(100, "f.mp3"), {"T"}, 0, 0, true,
                            kNumberWidthByFiles)
                .Entries[0]
                .NewName,
            "001 - T.mp3");
}

// UTF-8 passes unchanged, line breaks included, with a leading byte-order mark dropped. Bytes that
// are not valid UTF-8 are read as ISO-8859-1, and UTF-16 is recognised by its mark in either byte
// order.
TEST(DecodeTitlesText, Encodings) {
  const struct Row {
    const char* name;
    std::string bytes, text;
  } rows[] = {
      {"utf-8", "Zoë\r\nTwo\n", "Zoë\r\nTwo\n"},
      {"utf-8 with mark", "\xEF\xBB\xBFOne\r\n", "One\r\n"},
      {"latin-1", "Zo\xEB\r\n", "Zoë\r\n"},
      {"utf-16 little-endian", std::string("\xFF\xFEZ\0\xEB\0\n\0", 8), "Zë\n"},
      {"utf-16 big-endian", std::string("\xFE\xFF\0Z\0\xEB", 6), "Zë"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DecodeTitlesText(row.bytes), row.text);
  }
}

}  // namespace
}  // namespace tlm
