// A rename run or an undo killed at any moment can still be undone completely: every name and
// every byte comes back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/MpegBytes.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

// posix_spawn takes the environment explicitly; passing environ hands the child the variables this
// process holds, including the TALLOWMERE_SETTINGS each test sets with setenv.
extern char** environ;

namespace tlm {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 20000;

// Maps each file name directly in the folder (no recursion) to its bytes. std::map keeps the names
// sorted, so two snapshots compare equal exactly when the same names hold the same contents,
// whatever order the directory lists them in.
std::map<std::string, std::vector<std::uint8_t>> Snapshot(const std::string& folder) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = test::TempDir::Read(entry.path().string());
  return files;
}

class KillRecoveryTest : public ::testing::Test {
 protected:
  // Before each test, fills music with t00000.mp3 to t19999.mp3, whose audio varies over 7 sizes
  // and 26 fill letters. It writes titles.txt with one line "Song i" per file, and before_ records
  // the state every undo must restore.
  void SetUp() override {
    fs::create_directory(music_);
    std::string titles;
    for (int i = 0; i < kFiles; ++i) {
      char name[32];
      // %05d pads to five digits, so file 7 becomes t00007.mp3 and all names have the same length.
      std::snprintf(name, sizeof name, "t%05d.mp3", i);
      std::string bytes = test::MpegAudio(200 + i % 7, static_cast<char>('a' + i % 26));
      // Every third file (i = 0, 3, 6, ...) gets a 128-byte trailer: "TAG" plus 125 copies of the
      // last digit of i. File 12, for example, ends in "TAG" and 125 '2's.
      if (i % 3 == 0) bytes += "TAG" + std::string(125, static_cast<char>('0' + i % 10));
      dir_.Write("music/" + std::string(name), bytes);
      titles += "Song " + std::to_string(i) + "\n";
    }
    dir_.Write("titles.txt", titles);
    before_ = Snapshot(music_);
  }

