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

// ListingTest supplies dir_, startDirectory_, Touch, MakeDir and Canonical, as their use here
// shows.
class DirectoryTextTest : public test::ListingTest {
 protected:
  // The window's view of dir_ with the mask, shown.
  FolderView View(const std::string& mask) const {
    // The view is built on the canonical path, so Directory() can be compared with Canonical()
    // text as it is.
    FolderView view(Canonical());
    view.SetMask(mask);
    // Show triggers the first read; NothingIsReadBeforeTheView shows that nothing is listed before
    // it.
    view.Show();
    return view;
  }
};

// Each row applies its text to a fresh view with the mask "*.mp3". A folder keeps that mask, a
// folder with a wildcard name takes that name as the mask, and a file takes its own name as the
// mask and becomes the selection. For example, root + "/b.wav" gives the mask "b.wav".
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
    auto listing = View("*.mp3");
    ApplyPath(listing, row.text);
    EXPECT_EQ(listing.Directory(), row.directory);
    EXPECT_EQ(listing.Mask(), row.mask);
    EXPECT_EQ(listing.SelectedName(), row.selected);
    // SelectedPath is compared only when a row selects a file, because the other rows expect no
    // selection.
    if (!row.selected.empty()) {
      EXPECT_EQ(listing.SelectedPath(), root + "/" + row.selected);
    }
  }
}

TEST_F(DirectoryTextTest, ApplyPathFailures) {
  Touch("a.mp3");
  auto listing = View("*.mp3");
  // A missing folder, or a file inside one, throws FileSystemError. The lines after it check that
  // the listing and the process's current directory are left as they were.
  EXPECT_THROW(ApplyPath(listing, dir_ / "Nothing/x"), FileSystemError);
  EXPECT_THROW(ApplyPath(listing, dir_ / "Nothing"), FileSystemError);
  EXPECT_EQ(listing.Names(), Names{"a.mp3"});
  EXPECT_EQ(CurrentDirectory(), startDirectory_);

  // The Changes count is taken after the selection, so it measures only what applying the selected
  // file's path does.
  listing.SelectName("a.mp3");
  const auto changes = listing.Changes();
  ApplyPath(listing, listing.SelectedPath());  // the selected file's own path: nothing at all
  EXPECT_EQ(listing.Changes(), changes);
  EXPECT_EQ(listing.SelectedName(), "a.mp3");
}

TEST_F(DirectoryTextTest, NothingIsReadBeforeTheView) {
  Touch("a.mp3");
  FolderView listing(startDirectory_);
  listing.SetMask("*.mp3");
  listing.ChangeDirectory(dir_.Path());
  EXPECT_EQ(listing.Count(), 0u);
  EXPECT_EQ(listing.Directory(), Canonical());
  listing.Show();
  EXPECT_EQ(listing.Count(), 1u);
  EXPECT_EQ(CurrentDirectory(), startDirectory_);
}

// SelectName matches case exactly, so "b.mp3" finds nothing next to "B.mp3". A Refresh drops the
// selection.
TEST_F(DirectoryTextTest, SelectionIsExactAndClearedByReads) {
  for (const char* name : {"a.mp3", "B.mp3"}) Touch(name);
  auto listing = View("*.mp3");
  const auto changes = listing.Changes();
  listing.SelectName("b.mp3");
  EXPECT_EQ(listing.SelectedName(), "");
  listing.SelectName("B.mp3");
  EXPECT_EQ(listing.SelectedName(), "B.mp3");
  EXPECT_EQ(listing.SelectedPath(), Canonical() + "/B.mp3");
  listing.Refresh();
  EXPECT_EQ(listing.SelectedPath(), "");
  // Changes rises by three over the two SelectName calls and the Refresh.
  EXPECT_EQ(listing.Changes() - changes, 3u);
  // Joining onto "/" gives a single slash, not "//".
  EXPECT_EQ(JoinPath("/", "a.mp3"), "/a.mp3");
}

// Judging by the rows, every part of the text that names no existing folder is cut away, but its
// slash is kept. For example, root + "/Nope/Music" becomes root + "//", and "Music/Li" becomes
// "Music/", read relative to root.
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
