// Directory listing: filtering, order, masks, paths, selection and failures.
#include "core/DirectoryListing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/Collation.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"
#include "unit/ListingFixture.h"

namespace tlm {
namespace {

using Names = std::vector<std::string>;

class DirectoryListingTest : public test::ListingTest {
 protected:
  // Dates the folder's last change years back, as for a folder nobody has touched lately.
  void Settle() const {
    const timespec times[2] = {{0, UTIME_OMIT}, {1'600'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir_.Path().c_str(), times, 0), 0);
  }
};

TEST_F(DirectoryListingTest, ListsOnlyVisibleRegularFilesInOrder) {
  for (const char* name : {"b.mp3", "A.mp3", "C.MP3", "Track 10.mp3", "Track 2.mp3", "a.mp3",
                           ".hidden.mp3", "x.wav", "readonly.mp3"})
    Touch(name);
  ::chmod((dir_ / "readonly.mp3").c_str(), 0444);
  MakeDir("folder.mp3");
  ASSERT_EQ(::symlink("b.mp3", (dir_ / "link.mp3").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere.mp3", (dir_ / "dangling.mp3").c_str()), 0);
  ::mkfifo((dir_ / "pipe.mp3").c_str(), 0600);

  EXPECT_EQ(Listing("*.mp3").Names(), (Names{"A.mp3", "a.mp3", "b.mp3", "C.MP3", "link.mp3",
                                             "readonly.mp3", "Track 2.mp3", "Track 10.mp3"}));
  // The files another mask could list: the same kinds of entry, whatever the mask.
  for (const char* mask : {"*.mp3", "*.ogg"}) {
    SCOPED_TRACE(mask);
    EXPECT_EQ(Listing(mask).Current().FileCount(), 9u);
    EXPECT_EQ(ReadFolder(dir_.Path(), mask, {false, false}).FileCount(), 9u);
  }
}

TEST_F(DirectoryListingTest, Masks) {
  for (const char* name : {"a.mp3", "b.MP3", "c.wav", " d.wav", "e.ogg", "f;g.mp3"}) Touch(name);
  const struct Row {
    const char* mask;
    Names names;
  } rows[] = {
      {"*.mp3", {"a.mp3", "b.MP3", "f;g.mp3"}},
      {"*.mp3;*.MP3", {"a.mp3", "a.mp3", "b.MP3", "b.MP3", "f;g.mp3", "f;g.mp3"}},
      {"*.wav; *.wav", {" d.wav", " d.wav", "c.wav"}},
      {"*.wav;*.ogg", {" d.wav", "c.wav", "e.ogg"}},
      {"?.mp3", {"a.mp3", "b.MP3"}},
      {"*.*", {" d.wav", "a.mp3", "b.MP3", "c.wav", "e.ogg", "f;g.mp3"}},
      {"", {}},
      {";", {}},
      {"*.flac", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mask);
    auto names = Listing(row.mask).Names();
    EXPECT_EQ(names, row.names);
  }
  // A folder unchanged since its read gets the same names when only the mask changes.
  Settle();
  DirectoryListing settled = Listing("*.mp3");
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("after a mask change: ") + row.mask);
    settled.SetMask(row.mask);
    EXPECT_EQ(settled.Names(), row.names);
  }
}

TEST_F(DirectoryListingTest, MaskChangesSeeWhatChangedInTheFolder) {
  for (const char* name : {"a.mp3", "b.wav"}) Touch(name);
  Settle();
  auto listing = Listing("*.mp3");
  const auto reads = listing.ReadCount();
  listing.SetMask("*.mp3;");  // the same names: nothing new to tell
  EXPECT_EQ(listing.ReadCount(), reads);

  Touch("c.mp3");
  listing.SetMask("*.*");
  EXPECT_EQ(listing.Names(), (Names{"a.mp3", "b.wav", "c.mp3"}));

  // A change that puts the modification time back still shows in the change time (a clock
  // tick later).
  Settle();
  listing.Refresh();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::filesystem::rename(dir_ / "c.mp3", dir_ / "d.wav");
  Settle();
  listing.SetMask("*.wav");
  EXPECT_EQ(listing.Names(), (Names{"b.wav", "d.wav"}));

  // A link's file becomes a folder while the listed folder stays as it was.
  test::TempDir elsewhere;
  elsewhere.Write("target", std::string("x"));
  ASSERT_EQ(::symlink((elsewhere / "target").c_str(), (dir_ / "link.mp3").c_str()), 0);
  Settle();
  listing.SetMask("*.mp3");
  EXPECT_EQ(listing.Names(), (Names{"a.mp3", "link.mp3"}));
  std::filesystem::remove(elsewhere / "target");
  std::filesystem::create_directory(elsewhere / "target");
  listing.SetMask("*.MP3");
  EXPECT_EQ(listing.Names(), Names{"a.mp3"});
}

TEST_F(DirectoryListingTest, RawByteNamesAreKept) {
  const std::string bad = std::string("bad\xff\xfe") + ".mp3";
  Touch(bad);
  Touch("ok.mp3");
  const auto listing = Listing("*.mp3");
  ASSERT_EQ(listing.Count(), 2u);
  EXPECT_TRUE(listing.Names()[0] == bad || listing.Names()[1] == bad);
}

TEST_F(DirectoryListingTest, SameMaskDoesNotReread) {
  Touch("a.mp3");
  auto listing = Listing("*.mp3");
  Touch("b.mp3");
  listing.SetMask("*.mp3");
  EXPECT_EQ(listing.Count(), 1u);
  listing.SetMask("*.MP3");  // differs in case: read again
  EXPECT_EQ(listing.Count(), 2u);
  Touch("c.mp3");
  listing.ChangeDirectory(Canonical());  // same directory: no read
  EXPECT_EQ(listing.Count(), 2u);
  listing.Refresh();
  EXPECT_EQ(listing.Count(), 3u);
}

TEST_F(DirectoryListingTest, FailuresKeepTheListing) {
  Touch("a.mp3");
  auto listing = Listing("*.mp3");
  const struct Row {
    const char* name;
    std::string path;
    int code;
    const char* message;
  } rows[] = {
      {"missing", dir_ / "nothing", 2, "File not found"},
      {"a file", dir_ / "a.mp3", 3, "Invalid filename"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      listing.ChangeDirectory(row.path);
      ADD_FAILURE() << "no error";
    } catch (const FileSystemError& e) {
      EXPECT_EQ(e.Code(), row.code);
      EXPECT_STREQ(e.what(), row.message);
    }
    EXPECT_EQ(listing.Directory(), Canonical());
    EXPECT_EQ(listing.Names(), Names{"a.mp3"});
    EXPECT_EQ(CurrentDirectory(), startDirectory_);
  }
}

TEST_F(DirectoryListingTest, UnreadableDirectory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  MakeDir("locked");
  ::chmod((dir_ / "locked").c_str(), 0);
  auto listing = Listing("*.mp3");
  try {
    listing.ChangeDirectory(dir_ / "locked");
    ADD_FAILURE() << "no error";
  } catch (const FileSystemError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
}

TEST_F(DirectoryListingTest, VanishedDirectoryKeepsOldNames) {
  MakeDir("sub");
  dir_.Write("sub/a.mp3", std::string("x"));
  DirectoryListing listing(Canonical() + "/sub", "*.mp3");
  listing.Refresh();
  std::filesystem::rename(dir_ / "sub", dir_ / "moved");
  EXPECT_THROW(listing.Refresh(), FileSystemError);
  EXPECT_THROW(listing.SetMask("*.*"), FileSystemError);
  EXPECT_EQ(listing.Mask(), "*.mp3");
  EXPECT_EQ(listing.Names(), Names{"a.mp3"});
}

// A read is a value: later changes of the folder or of the cache's mask leave it as it was.
TEST_F(DirectoryListingTest, ReadFolderGivesAValue) {
  for (const char* name : {"b.mp3", "a.mp3", ".c.mp3", "d.wav"}) Touch(name);
  for (const char* name : {"Sub", ".hidden", "a"}) MakeDir(name);
  ASSERT_EQ(::symlink("Sub", (dir_ / "Link").c_str()), 0);
  const struct Row {
    const char* name;
    ListingOptions options;
    Names subfolders;
    bool otherEntriesKept;
  } rows[] = {
      {"everything kept", {}, {}, true},
      {"lean", {false, false}, {}, false},
      {"with subfolders", {true, true}, {"Sub", "a"}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const FolderListing listing = ReadFolder(Canonical(), "*.mp3", row.options);
    EXPECT_EQ(listing.Directory(), Canonical());
    EXPECT_EQ(listing.Mask(), "*.mp3");
    EXPECT_EQ(listing.Names(), (Names{"a.mp3", "b.mp3"}));
    EXPECT_EQ(listing.NameView(1), "b.mp3");
    Names subfolders = listing.Subfolders();
    std::sort(subfolders.begin(), subfolders.end());
    EXPECT_EQ(subfolders, row.subfolders);
    EXPECT_TRUE(listing.EntryNames().Contains("a.mp3"));
    EXPECT_EQ(listing.EntryNames().Contains("d.wav"), row.otherEntriesKept);
    EXPECT_EQ(listing.EntryNames().Contains("Sub"), row.otherEntriesKept);
  }

  Settle();
  DirectoryListing cache(Canonical(), "*.mp3");
  cache.Refresh();
  const FolderListing before = cache.Current();
  cache.SetMask("*.*");  // listed again from the last read
  Touch("e.mp3");
  EXPECT_EQ(before.Names(), (Names{"a.mp3", "b.mp3"}));
  EXPECT_EQ(before.Mask(), "*.mp3");
  EXPECT_EQ(cache.Names(), (Names{"a.mp3", "b.mp3", "d.wav"}));
  EXPECT_EQ(ReadFolder(Canonical(), "*.mp3").Count(), 3u);
  EXPECT_THROW(ReadFolder(Canonical() + "/nothing", "*.mp3"), FileSystemError);
}

TEST(Collation, NumericAndCaseInsensitive) {
  const Collation root("");
  EXPECT_TRUE(root.Less("Track 2.mp3", "Track 10.mp3"));
  EXPECT_TRUE(root.Less("a.mp3", "B.mp3"));
  EXPECT_TRUE(root.Less("B.mp3", "c.mp3"));
  EXPECT_TRUE(root.Less("Zoë.mp3", "zz.mp3"));
  EXPECT_EQ(root.IcuSortKey("ABC"), root.IcuSortKey("abc"));
  EXPECT_TRUE(root.Less("ABC", "abc"));  // equal keys: bytes decide
}

// The ASCII short path must order every batch exactly as the collator does.
TEST(Collation, AsciiPathAgreesWithTheCollator) {
  std::vector<std::string> names;
  const char* const pieces[] = {"a", "B",  "0", "07",     "7", "10", " ",  "-",  "_",
                                ".", "x1", "~", "Track ", "(", "Z9", "00", "\t", "'"};
  for (const char* a : pieces)
    for (const char* b : pieces)
      for (const char* c : {"", "1", "a", ".mp3"}) names.push_back(std::string(a) + b + c);
  const std::vector<std::string_view> views(names.begin(), names.end());
  for (const char* locale : {"", "en_US", "de_DE", "da_DK", "cs_CZ"}) {
    SCOPED_TRACE(locale);
    const Collation collation(locale);
    const SortKeyBatch keys = collation.SortKeys(views);
    for (std::size_t i = 0; i < views.size(); i += 7) {
      for (std::size_t j = 0; j < views.size(); j += 3) {
        const int fast = keys.Key(i).compare(keys.Key(j));
        const int icu = collation.IcuSortKey(views[i]).compare(collation.IcuSortKey(views[j]));
        ASSERT_EQ(fast < 0, icu < 0) << views[i] << " vs " << views[j];
        ASSERT_EQ(fast == 0, icu == 0) << views[i] << " vs " << views[j];
      }
    }
  }
  EXPECT_TRUE(Collation("").HasAsciiPath());
  EXPECT_FALSE(Collation("da_DK").HasAsciiPath());  // "aa" sorts as one letter there
}

// The Latin path (ASCII and Latin-1 letters with one accent) must order every batch exactly as
// the collator does, and a batch with any other character goes to the collator.
TEST(Collation, LatinPathAgreesWithTheCollator) {
  const std::u32string ownLetters =
      U"\u00C6\u00D0\u00D7\u00D8\u00DE\u00DF\u00E6\u00F0\u00F7\u00F8\u00FE";
  const auto utf8 = [](char32_t c) {
    return std::string{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  };
  std::vector<std::string> pieces = {"a", "B", "e", "7",  "07",   "10",
                                     " ", "-", ".", "\t", "\x01", "y"};
  for (char32_t letter = 0xC0; letter <= 0xFF; ++letter)
    if (ownLetters.find(letter) == std::u32string::npos) pieces.push_back(utf8(letter));
  std::vector<std::string> names;
  for (const auto& a : pieces)
    for (const auto& b : pieces)
      for (const char* c : {"", "e", "\xC3\xA9", "1", ".mp3"}) names.push_back(a + b + c);
  const std::vector<std::string_view> views(names.begin(), names.end());
  for (const char* locale : {"", "en_US", "sv_SE"}) {
    SCOPED_TRACE(locale);
    const Collation collation(locale);
    std::vector<std::string> icuKeys;
    for (const auto name : views) icuKeys.push_back(collation.IcuSortKey(name));
    const SortKeyBatch keys = collation.SortKeys(views);
    EXPECT_EQ(keys.Key(0) != icuKeys[0], collation.HasLatinPath());
    for (std::size_t i = 0; i < views.size(); i += 11) {
      for (std::size_t j = 0; j < views.size(); j += 7) {
        const int fast = keys.Key(i).compare(keys.Key(j));
        const int icu = icuKeys[i].compare(icuKeys[j]);
        ASSERT_EQ(fast < 0, icu < 0) << views[i] << " vs " << views[j];
        ASSERT_EQ(fast == 0, icu == 0) << views[i] << " vs " << views[j];
      }
    }
  }
  EXPECT_TRUE(Collation("").HasLatinPath());
  EXPECT_FALSE(Collation("sv_SE").HasLatinPath());  // "\xC3\xA5" is a letter of its own there

  // A batch that holds any other character (a letter of its own, a sign, a letter beyond
  // Latin-1, a stray byte) goes to the collator.
  const Collation root("");
  std::vector<std::string> others = {"\xC5\x93", "\xE9", "\xC3"};
  for (const char32_t letter : ownLetters) others.push_back(utf8(letter));
  for (const auto& odd : others) {
    SCOPED_TRACE(odd);
    const std::vector<std::string> batch = {"\xC3\xA9t\xC3\xA9.mp3", "b" + odd + ".mp3"};
    const std::vector<std::string_view> batchViews(batch.begin(), batch.end());
    const SortKeyBatch keys = root.SortKeys(batchViews);
    for (std::size_t i = 0; i < batch.size(); ++i)
      EXPECT_EQ(keys.Key(i), root.IcuSortKey(batchViews[i]));
  }
}

// A name the short path cannot key (a digit run over 200 digits) sends the whole batch to the
// collator, so that no two kinds of keys meet in one sort.
TEST(Collation, BatchWithALongDigitRunIsKeyedByTheCollator) {
  const Collation root("");
  const std::string longRun = "a" + std::string(201, '7') + ".mp3";
  const std::string zeros = "a" + std::string(250, '0') + "7.mp3";  // leading zeros do not count
  for (const auto& batch : {std::vector<std::string>{"b.mp3", longRun, "a7.mp3"},
                            std::vector<std::string>{"b.mp3", zeros, "a7.mp3"}}) {
    SCOPED_TRACE(batch[1].size());
    const std::vector<std::string_view> views(batch.begin(), batch.end());
    const SortKeyBatch keys = root.SortKeys(views);
    const bool icu = batch[1] == longRun;
    for (std::size_t i = 0; i < views.size(); ++i)
      EXPECT_EQ(keys.Key(i) == root.IcuSortKey(views[i]), icu) << views[i];
  }
}

}  // namespace
}  // namespace tlm
