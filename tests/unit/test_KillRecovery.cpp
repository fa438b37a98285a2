// A rename run or an undo killed at any moment can still be undone completely: every name and
// every byte comes back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/MpegBytes.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

extern char** environ;

namespace tlm {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 20000;

std::map<std::string, std::vector<std::uint8_t>> Snapshot(const std::string& folder) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = test::TempDir::Read(entry.path().string());
  return files;
}

class KillRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(music_);
    std::string titles;
    for (int i = 0; i < kFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "t%05d.mp3", i);
      std::string bytes = test::MpegAudio(200 + i % 7, static_cast<char>('a' + i % 26));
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
    std::vector<std::string> words = Command(args);
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }

  test::CommandOutcome Tlm(const std::string& args) const {
    return test::RunCommand(TLM_BINARY " " + args, scratch_.Path());
  }

  // Undoes until no run is left.
  void UndoAll() const {
    for (int i = 0; i < 5 && Tlm("undo '" + music_ + "'").status != 1; ++i) {
    }
    const auto left = Tlm("undo --list '" + music_ + "'");
    EXPECT_EQ(left.out, "");
  }

  test::TempDir dir_, state_, scratch_;
  const std::string music_ = dir_ / "music";
  std::map<std::string, std::vector<std::uint8_t>> before_;
};

TEST_F(KillRecoveryTest, RunKilledAnywhereIsUndoneCompletely) {
  ::setenv("TALLOWMERE_SETTINGS", (state_ / "tlm.xml").c_str(), 1);
  for (const bool tags : {false, true}) {
    for (const int ms : {1, 10, 40, 120, 300}) {
      SCOPED_TRACE(std::string(tags ? "with tags, " : "") + "killed after " + std::to_string(ms) +
                   " ms");
      std::vector<std::string> args{"rename", "--titles", dir_ / "titles.txt", music_};
      if (tags) args.insert(args.begin() + 1, {"--tags", "--artist", "Someone"});
      KillAfter(args, std::chrono::milliseconds(ms));
      UndoAll();
      ASSERT_EQ(Snapshot(music_), before_);
    }
  }
  ::unsetenv("TALLOWMERE_SETTINGS");
}

TEST_F(KillRecoveryTest, UndoKilledThenUndoneAgain) {
  ::setenv("TALLOWMERE_SETTINGS", (state_ / "tlm.xml").c_str(), 1);
  for (const int ms : {5, 60}) {
    SCOPED_TRACE("undo killed after " + std::to_string(ms) + " ms");
    ASSERT_EQ(Tlm("rename --tags --titles '" + (dir_ / "titles.txt") + "' '" + music_ + "'").status,
              0);
    KillAfter({"undo", music_}, std::chrono::milliseconds(ms));
    const auto again = Tlm("undo '" + music_ + "'");
    EXPECT_EQ(again.err.find("file vanished"), std::string::npos) << again.err.substr(0, 300);
    UndoAll();
    ASSERT_EQ(Snapshot(music_), before_);
  }
  ::unsetenv("TALLOWMERE_SETTINGS");
}

}  // namespace
}  // namespace tlm