  std::vector<std::string> Command(const std::vector<std::string>& args) const {
    std::vector<std::string> command{TLM_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    return command;
  }

  // Starts tlm, kills it after the delay, and waits for it.
  void KillAfter(const std::vector<std::string>& args, std::chrono::milliseconds delay) {
    // words owns the strings and argv only points into them, so words must outlive the posix_spawn
    // call and must not change size once the pointers are taken.
    std::vector<std::string> words = Command(args);
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams of the child go to /dev/null, so a killed run leaves nothing in the
    // test's own output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn, unlike posix_spawnp, does not search PATH, so argv[0], which is TLM_BINARY, has
    // to be a usable path.
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // SIGKILL cannot be caught or handled, so tlm stops wherever it is, with no chance to finish
    // or tidy the step under way. If tlm already ended, the signal changes nothing.
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    // waitpid reaps the child, so the undo that follows never runs alongside a dying tlm. The exit
    // status is not checked.
    int status = 0;
    ::waitpid(pid, &status, 0);
  }

  // Joins TLM_BINARY and args into one command string for test::RunCommand, so callers wrap paths
  // in single quotes themselves.
  test::CommandOutcome Tlm(const std::string& args) const {
    return test::RunCommand(TLM_BINARY " " + args, scratch_.Path());
  }

  // Undoes until no run is left.
  void UndoAll() const {
    // Stops at the first undo that exits with status 1, or after five calls. All the work happens
    // in the condition, so the body is empty.
    for (int i = 0; i < 5 && Tlm("undo '" + music_ + "'").status != 1; ++i) {
    }
    // Whatever the loop saw, undo --list must print nothing afterwards.
    const auto left = Tlm("undo --list '" + music_ + "'");
    EXPECT_EQ(left.out, "");
  }

  // dir_ holds music and titles.txt, and state_ holds the settings file the tests point
  // TALLOWMERE_SETTINGS at. scratch_ is handed to every RunCommand call.
  test::TempDir dir_, state_, scratch_;
  // Members initialise in declaration order, so dir_ exists before music_ is built from it. Moving
  // music_ above dir_ would read an unconstructed member.
  const std::string music_ = dir_ / "music";
  std::map<std::string, std::vector<std::uint8_t>> before_;
};

// Ten runs, plain and tagged, each killed at one of five delays; each must be fully undone before
// the next run starts from before_. The settings path is set in this process's environment, and
// the spawned child inherits it through environ.
TEST_F(KillRecoveryTest, RunKilledAnywhereIsUndoneCompletely) {
  ::setenv("TALLOWMERE_SETTINGS", (state_ / "tlm.xml").c_str(), 1);
  for (const bool tags : {false, true}) {
    for (const int ms : {1, 10, 40, 120, 300}) {
      SCOPED_TRACE(std::string(tags ? "with tags, " : "") + "killed after " + std::to_string(ms) +
                   " ms");
      std::vector<std::string> args{"rename", "--titles", dir_ / "titles.txt", music_};
      // Inserting at begin() + 1 puts the flags straight after the subcommand: rename --tags
      // --artist Someone --titles ... music.
      if (tags) args.insert(args.begin() + 1, {"--tags", "--artist", "Someone"});
      KillAfter(args, std::chrono::milliseconds(ms));
      UndoAll();
      // ASSERT rather than EXPECT, because a folder left wrong would make every later combination
      // start from a different state.
      ASSERT_EQ(Snapshot(music_), before_);
    }
  }
  ::unsetenv("TALLOWMERE_SETTINGS");
}

// The rename runs to completion first; only the undo is killed, after 5 and then 60 ms. The next
// undo must carry on from whatever the killed one left.
TEST_F(KillRecoveryTest, UndoKilledThenUndoneAgain) {
  ::setenv("TALLOWMERE_SETTINGS", (state_ / "tlm.xml").c_str(), 1);
  for (const int ms : {5, 60}) {
    SCOPED_TRACE("undo killed after " + std::to_string(ms) + " ms");
    ASSERT_EQ(Tlm("rename --tags --titles '" + (dir_ / "titles.txt") + "' '" + music_ + "'").status,
              0);
    KillAfter({"undo", music_}, std::chrono::milliseconds(ms));
    // On failure, only the first 300 characters of the error text are printed.
    const auto again = Tlm("undo '" + music_ + "'");
    EXPECT_EQ(again.err.find("file vanished"), std::string::npos) << again.err.substr(0, 300);
    UndoAll();
    ASSERT_EQ(Snapshot(music_), before_);
  }
  ::unsetenv("TALLOWMERE_SETTINGS");
}

// Another program swaps files of the folder (renameat2 with RENAME_EXCHANGE) during a tagged
// run of 600 files; then undo. Every entry either comes back as it was before the run, or is
// reported "not undone", and the exit status says whether any was.
TEST(IntruderTest, EveryEntryIsRestoredOrReported) {
  constexpr int kCount = 600;
  test::TempDir dir, state, scratch;
  const std::string music = dir / "music";
  fs::create_directory(music);
  std::vector<std::string> names;
  // Keyed by content. Each file's bytes are unique because the trailer holds i, so any file found
  // later can be traced to the name it had before the run.
  std::map<std::string, std::string> original;  // bytes -> old name
  std::string titles;
  for (int i = 0; i < kCount; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "t%03d.mp3", i);
    std::string bytes = test::MpegAudio(200 + i % 7, static_cast<char>('a' + i % 26));
    // A trailer of exactly 128 bytes: "TAG", the digits of i, then 'x' padding. For i = 42 that is
    // "TAG42" plus 123 'x'.
    bytes += "TAG" + std::to_string(i) + std::string(125 - std::to_string(i).size(), 'x');
    dir.Write("music/" + std::string(name), bytes);
    original[bytes] = name;
    // names lists each file's old name and the name its title line gives, so the intruder can hit
    // a file before or after the run has renamed it.
    names.push_back(name);
    names.push_back("Song " + std::to_string(i) + ".mp3");
    titles += "Song " + std::to_string(i) + "\n";
  }
  dir.Write("titles.txt", titles);
  ::setenv("TALLOWMERE_SETTINGS", (state / "tlm.xml").c_str(), 1);
  const auto tlm = [&](const std::string& args) {
    return test::RunCommand(TLM_BINARY " " + args, scratch.Path());
  };

