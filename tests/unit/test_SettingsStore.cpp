// Tests of the settings file: its format, loading failures, the atomic write and the restore.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "app/SettingsStore.h"
#include "app/WindowSettings.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Lines joined and ended by CR LF.
std::string Lines(std::initializer_list<std::string_view> lines) {
  // Every line, the last included, ends with CR LF, which is how the expected files below are
  // spelled.
  std::string out;
  for (std::string_view line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Returns the raw bytes as text, with no line-end conversion, so CR LF can be checked exactly.
std::string ReadText(const std::string& path) {
  const auto bytes = TempDir::Read(path);
  return std::string(bytes.begin(), bytes.end());
}

// Sorted names of the folder's entries; the tests use it to show no temporary file is left beside
// the settings file.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The 1024 and 768 show up in suffixed element names such as NormPos_1024x768_, and the 96 as
// PixelsPerInch.
constexpr ScreenInfo kScreen{1024, 768, 96};

WindowSettings SampleWindow() {
  WindowSettings w;
  w.Placement = MakePlacement(WindowState::Normal, {112, 84, 912, 683});
  w.Screen = kScreen;
  w.DirectoryText = "/home/ann/Music";
  w.MaskText = "*.mp3";
  return w;
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  // A store loaded from a file holding the given bytes.
  SettingsStore Loaded(const std::string& bytes) {
    // Load runs in the caller's context, so a SettingsError thrown on a broken file reaches the
    // test.
    SettingsStore store(dir_.Write("tlm.xml", bytes));
    store.Load();
    return store;
  }
  std::string Path() const { return dir_ / "tlm.xml"; }

  TempDir dir_;
};

// A settings file far beyond any real one is refused before it is read.
TEST_F(SettingsStoreTest, OversizedFileIsRefused) {
  // The blanks alone reach kMaxSettingsBytes, so the element tags push the file past the limit.
  const std::string big =
      "<Configuration>" + std::string(kMaxSettingsBytes, ' ') + "</Configuration>";
  try {
    Loaded(big);
    ADD_FAILURE() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_NE(std::string(e.what()).find("larger than 1 MiB"), std::string::npos) << e.what();
  }
  // Refusal must not alter the file on disk.
  EXPECT_EQ(ReadText(Path()), big);
}

TEST_F(SettingsStoreTest, FirstRunWritesTheWholeLayout) {
  // No file exists yet, so Load starts from an empty document and Flush writes the whole layout.
  SettingsStore store(Path());
  store.Load();
  WindowSettings w = SampleWindow();
  w.MaskText = "";
  SaveWindowSettings(store, w);
  store.Flush();
  // Placement values are written twice, once under a name suffixed with the screen size and once
  // plain; the empty mask becomes an empty-element tag and the indentation is two spaces per
  // level.
  EXPECT_EQ(ReadText(Path()),
            Lines({R"(<?xml version="1.0" encoding="UTF-8"?>)",
                   "<Configuration>",
                   "  <frmMain>",
                   "    <FormVersion>0</FormVersion>",
                   "    <ShowCmd>1</ShowCmd>",
                   "    <Flags>0</Flags>",
                   "    <PixelsPerInch>96</PixelsPerInch>",
                   "    <MinMaxPos_1024x768_>-1,-1,-1,-1</MinMaxPos_1024x768_>",
                   "    <MinMaxPos>-1,-1,-1,-1</MinMaxPos>",
                   "    <NormPos_1024x768_>112,84,912,683</NormPos_1024x768_>",
                   "    <NormPos>112,84,912,683</NormPos>",
                   "    <JvDirectoryEdit1_Text>/home/ann/Music</JvDirectoryEdit1_Text>",
                   "    <Edit1_Text/>",
                   "    <CleanTrackList>0</CleanTrackList>",
                   "    <WriteID3v2>0</WriteID3v2>",
                   "    <WriteTrackNumbers>0</WriteTrackNumbers>",
                   "    <NumberingWidth>2</NumberingWidth>",
                   "    <FieldsFromNames/>",
                   "  </frmMain>",
                   "</Configuration>"}));
  // Only the settings file remains, so any temporary used while writing is gone.
  EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{"tlm.xml"});
}

TEST_F(SettingsStoreTest, ValuesSurviveAWriteAndARead) {
  const struct {
    const char* name;
    std::string value;
    std::string inFile;  // how the element's line reads in the file
    std::string readBack;
  } rows[] = {
      {"ampersand as a reference", "Tom & Jerry", "<V>Tom &amp; Jerry</V>", "Tom & Jerry"},
      {"entity-like text kept apart", "&quot;&#65;", "<V>&amp;quot;&amp;#65;</V>", "&quot;&#65;"},
      {"less-than escaped", "a<b</V>", "<V>a&lt;b&lt;/V&gt;</V>", "a<b</V>"},
      {"literal &lt; kept apart", "x&lt;y&amp;", "<V>x&amp;lt;y&amp;amp;</V>", "x&lt;y&amp;"},
      {"greater-than escaped", "a>b]]>", "<V>a&gt;b]]&gt;</V>", "a>b]]>"},
      {"quotes raw in a text", "it's \"x\"", "<V>it's \"x\"</V>", "it's \"x\""},
      {"empty as empty-element tag", "", "<V/>", ""},
      {"trailing blanks kept", "dir  ", "<V>dir  </V>", "dir  "},
      {"leading blanks as references", " \t\r\ndir", "<V>&#x20;&#x9;&#xD;&#xA;dir</V>",
       " \t\r\ndir"},
      {"UTF-8 bytes raw", "M\xC3\xBCsik \xE2\x80\x94 \xF0\x9F\x8E\xB5",
       "<V>M\xC3\xBCsik \xE2\x80\x94 \xF0\x9F\x8E\xB5</V>",
       "M\xC3\xBCsik \xE2\x80\x94 \xF0\x9F\x8E\xB5"},
      {"stray bytes as references", "a\xFF\x80z\xC3", "<V>a&#xFF;&#x80;z&#xC3;</V>",
       "a\xFF\x80z\xC3"},
      {"control characters as references", std::string("a\0\x01\x7F", 4),
       "<V>a&#x0;&#x1;&#x7F;</V>", std::string("a\0\x01\x7F", 4)},
      {"line breaks inside", "a\r\nb\n", "<V>a&#xD;&#xA;b&#xA;</V>", "a\r\nb\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SettingsStore store(Path());
    store.Load();
    // A backslash separates the section from the element name.
    store.WriteString("frmMain\\V", row.value);
    store.Flush();
    // The element sits four spaces in, under frmMain, on its own CR LF line.
    EXPECT_NE(ReadText(Path()).find("    " + row.inFile + "\r\n"), std::string::npos);
    SettingsStore again(Path());
    again.Load();
    EXPECT_EQ(again.ReadString("frmMain\\V", "default"), row.readBack);
    // Each row starts from no file, so the next Load begins empty.
    fs::remove(Path());
  }
}

// The file is XML that other readers take as it is meant: xmllint accepts it and reads the
// folder's name back as the same UTF-8 text.
TEST_F(SettingsStoreTest, FileIsWellFormedXml) {
  const struct {
    const char* name;
    std::string folder;
  } rows[] = {
      {"ampersand, dash and umlaut", "/music/Rock & Roll \xE2\x80\x94 \xC3\x9C"},
      {"markup characters", "/music/<a> \"b\" 'c' ]]>"},
      {"leading blank", " /music"},
      {"a name that is not UTF-8", "/music/caf\xE9"},
  };
  // Checks through the shell whether xmllint is on the path; without it only the round trip below
  // is tested.
  const bool xmllint = std::system("command -v xmllint >/dev/null 2>&1") == 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SettingsStore store(Path());
    store.Load();
    store.WriteString("frmMain\\JvDirectoryEdit1_Text", row.folder);
    store.Flush();
    const std::string text = ReadText(Path());
    // The declaration always states UTF-8, whatever the folder's bytes.
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    SettingsStore again(Path());
    again.Load();
    EXPECT_EQ(again.ReadString("frmMain\\JvDirectoryEdit1_Text", ""), row.folder);
    if (xmllint) {
      // With --noout, xmllint only parses, so a zero exit status means the file is well-formed.
      EXPECT_EQ(std::system(("xmllint --noout '" + Path() + "'").c_str()), 0) << text;
      // A byte that is not UTF-8 reads elsewhere as the character of its value.
      const std::string expected = row.folder.ends_with("\xE9") ? "/music/caf\xC3\xA9" : row.folder;
      const std::string read = dir_ / "read.txt";
      // The XPath string() result goes to a file so it can be compared byte for byte.
      ASSERT_EQ(std::system(("xmllint --xpath 'string(//JvDirectoryEdit1_Text)' '" + Path() +
                             "' >'" + read + "'")
                                .c_str()),
                0);
      EXPECT_EQ(ReadText(read), expected + "\n");  // xmllint ends the text with a line break
    }
    fs::remove(Path());
  }
  // Skipped only after all rows, so the round-trip checks have already run and counted.
  if (!xmllint) GTEST_SKIP() << "xmllint is not installed; only the round trip was checked";
}

// Files written the old way, "&" raw under an ISO-8859-1 declaration, read as they did.
TEST_F(SettingsStoreTest, OldFilesStillRead) {
  const struct {
    const char* name;
    std::string inFile;
    std::string value;
  } rows[] = {
      {"raw ampersand", "Rock & Roll", "Rock & Roll"},
      {"ampersand before a word", "a &b; &", "a &b; &"},
      {"raw greater-than", "a>b", "a>b"},
      {"UTF-8 bytes under the old declaration", "M\xC3\xBCsik", "M\xC3\xBCsik"},
      {"references read", "&lt;&gt;&amp;&quot;&apos;&#65;&#x263A;", "<>&\"'A\xE2\x98\xBA"},
      {"broken references kept", "&#xD800; &#x110000; &#; &#12a;",
       "&#xD800; &#x110000; &#; &#12a;"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const SettingsStore store = Loaded(
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration>\r\n  "
        "<frmMain>\r\n    <V>" +
        row.inFile + "</V>\r\n  </frmMain>\r\n</Configuration>\r\n");
    EXPECT_EQ(store.ReadString("frmMain\\V", ""), row.value);
  }
}

TEST_F(SettingsStoreTest, UnknownContentIsKeptInOrder) {
  // The comment, both attribute quoting styles, the unknown section and the unknown element must
  // all come back unchanged and in place.
  const std::string file = Lines({
      R"(<?xml version="1.0" encoding="iso-8859-1"?>)",
      "<!-- kept -->",
      R"(<Configuration a="1" b='x"y'>)",
      "  <frmOther>",
      "    <Left>5</Left>",
      "  </frmOther>",
      "  <frmMain>",
      "    <Zed>1</Zed>",
      "    <ShowCmd>3</ShowCmd>",
      "  </frmMain>",
      "</Configuration>",
  });
  SettingsStore store = Loaded(file);
  // An existing element is changed where it stands; a new one is appended at the end of its
  // section.
  store.WriteInteger("frmMain\\ShowCmd", 1);
  store.WriteString("frmMain\\Edit1_Text", "*.ogg");
  store.Flush();
  // Only the declaration's encoding changes, from iso-8859-1 to UTF-8.
  EXPECT_EQ(ReadText(Path()), Lines({
                                  R"(<?xml version="1.0" encoding="UTF-8"?>)",
                                  "<!-- kept -->",
                                  R"(<Configuration a="1" b='x"y'>)",
                                  "  <frmOther>",
                                  "    <Left>5</Left>",
                                  "  </frmOther>",
                                  "  <frmMain>",
                                  "    <Zed>1</Zed>",
                                  "    <ShowCmd>1</ShowCmd>",
                                  "    <Edit1_Text>*.ogg</Edit1_Text>",
                                  "  </frmMain>",
                                  "</Configuration>",
                              }));
}

TEST_F(SettingsStoreTest, TolerantReading) {
  const struct {
    const char* name;
    std::string file;
    std::string written;  // the file after Load and Flush
  } rows[] = {
      {"empty file", "", Lines({R"(<?xml version="1.0" encoding="UTF-8"?>)", "<Configuration/>"})},
      {"blanks only", " \r\n\t\n",
       Lines({R"(<?xml version="1.0" encoding="UTF-8"?>)", "<Configuration/>"})},
      {"no declaration, LF ends, end tags in other case",
       "<Configuration>\n<A>1</a>\n</CONFIGURATION>\n",
       Lines({R"(<?xml version="1.0" encoding="UTF-8"?>)", "<Configuration>", "  <A>1</A>",
              "</Configuration>"})},
      {"declaration claims another encoding",
       "<?xml version='1.0' encoding='iso-8859-1' standalone='yes'?><Configuration/>",
       Lines({R"(<?xml version='1.0' encoding="UTF-8" standalone='yes'?>)", "<Configuration/>"})},
      {"a comment before the root gets the declaration before it", "<!--c--><Configuration/>",
       Lines({R"(<?xml version="1.0" encoding="UTF-8"?>)", "<!--c-->", "<Configuration/>"})},
      {"a declaration after a comment moves first",
       "<!--c--><?xml version='1.0' encoding='iso-8859-1'?><Configuration/>",
       Lines({R"(<?xml version='1.0' encoding="UTF-8"?>)", "<!--c-->", "<Configuration/>"})},
      {"comments inside elements and after the root dropped",
       "<Configuration><!-- x --><A><!--y-->v</A></Configuration><!--z-->\r\n",
       Lines({R"(<?xml version="1.0" encoding="UTF-8"?>)", "<Configuration>", "  <A>v</A>",
              "</Configuration>"})},
      {"explicit empty element", "<Configuration><A></A><B>  </B></Configuration>",
       Lines({R"(<?xml version="1.0" encoding="UTF-8"?>)", "<Configuration>", "  <A/>", "  <B/>",
              "</Configuration>"})},
      {"document type kept", "<!DOCTYPE Configuration [<!ENTITY a 'b'>]>\n<Configuration/>",
       Lines({R"(<?xml version="1.0" encoding="UTF-8"?>)",
              "<!DOCTYPE Configuration [<!ENTITY a 'b'>]>", "<Configuration/>"})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SettingsStore store = Loaded(row.file);
    store.Flush();
    EXPECT_EQ(ReadText(Path()), row.written);
  }
}

TEST_F(SettingsStoreTest, ForeignRootKeepsItsNameAndGetsAConfigurationChild) {
  // Values under a root other than Configuration are not read as settings.
  SettingsStore store = Loaded("<Settings><frmMain><ShowCmd>3</ShowCmd></frmMain></Settings>");
  EXPECT_FALSE(store.ValueStored("frmMain\\ShowCmd"));
  store.WriteInteger("frmMain\\ShowCmd", 1);
  EXPECT_EQ(store.ReadInteger("frmMain\\ShowCmd", 0), 1);
  // The write goes into a new Configuration element placed inside the foreign root, which keeps
  // its own name and content.
  store.Flush();
  EXPECT_EQ(
      ReadText(Path()),
      Lines({R"(<?xml version="1.0" encoding="UTF-8"?>)", "<Settings>", "  <frmMain>",
             "    <ShowCmd>3</ShowCmd>", "  </frmMain>", "  <Configuration>", "    <frmMain>",
             "      <ShowCmd>1</ShowCmd>", "    </frmMain>", "  </Configuration>", "</Settings>"}));
}

TEST_F(SettingsStoreTest, PathsAndNames) {
  SettingsStore store(Path());
  store.Load();
  // Leading and doubled backslashes are dropped and parentheses become underscores, so this key
  // and "frmMain\\Pos(800x600)" name the same element, Pos_800x600_.
  store.WriteString("\\frmMain\\\\Pos(800x600)", "x");
  EXPECT_TRUE(store.ValueStored("frmMain\\Pos_800x600_"));
  EXPECT_EQ(store.ReadString("frmMain\\Pos(800x600)", ""), "x");
  store.WriteString(
      "a\xC3\xA9"
      "b",
      "y");  // one character, one "_"
  // The two-byte character é maps to a single underscore.
  EXPECT_TRUE(store.ValueStored("a_b"));
  // A space or a tab in a name cannot be mapped and throws.
  EXPECT_THROW(store.WriteString("frmMain\\Show Cmd", "1"), SettingsError);
  EXPECT_THROW((void)store.ValueStored("a\tb"), SettingsError);
  EXPECT_EQ(store.ReadString("frmMain\\Missing", "dflt"), "dflt");
}

TEST_F(SettingsStoreTest, ReadInteger) {
  const struct {
    const char* text;
    int expected;
  } rows[] = {
      {"12", 12},
      {"-7", -7},
      {"+5", 5},
      {"", -1},
      {"abc", -1},
      {"12 ", -1},
      {"1.5", -1},
      {"0x10", -1},
      {"+-1", -1},
      {"-", -1},
      {"4294967297", 1},
      {"2147483648", -2147483647 - 1},
      {"99999999999999999999", -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    SettingsStore store(Path());
    store.Load();
    store.WriteString("frmMain\\N", row.text);
    EXPECT_EQ(store.ReadInteger("frmMain\\N", 42), row.expected);
  }
  SettingsStore store(Path());
  store.Load();
  // A fresh store from a missing file has no value, so the default 42 comes back.
  EXPECT_EQ(store.ReadInteger("frmMain\\N", 42), 42);
}

TEST_F(SettingsStoreTest, BrokenFilesFailAndStayUntouched) {
  const struct {
    const char* name;
    std::string file;
    const char* message;
  } rows[] = {
      {"byte-order mark", "\xEF\xBB\xBF<Configuration/>", "line 1: the file does not begin"},
      {"mismatched end tag", "<Configuration>\r\n  <A>1</B>\r\n</Configuration>",
       "line 2: the end tag </B> does not match the start tag <A>"},
      {"unclosed element", "<Configuration><A>", "not closed"},
      {"unclosed start tag", "<Configuration", "not closed"},
      {"text before the root", "<!--c--> x <Configuration/>", "text before the root"},
      {"text after the root", "<Configuration/>x", "content after the root"},
      {"second root", "<Configuration/><Configuration/>", "content after the root"},
      {"no root", "<?xml version=\"1.0\"?>", "root element is missing"},
      {"bare less-than in text", "<Configuration><A>a < b</A></Configuration>", "element name"},
      {"unclosed comment", "<!-- <Configuration/>", "comment is not closed"},
      {"attribute without value", "<Configuration a/>", "\"=\" expected"},
      {"unquoted attribute", "<Configuration a=1/>", "quoted value"},
      {"CDATA", "<Configuration><![CDATA[x]]></Configuration>", "unsupported markup"},
      {"deep nesting", Repeat("<a>", 1000), "nested too deeply"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string& file = row.file;
    dir_.Write("tlm.xml", file);
    SettingsStore store(Path());
    try {
      store.Load();
      ADD_FAILURE() << "no error";
    } catch (const SettingsError& e) {
      const std::string message = e.what();
      // The path must appear enclosed in double quotes.
      EXPECT_NE(message.find("\"" + Path() + "\""), std::string::npos) << message;
      EXPECT_NE(message.find(row.message), std::string::npos) << message;
    }
    // After a failed Load, writes and Flush must not replace the file, so the broken file is never
    // overwritten.
    store.WriteString("frmMain\\ShowCmd", "1");
    store.Flush();
    EXPECT_EQ(ReadText(Path()), file);
  }
}

TEST_F(SettingsStoreTest, UnreadableFileFails) {
  // A directory at the settings path cannot be read as a file.
  fs::create_directory(Path());
  SettingsStore store(Path());
  EXPECT_THROW(store.Load(), SettingsError);
  store.Flush();
  // Flush after the failed Load leaves the directory as it was.
  EXPECT_TRUE(fs::is_directory(Path()));

  // The permission check below is skipped as root, since root can read a file without read
  // permission.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  fs::remove(Path());
  dir_.Write("tlm.xml", "<Configuration/>");
  // No permission bits at all, so opening for reading is denied.
  fs::permissions(Path(), fs::perms::none);
  try {
    SettingsStore locked(Path());
    locked.Load();
    ADD_FAILURE() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_NE(std::string(e.what()).find("File access denied"), std::string::npos) << e.what();
  }
}

TEST_F(SettingsStoreTest, ReadOnlyFileIsReadButNeverWritten) {
  const std::string file = Lines({"<Configuration>", "  <frmMain>", "    <ShowCmd>3</ShowCmd>",
                                  "  </frmMain>", "</Configuration>"});
  dir_.Write("tlm.xml", file);
  // Read permission without write permission makes the store read-only.
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::group_read);
  SettingsStore store(Path());
  store.Load();
  EXPECT_TRUE(store.ReadOnly());
  EXPECT_EQ(store.ReadInteger("frmMain\\ShowCmd", 0), 3);
  // Saving to a read-only store has no effect, so the stored ShowCmd of 3 is still read back.
  SaveWindowSettings(store, SampleWindow());
  EXPECT_EQ(store.ReadInteger("frmMain\\ShowCmd", 0), 3);
  store.Flush();
  // Flush writes nothing: the file and the folder stay as they were, with no temporary beside it.
  EXPECT_EQ(ReadText(Path()), file);
  EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{"tlm.xml"});
}

TEST_F(SettingsStoreTest, WriteReplacesTheFileWhole) {
  dir_.Write("tlm.xml", "<Configuration/>");
  // Owner read and write only, so the check below shows the replaced file got the same permissions
  // and not default ones.
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write);
  {
    SettingsStore store(Path());
    store.Load();
    store.WriteString("A", "1");
    store.Flush();
  }
  EXPECT_EQ(fs::status(Path()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // The replacement leaves no temporary behind.
  EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{"tlm.xml"});

  // A symbolic link keeps pointing at the file it names, which gets the new content.
  fs::rename(Path(), dir_ / "real.xml");
  fs::create_symlink("real.xml", Path());
  SettingsStore linked(Path());
  linked.Load();
  linked.WriteString("A", "2");
  linked.Flush();
  EXPECT_TRUE(fs::is_symlink(Path()));
  // The new content goes into the link's target, and the link itself is not replaced by a regular
  // file.
  EXPECT_NE(ReadText(dir_ / "real.xml").find("<A>2</A>"), std::string::npos);
  EXPECT_EQ(FolderEntries(dir_.Path()), (std::vector<std::string>{"real.xml", "tlm.xml"}));
}

TEST_F(SettingsStoreTest, MissingFolderIsCreatedAndAFailedWriteLeavesNothing) {
  // Neither folder above the file exists yet; Flush creates them.
  SettingsStore store(dir_ / "config/tallowmere/tlm.xml");
  store.Load();
  store.WriteString("A", "1");
  store.Flush();
  EXPECT_TRUE(fs::exists(dir_ / "config/tallowmere/tlm.xml"));

  dir_.Write("plain", "x");
  // The parent path is a plain file, so the folder cannot be made and the write must fail.
  SettingsStore blocked(dir_ / "plain/tlm.xml");
  blocked.Load();
  blocked.WriteString("A", "1");
  try {
    blocked.Flush();
    ADD_FAILURE() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_NE(std::string(e.what()).find("Can not write the settings file"), std::string::npos);
  }
  // The failed write leaves nothing new in the folder.
  EXPECT_EQ(FolderEntries(dir_.Path()), (std::vector<std::string>{"config", "plain"}));
}

// A full disk in the middle of the write: the old file stays whole and no temporary is left.
TEST_F(SettingsStoreTest, FullDiskKeepsTheOldFile) {
  const std::string old = Lines({"<Configuration>", "  <A>old</A>", "</Configuration>"});
  SettingsStore store = Loaded(old);
  // A hundred thousand bytes is far beyond the 4096-byte file size limit set below.
  store.WriteString("A", std::string(100000, 'x'));

  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignored, the write
  // instead fails with an error the store can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    store.Flush();
  } catch (const SettingsError&) {
    failed = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  // The old file is intact, so the new content never overwrote it in place.
  EXPECT_EQ(ReadText(Path()), old);
  EXPECT_EQ(FolderEntries(dir_.Path()), std::vector<std::string>{"tlm.xml"});
}

// Settings and undo state: the override, portable mode only where a tlm.xml already lies beside
// the program, else the XDG folders. A writable program folder without a tlm.xml is not used.
TEST(SettingsFilePath, Location) {
  TempDir portable, program;
  // Only the portable folder holds a tlm.xml; the program folder is writable but empty.
  portable.Write("tlm.xml", std::string("<Configuration/>"));
  const struct {
    const char* name;
    std::string folder;
    SettingsEnvironment environment;
    std::string settings, state;
  } rows[] = {
      {"override wins", portable.Path(), {"/x/s.xml", "/cfg", "/home/u", "/st"}, "/x/s.xml", "/x"},
      {"portable beside the program",
       portable.Path(),
       {"", "/cfg", "/home/u", "/st"},
       portable / "tlm.xml",
       portable.Path()},
      {"portable folder with a final slash",
       portable.Path() + "/",
       {"", "", "/home/u", ""},
       portable / "tlm.xml",
       portable.Path()},
      {"writable program folder without a file",
       program.Path(),
       {"", "/cfg", "/home/u", "/st"},
       "/cfg/tallowmere/tlm.xml",
       "/st/tallowmere"},
      {"default folders",
       program.Path(),
       {"", "", "/home/u", ""},
       "/home/u/.config/tallowmere/tlm.xml",
       "/home/u/.local/state/tallowmere"},
      {"relative XDG ignored",
       "",
       {"", "cfg", "/home/u", "st"},
       "/home/u/.config/tallowmere/tlm.xml",
       "/home/u/.local/state/tallowmere"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SettingsFilePath(row.folder, row.environment), row.settings);
    EXPECT_EQ(StateFolderPath(row.folder, row.environment), row.state);
  }
}

// Restore decisions, from stored files.
class WindowSettingsTest : public SettingsStoreTest {
 protected:
  WindowRestore Restore(const std::string& frmMainBody,
                        const WindowPlacement& current = MakePlacement(WindowState::Normal,
                                                                       {0, 0, 800, 599})) {
    // Wraps the given content in frmMain under a Configuration root, so a row lists only the
    // values it tests.
    SettingsStore store =
        Loaded("<Configuration><frmMain>" + frmMainBody + "</frmMain></Configuration>");
    return RestoreWindowSettings(store, current, kScreen);
  }
  // Saves the settings to the file, then restores them from it in a fresh store.
  WindowRestore SavedAndRestored(const WindowSettings& settings) {
    {
      SettingsStore store(Path());
      store.Load();
      SaveWindowSettings(store, settings);
      store.Flush();
    }
    SettingsStore store(Path());
    store.Load();
    // The current placement is a normal 800 by 599 window at the origin, the same one Restore uses
    // by default.
    return RestoreWindowSettings(store, MakePlacement(WindowState::Normal, {0, 0, 800, 599}),
                                 kScreen);
  }
};

TEST_F(WindowSettingsTest, SavedWindowComesBack) {
  WindowSettings w = SampleWindow();
  w.Placement = MakePlacement(WindowState::Maximized, {10, 20, 810, 620});
  w.DirectoryText = "/music/a & b";
  w.CleanTrackList = true;
  w.FieldsFromNames = "%artist% – %title%";
  const WindowRestore r = SavedAndRestored(w);
  WindowPlacement expected = w.Placement;
  // The saved state comes back in State, while the placement itself carries kShowHidden.
  expected.ShowCmd = kShowHidden;
  EXPECT_EQ(r.Placement, expected);
  EXPECT_EQ(r.State, WindowState::Maximized);
  EXPECT_FALSE(r.MinimizeApplication);
  EXPECT_EQ(r.DirectoryText, "/music/a & b");
  EXPECT_EQ(r.MaskText, "*.mp3");
  EXPECT_TRUE(r.CleanTrackList);
  EXPECT_EQ(r.FieldsFromNames, "%artist% – %title%");
}

TEST_F(WindowSettingsTest, MinimizedApplicationIsStoredAndRestoredAsMinimized) {
  WindowSettings w = SampleWindow();
  w.ApplicationMinimized = true;
  SettingsStore store(Path());
  store.Load();
  SaveWindowSettings(store, w);
  // A minimized application is stored as ShowCmd kShowMinimized, whatever the window's own state.
  EXPECT_EQ(store.ReadInteger("frmMain\\ShowCmd", 0), kShowMinimized);
  const WindowRestore r = RestoreWindowSettings(store, w.Placement, kScreen);
  // It is restored as a normal window with the application minimized, not as a minimized window.
  EXPECT_EQ(r.State, WindowState::Normal);
  EXPECT_TRUE(r.MinimizeApplication);
}

TEST_F(WindowSettingsTest, ShowCmdMapping) {
  const struct {
    const char* text;
    WindowState state;
    bool minimizeApplication;
  } rows[] = {
      {"0", WindowState::Normal, false},   {"1", WindowState::Normal, false},
      {"2", WindowState::Normal, true},    {"3", WindowState::Maximized, false},
      {"4", WindowState::Normal, false},   {"5", WindowState::Normal, false},
      {"6", WindowState::Normal, true},    {"7", WindowState::Normal, true},
      {"8", WindowState::Normal, false},   {"9", WindowState::Normal, false},
      {"10", WindowState::Normal, false},  {"-3", WindowState::Normal, false},
      {"max", WindowState::Normal, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const WindowRestore r = Restore(std::string("<ShowCmd>") + row.text + "</ShowCmd>");
    EXPECT_EQ(r.State, row.state);
    EXPECT_EQ(r.MinimizeApplication, row.minimizeApplication);
  }
}

TEST_F(WindowSettingsTest, RestoreRules) {
  const std::string texts =
      "<JvDirectoryEdit1_Text>/m</JvDirectoryEdit1_Text><Edit1_Text>*.ogg</Edit1_Text>";
  const struct {
    const char* name;
    std::string body;
    std::optional<ScreenRect> rect;  // the applied normal rectangle, or none
    bool texts;
  } rows[] = {
      {"plain values", "<NormPos>1,2,301,402</NormPos>" + texts, ScreenRect{1, 2, 301, 402}, true},
      {"suffixed values win",
       "<NormPos_1024x768_>5,6,7,8</NormPos_1024x768_><NormPos>1,2,301,402</NormPos>",
       ScreenRect{5, 6, 7, 8}, false},
      {"another screen's values ignored",
       "<NormPos_800x600_>5,6,7,8</NormPos_800x600_><NormPos>1,2,301,402</NormPos>",
       ScreenRect{1, 2, 301, 402}, false},
      {"blanks and commas", "<NormPos>-5 , 6  7,,8</NormPos>", ScreenRect{-5, 6, 7, 8}, false},
      {"same pixels per inch", "<PixelsPerInch>96</PixelsPerInch><NormPos>1,2,3,4</NormPos>",
       ScreenRect{1, 2, 3, 4}, false},
      {"other pixels per inch",
       "<PixelsPerInch>120</PixelsPerInch><NormPos>1,2,3,4</NormPos>" + texts, std::nullopt, true},
      {"invalid pixels per inch", "<PixelsPerInch>x</PixelsPerInch><NormPos>1,2,3,4</NormPos>",
       std::nullopt, false},
      {"left not less than right", "<NormPos>300,2,300,400</NormPos>" + texts, std::nullopt, true},
      {"missing number", "<NormPos>1,2,301</NormPos>", std::nullopt, false},
      {"broken number", "<NormPos>1,2,3o1,400</NormPos>", std::nullopt, false},
      {"no placement values", texts, std::nullopt, true},
      {"FormVersion -1", "<FormVersion>-1</FormVersion><NormPos>1,2,3,4</NormPos>" + texts,
       std::nullopt, false},
      {"FormVersion word", "<FormVersion>one</FormVersion><NormPos>1,2,3,4</NormPos>" + texts,
       std::nullopt, false},
      {"FormVersion 2", "<FormVersion>2</FormVersion><NormPos>1,2,3,4</NormPos>" + texts,
       ScreenRect{1, 2, 3, 4}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const WindowRestore r = Restore(row.body);
    ASSERT_EQ(r.Placement.has_value(), row.rect.has_value());
    if (row.rect) {
      EXPECT_EQ(r.Placement->NormalRect, *row.rect);
    }
    EXPECT_EQ(r.DirectoryText.has_value(), row.texts);
    EXPECT_EQ(r.MaskText.has_value(), row.texts);
    // Settings of older versions have no pattern: the box keeps its own.
    EXPECT_FALSE(r.FieldsFromNames.has_value());
  }
}

TEST_F(WindowSettingsTest, PlacementDetails) {
  WindowPlacement current = MakePlacement(WindowState::Normal, {0, 0, 800, 599});
  // Flags 4 in the current placement shows when the stored Flags is taken instead.
  current.Flags = 4;
  const WindowRestore r =
      Restore("<Flags>2</Flags><MinMaxPos>7,x,9</MinMaxPos><ShowCmd>3</ShowCmd>", current);
  ASSERT_TRUE(r.Placement);
  // Even a stored ShowCmd of 3 is applied as kShowHidden in the placement.
  EXPECT_EQ(r.Placement->ShowCmd, kShowHidden);
  EXPECT_EQ(r.Placement->Flags, 2);
  // In MinMaxPos the unreadable "x" and the absent fourth number give 0, so the positions are (7,
  // 0) and (9, 0); unlike NormPos, a broken value is not dropped.
  EXPECT_EQ(r.Placement->MinPosition, (ScreenPoint{7, 0}));
  EXPECT_EQ(r.Placement->MaxPosition, (ScreenPoint{9, 0}));
  // Without NormPos the current normal rectangle is kept.
  EXPECT_EQ(r.Placement->NormalRect, current.NormalRect);
  // An empty Flags reads as -1, while an absent one keeps the current 4.
  EXPECT_EQ(Restore("<Flags/><NormPos>1,2,3,4</NormPos>", current).Placement->Flags, -1);
  EXPECT_EQ(Restore("<NormPos>1,2,3,4</NormPos>", current).Placement->Flags, 4);
}

TEST_F(WindowSettingsTest, TagOptionsAreOffUnlessStoredOn) {
  const struct {
    const char* body;
    bool id3v2, trackNumbers;
  } rows[] = {
      {"", false, false},
      {"<WriteID3v2>1</WriteID3v2><WriteTrackNumbers>0</WriteTrackNumbers>", true, false},
      {"<WriteID3v2>0</WriteID3v2><WriteTrackNumbers>1</WriteTrackNumbers>", false, true},
      {"<WriteID3v2>yes</WriteID3v2><WriteTrackNumbers/>", false, false},
      {"<WriteID3v2>2</WriteID3v2><WriteTrackNumbers>-1</WriteTrackNumbers>", false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.body);
    const WindowRestore r = Restore(row.body);
    EXPECT_EQ(r.WriteID3v2, row.id3v2);
    EXPECT_EQ(r.TrackNumbers, row.trackNumbers);
  }
  // Saving then restoring in the same store keeps each option, in both combinations.
  for (const bool on : {false, true}) {
    WindowSettings w = SampleWindow();
    w.WriteID3v2 = on;
    w.TrackNumbers = !on;
    SettingsStore store(Path());
    store.Load();
    SaveWindowSettings(store, w);
    const WindowRestore r = RestoreWindowSettings(store, w.Placement, kScreen);
    EXPECT_EQ(r.WriteID3v2, on);
    EXPECT_EQ(r.TrackNumbers, !on);
  }
}

TEST_F(WindowSettingsTest, CleanTrackListOption) {
  const struct {
    const char* body;
    bool on;
  } rows[] = {{"", false},
              {"<CleanTrackList>1</CleanTrackList>", true},
              {"<CleanTrackList>0</CleanTrackList>", false},
              {"<CleanTrackList>yes</CleanTrackList>", false},
              {"<CleanTrackList>2</CleanTrackList>", false},
              {"<FormVersion>-1</FormVersion><CleanTrackList>1</CleanTrackList>", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.body);
    EXPECT_EQ(Restore(row.body).CleanTrackList, row.on);
  }
}

// The number's width: 2, 3, 4 or 0 (by the number of files); an older file without it, or a
// value of another kind, gives two digits.
TEST_F(WindowSettingsTest, NumberingWidthOption) {
  const struct {
    const char* body;
    int width;
  } rows[] = {{"", 2},
              {"<NumberingWidth>0</NumberingWidth>", 0},
              {"<NumberingWidth>3</NumberingWidth>", 3},
              {"<NumberingWidth>4</NumberingWidth>", 4},
              {"<NumberingWidth>5</NumberingWidth>", 2},
              {"<NumberingWidth>-1</NumberingWidth>", 2},
              {"<NumberingWidth>auto</NumberingWidth>", 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.body);
    EXPECT_EQ(Restore(row.body).NumberingWidth, row.width);
  }
  WindowSettings w = SampleWindow();
  w.NumberingWidth = 0;
  // Zero must survive a save, so it is not mistaken for a missing value.
  EXPECT_EQ(SavedAndRestored(w).NumberingWidth, 0);
}

TEST_F(WindowSettingsTest, EmptyTextsComeBackEmpty) {
  // Both an empty-element tag and blanks-only content restore as empty text, not as missing.
  const WindowRestore r = Restore("<JvDirectoryEdit1_Text/><Edit1_Text>  </Edit1_Text>");
  EXPECT_EQ(r.DirectoryText, "");
  EXPECT_EQ(r.MaskText, "");
}

}  // namespace
}  // namespace tlm
