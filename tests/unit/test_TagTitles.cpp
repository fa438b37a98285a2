// Titles made from tag fields by a format.
#include "session/TagTitles.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace tlm {
namespace {

// Track numbers are padded to the digits of the file count: track "3/12" gives "03" with 12 files
// and "003" with 100. Field names match in any case, and a percent sign that opens no known field
// stays as literal text, so "%%title%" gives "%Song".
TEST(TagTitles, FormatFillsFieldsAndKeepsTheRest) {
  // Given in field order title, artist, album, year, track, disc; track and disc carry their
  // totals after the slash.
  const TagValues values{"Song", "Artist", "Album", "1999", "3/12", "2/2"};
  struct Case {
    const char* format;
    std::size_t files;
    const char* title;
  };
  const Case cases[] = {
      {"%track% - %title%", 12, "03 - Song"},
      {"%track% - %title%", 100, "003 - Song"},
      {"%TRACK%. %Artist% - %title% (%year%)", 12, "03. Artist - Song (1999)"},
      {"%disc%-%track% %album%", 12, "2-03 Album"},
      {"100% %title%", 1, "100% Song"},
      {"%bogus% %title%%", 1, "%bogus% Song%"},
      {"%%title%", 1, "%Song"},
      {"", 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatTagTitle(c.format, values, c.files), c.title) << c.format;
}

// A field the format names but the values leave empty blanks the whole title rather than leaving a
// gap; a track that is not a plain number, such as "A1" or "+4", is copied without padding.
TEST(TagTitles, MissingAndOddFields) {
  EXPECT_EQ(FormatTagTitle("%track% - %title%", TagValues{}, 5), "");
  EXPECT_EQ(FormatTagTitle("%title% (%year%)", TagValues{"Song", "", "", "", "", ""}, 5), "");
  TagValues odd;
  odd.Track = "A1";
  odd.Title = "Side";
  EXPECT_EQ(FormatTagTitle("%track% %title%", odd, 5), "A1 Side");
  odd.Track = "+4";
  EXPECT_EQ(FormatTagTitle("%track%", odd, 5), "+4");
}

// Each field runs to the first occurrence of the literal text after it and the last field takes
// the rest, so "A - B - C" gives artist "A" and title "B - C". Fields are trimmed of surrounding
// spaces, and "%track%%title%" still splits "1Song" into "1" and "Song".
TEST(TagTitles, FieldsFromNameSplitsByTheTextBetweenFields) {
  struct Case {
    const char* pattern;
    const char* name;
    std::optional<TagValues> fields;  // Title, Artist, Album, Year, Track, Disc
  };
  const Case cases[] = {
      {"%artist% - %title%", "A - B", TagValues{"B", "A", "", "", "", ""}},
      {"%artist% - %title%", "A - B - C", TagValues{"B - C", "A", "", "", "", ""}},
      {"%Track%. %title% (%year%)", "07. Song (1999)", TagValues{"Song", "", "", "1999", "07", ""}},
      {"%disc%-%track% %album%: %title%", "2-03 Al: Bum: T",
       TagValues{"Bum: T", "", "Al", "", "03", "2"}},
      {"[%artist%]%title%", "[A]B", TagValues{"B", "A", "", "", "", ""}},
      {"%track%%title%", "1Song", TagValues{"Song", "", "", "", "1", ""}},
      {"%artist%-%title%", " A - B ", TagValues{"B", "A", "", "", "", ""}},
      {"100% %title%", "100% Song", TagValues{"Song", "", "", "", "", ""}},
      {"%bogus% - %title%", "%bogus% - Song", TagValues{"Song", "", "", "", "", ""}},
      // No match: the text is missing, a field would be empty, the closing text is missing.
      {"%artist% - %title%", "A-B", std::nullopt},
      {"%artist% - %title%", " - B", std::nullopt},
      {"%artist% - %title%", "A - ", std::nullopt},
      {"%artist% - %title%", "A -  ", std::nullopt},
      {"[%artist%]%title%", "A]B", std::nullopt},
      {"%title% (%year%)", "Song (1999", std::nullopt},
      {"%title% (%year%)", "Song", std::nullopt},
      {"%title%", "", std::nullopt},
      // A pattern without fields splits no name.
      {"Song", "Song", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto fields = FieldsFromName(c.pattern, c.name);
    ASSERT_EQ(fields.has_value(), c.fields.has_value()) << c.pattern << " / " << c.name;
    if (!fields) continue;
    // Both sides are bound in declaration order and compared as tuples, so a failure prints all
    // six fields at once.
    const auto& [title, artist, album, year, track, disc] = *fields;
    const auto& [eTitle, eArtist, eAlbum, eYear, eTrack, eDisc] = *c.fields;
    EXPECT_EQ(std::tie(title, artist, album, year, track, disc),
              std::tie(eTitle, eArtist, eAlbum, eYear, eTrack, eDisc))
        << c.pattern << " / " << c.name;
  }
  EXPECT_TRUE(NamesAField("x %TITLE% y"));
  EXPECT_FALSE(NamesAField("100% sure %nothing%"));
}

// The extension taken off is the old name's: entry 2's old name "c" has none, so "03 C - D.x"
// keeps ".x" and its title is "D.x". A new name the pattern does not split still gets an entry
// with empty fields, so the result lines up with the plan.
TEST(TagTitles, FieldsFromNamesTakeTheNewNameWithoutExtension) {
  RenamePlan plan;
  plan.Entries = {{0, "a.mp3", "A - B", "01 A - B.mp3"},
                  {1, "b.flac", "No dash", "02 No dash.flac"},
                  {2, "c", "C - D.x", "03 C - D.x"}};
  const auto fields = FieldsFromNames("%track% %artist% - %title%", plan);
  ASSERT_EQ(fields.size(), 3U);
  EXPECT_EQ(std::tie(fields[0].Track, fields[0].Artist, fields[0].Title), std::tie("01", "A", "B"));
  EXPECT_TRUE(fields[1].Title.empty() && fields[1].Track.empty());
  EXPECT_EQ(fields[2].Title, "D.x");
  EXPECT_TRUE(NameMatches("%track% %artist% - %title%", plan.Entries[0]));
  EXPECT_FALSE(NameMatches("%track% %artist% - %title%", plan.Entries[1]));
}

}  // namespace
}  // namespace tlm

namespace tlm {
namespace {

// A CUE sheet's performers go into the lines where the pattern of fields from names takes an
// artist and splits the line back into the same two; elsewhere the titles stay.
TEST(TagTitles, CueSheetPerformersWhereThePatternTakesAnArtist) {
  // Performers go to lines by index. The third line stays "Three" under "%artist% - %title%"
  // because "A - B - Three" would split back with artist "A", but under "%title% (%artist%)" it
  // becomes "Three (A - B)"; an empty performer leaves its line alone.
  TitleSource cue;
  cue.Kind = TitleSourceKind::CueSheet;
  cue.Text = "One\nTwo\nThree\n";
  cue.Performers = {"Band", "", "A - B"};
  EXPECT_EQ(TitlesWithPerformers("%artist% - %title%", cue), "Band - One\nTwo\nThree\n");
  EXPECT_EQ(TitlesWithPerformers("%title% (%artist%)", cue), "One (Band)\nTwo\nThree (A - B)\n");
  EXPECT_EQ(TitlesWithPerformers("%title%", cue), cue.Text);
  EXPECT_EQ(TitlesWithPerformers("", cue), cue.Text);
  // The same lines and performers as a playlist: only a CUE sheet's performers are used.
  TitleSource playlist = cue;
  playlist.Kind = TitleSourceKind::Playlist;
  EXPECT_EQ(TitlesWithPerformers("%artist% - %title%", playlist), cue.Text);
}

}  // namespace
}  // namespace tlm