  // Atomic because the intruder thread reads it while the main thread clears it.
  std::atomic<bool> running{true};
  int swaps = 0;
  std::thread intruder([&] {
    // With a fixed seed the same pairs are tried in the same order every time, though where they
    // land in the run depends on timing.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
      // A linear congruential step that wraps modulo 2^32 through unsigned overflow. Shifting out
      // the low 8 bits drops the bits with the shortest cycles.
      seed = seed * 1664525u + 1013904223u;
      return seed >> 8;
    };
    // A bounded number of swaps, spread over the run, so that some files stay where the run
    // put them however slow the machine is.
    constexpr int kMaxSwaps = 100;
    while (running.load() && swaps < kMaxSwaps) {
      const std::string& a = names[next() % names.size()];
      const std::string& b = names[next() % names.size()];
      // RENAME_EXCHANGE swaps two existing entries in one step and fails if either name is absent
      // at that moment, so swaps counts only exchanges that happened. A name drawn twice is
      // skipped.
      if (a != b && ::syscall(SYS_renameat2, AT_FDCWD, (music + "/" + a).c_str(), AT_FDCWD,
                              (music + "/" + b).c_str(), 2 /* RENAME_EXCHANGE */) == 0)
        ++swaps;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  // The run blocks until tlm ends; the intruder works alongside it until then, or until it reaches
  // 100 swaps.
  const auto run =
      tlm("rename --tags --artist Someone --titles '" + (dir / "titles.txt") + "' '" + music + "'");
  running = false;
  intruder.join();
  // Without at least one swap, the undo below would meet no interference at all.
  EXPECT_GT(swaps, 0);

  const auto undo = tlm("undo '" + music + "'");
  ::unsetenv("TALLOWMERE_SETTINGS");
  std::set<std::string> reported;  // old names
  std::istringstream lines(undo.err);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("not undone: ")) continue;
    // Takes the text between " -> " and the next ": ". For example, "not undone: Song 7.mp3 ->
    // t007.mp3: ..." yields t007.mp3.
    const std::size_t arrow = line.find(" -> "), colon = line.find(": ", arrow);
    ASSERT_NE(colon, std::string::npos) << line;
    reported.insert(line.substr(arrow + 4, colon - arrow - 4));
  }
  // Exit status 0 exactly when no line was reported, 1 otherwise.
  EXPECT_EQ(undo.status, reported.empty() ? 0 : 1) << undo.err.substr(0, 500);
  int restored = 0;
  for (const auto& [bytes, name] : original) {
    // Names that undo reported, or that the run itself mentioned as "name -> " in its errors, are
    // left out of the check.
    if (reported.count(name) || run.err.find(name + " -> ") != std::string::npos) continue;
    // Not reported: its old name holds one of the files as it was before the run.
    ASSERT_TRUE(fs::exists(music + "/" + name)) << name << "\n" << undo.err.substr(0, 500);
    const auto now = test::TempDir::Read(music + "/" + name);
    // The old name must hold the bytes of some original file, not necessarily its own, since swaps
    // can exchange contents between names.
    EXPECT_TRUE(original.count(std::string(now.begin(), now.end()))) << name;
    ++restored;
  }
  EXPECT_GT(restored, 0);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(music)) ++files;
  // Exactly 600 entries remain, so neither the swaps nor the undo lost or added a file.
  EXPECT_EQ(files, static_cast<std::size_t>(kCount));
}

}  // namespace
}  // namespace tlm
