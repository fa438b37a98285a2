// Titles made from tag fields by a format.
#include "session/TagTitles.h"

#include <gtest/gtest.h>

namespace tlm {
namespace {

TEST(TagTitles, FormatFillsFieldsAndKeepsTheRest) {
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

}  // namespace
}  // namespace tlm
