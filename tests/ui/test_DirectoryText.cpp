// The directory box's text: taken apart, in its long-name form, and applied to the listing.
#include "ui/DirectoryText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "support/TempDir.h"
#include "unit/ListingFixture.h"

namespace tlm {
namespace {

using Names = std::vector<std::string>;

using DirectoryTextTest = test::ListingTest;

TEST_F(DirectoryTextTest, ApplyPath) {
  Touch("a.mp3");
  Touch("b.wav");
  MakeDir("Live");
  MakeDir("A");
  MakeDir("A/B");
  MakeDir("AB");
  const std::string root = Canonical();
  const struct Row {
    const char* name;
    std::string text;
    std::string directory, mask, selected;
  } rows[] = {
      {"directory", root, root, "*.mp3", ""},
      {"trailing slash", root + "/", root, "*.mp3", ""},
      {"root", "/", "/", "*.mp3", ""},
      {"mask", root + "/*.wav", root, "*.wav", ""},
      {"listed file", root + "/a.mp3", root, "*.mp3", "a.mp3"},
      {"file outside the mask", root + "/b.wav", root, "b.wav", "b.wav"},
      {"relative subfolder", "Live", root + "/Live", "*.mp3", ""},
      {"relative with slash", "Live/", root + "/Live", "*.mp3", ""},
      {"relative with dot", "./Live", root + "/Live", "*.mp3", ""},
      {"one-letter folder then a subfolder", "A/B", root + "/A/B", "*.mp3", ""},
      {"one-letter folder absolute", root + "/A/B", root + "/A/B", "*.mp3", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto listing = Listing("*.mp3");
    ApplyPath(listing, row.text);
    EXPECT_EQ(listing.Directory(), row.directory);
    EXPECT_EQ(listing.Mask(), row.mask);
    EXPECT_EQ(listing.SelectedName(), row.selected);
    if (!row.selected.empty()) {
      EXPECT_EQ(listing.SelectedPath(), root + "/" + row.selected);
    }
  }
}

TEST_F(DirectoryTextTest, ApplyPathFailures) {
  Touch("a.mp3");
  auto listing = Listing("*.mp3");
  EXPECT_THROW(ApplyPath(listing, dir_ / "Nothing/x"), FileSystemError);
  EXPECT_THROW(ApplyPath(listing, dir_ / "Nothing"), FileSystemError);
  EXPECT_EQ(listing.Names(), Names{"a.mp3"});
  EXPECT_EQ(CurrentDirectory(), startDirectory_);

  listing.SelectName("a.mp3");
  int notified = 0;
  listing.OnSelectionChanged = [&] { ++notified; };
  ApplyPath(listing, listing.SelectedPath());  // the selected file's own path: nothing at all
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(listing.SelectedName(), "a.mp3");
}

TEST_F(DirectoryTextTest, LongNameForm) {
  MakeDir("Music");
  const std::string root = dir_.Path();
  const std::pair<std::string, std::string> rows[] = {
      {"/", "/"},
      {root + "/Music", root + "/Music"},
      {root + "/Music/", root + "/Music/"},
      {root + "/Mus", root + "/"},
      {root + "/Nope/Music", root + "//"},
      {"Music", "Music"},
      {"Music/Li", "Music/"},
      {"Music/", "Music/"},
  };
  for (const auto& [text, form] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(LongNameForm(text, root), form);
  }
}

}  // namespace
}  // namespace tlm
