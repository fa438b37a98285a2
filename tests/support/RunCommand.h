// Runs a shell command in a test and collects its exit status and output.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tlm::test {

struct CommandOutcome {
  int status = -1;
  std::string out, err;
};

// Runs the command with stdout and stderr sent to files in scratchFolder.
inline CommandOutcome RunCommand(const std::string& command, const std::string& scratchFolder) {
  const std::string out = scratchFolder + "/.stdout", err = scratchFolder + "/.stderr";
  const int raw = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
  const auto slurp = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  CommandOutcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return outcome;
}

}  // namespace tlm::test
