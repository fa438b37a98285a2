// Where the program finds its manual: beside the program file, else the installed layout.
#include "app/ManualPath.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace tlm {
namespace {

using test::TempDir;

// Creates the folder with any missing parents and hands back the same path, so one declaration
// both builds and names it.
std::string MakeFolder(const std::string& path) {
  std::filesystem::create_directories(path);
  return path;
}

TEST(ManualPath, BesideProgramElseInstalledLayout) {
  TempDir dir;
  // A portable copy with its own manual, an installed prefix, and a program with none.
  const std::string portable = MakeFolder(dir / "my music tools");
  dir.Write("my music tools/doc.htm", "portable");
  const std::string prefix = MakeFolder(dir / "pre fix");
  MakeFolder(prefix + "/bin");
  MakeFolder(prefix + "/share/tallowmere");
  dir.Write("pre fix/share/tallowmere/doc.htm", "installed");
  const std::string bare = MakeFolder(dir / "bare/bin");
  // A directory named doc.htm is no manual.
  const std::string odd = MakeFolder(dir / "odd");
  MakeFolder(odd + "/doc.htm");

  // Each row gives the program's folder, with or without its final slash, and the path ManualPath
  // must return. The file beside the program comes first; when the folder is a bin under a prefix,
  // prefix/share/tallowmere/doc.htm comes next; otherwise the path beside is returned even though
  // nothing is there.
  const struct {
    const char* name;
    std::string folder;
    std::string expected;
  } rows[] = {
      {"beside, folder with blanks", portable + "/", portable + "/doc.htm"},
      {"beside, folder without final slash", portable, portable + "/doc.htm"},
      {"installed layout", prefix + "/bin/", prefix + "/share/tallowmere/doc.htm"},
      {"installed layout, no final slash", prefix + "/bin", prefix + "/share/tallowmere/doc.htm"},
      {"none found names the one beside", bare + "/", bare + "/doc.htm"},
      {"directory named doc.htm", odd + "/", odd + "/doc.htm"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ManualPath(row.folder), row.expected);
  }
}

TEST(ManualPath, PrefersBesideOverInstalled) {
  TempDir dir;
  MakeFolder(dir / "bin");
  MakeFolder(dir / "share/tallowmere");
  dir.Write("bin/doc.htm", "beside");
  dir.Write("share/tallowmere/doc.htm", "installed");
  // With a manual both beside the program and in the installed layout, the one beside wins.
  EXPECT_EQ(ManualPath(dir / "bin/"), dir / "bin/doc.htm");
}

TEST(ManualPath, IgnoresCurrentDirectory) {
  TempDir dir;
  MakeFolder(dir / "listed");
  dir.Write("listed/doc.htm", "not the manual");
  const std::string program = MakeFolder(dir / "program");
  const std::string saved = std::filesystem::current_path().string();
  // The current directory is moved to a folder holding a doc.htm, so a lookup by relative name
  // would find that file instead of the path beside the program.
  ASSERT_EQ(::chdir((dir / "listed").c_str()), 0);
  const std::string found = ManualPath(program + "/");
  // The old directory is restored before the check, so a failed expectation never leaves later
  // tests running inside the temporary folder.
  ASSERT_EQ(::chdir(saved.c_str()), 0);
  EXPECT_EQ(found, program + "/doc.htm");
}

TEST(ProgramFolder, IsTheTestProgramsFolder) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  // The folder must be absolute, end in a slash and hold the running test binary, which this check
  // expects to be named test_ManualPath.
  EXPECT_TRUE(std::filesystem::exists(folder + "test_ManualPath"));
}

}  // namespace
}  // namespace tlm
