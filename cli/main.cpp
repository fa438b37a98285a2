// tlm: the command-line face of the renaming and analysis library.
#include <array>
#include <cerrno>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/ProcessLimits.h"
#include "app/Version.h"
#include "cli/Commands.h"
#include "cli/Help.h"
#include "platform/FileSystem.h"

namespace {

using tlm::cli::Command;

constexpr std::array kCommands = {&tlm::cli::kLsCommand, &tlm::cli::kPlanCommand,
                                  &tlm::cli::kInfoCommand, &tlm::cli::kRenameCommand,
                                  &tlm::cli::kUndoCommand};

void PrintUsage(std::ostream& out) {
  out << "usage: tlm [--help | --version] COMMAND [OPTIONS]\n\ncommands:\n";
  for (const Command* command : kCommands) out << "  tlm " << command->Usage << "\n";
  out << "\n'tlm COMMAND --help' describes one command.\n";
}

const Command* FindCommand(const std::string& name) {
  for (const Command* command : kCommands)
    if (name == command->Name) return command;
  return nullptr;
}

// Standard output written to the end: a failed write (a full disk, say) is an error of its own.
int FinishOutput(int status) {
  errno = 0;
  std::cout.flush();
  if (std::cout) return status;
  const int err = errno;
  std::cerr << "tlm: write error: "
            << (err != 0 ? tlm::FileSystemError::MessageForErrno(err)
                         : std::string("output failed"))
            << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (words.empty()) {
    std::cerr << "tlm: missing command\n";
    PrintUsage(std::cerr);
    return 2;
  }
  if (words[0] == "--help" || words[0] == "-h") {
    PrintUsage(std::cout);
    return 0;
  }
  if (words[0] == "--version") {
    std::cout << "tlm " << tlm::kVersionText << "\n";
    return 0;
  }
  tlm::RaiseOpenFileLimit();
  const Command* command = FindCommand(words[0]);
  if (!command) {
    std::cerr << "tlm: unknown command " << words[0] << "\n";
    PrintUsage(std::cerr);
    return 2;
  }
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  for (const auto& word : rest) {
    if (word == "--") break;
    if (word == "--help" || word == "-h") {
      std::cout << "usage: tlm " << command->Usage << "\n" << tlm::cli::CommandHelp(command->Name);
      return 0;
    }
  }
  try {
    const int status = command->Run(rest);
    return FinishOutput(status);
  } catch (const tlm::cli::UsageError& e) {
    std::cerr << "tlm " << command->Name << ": " << e.what() << "\nusage: tlm " << command->Usage
              << "\n";
    return 2;
  } catch (const std::exception& e) {
    const int status = FinishOutput(1);
    std::cerr << "tlm " << command->Name << ": " << e.what() << "\n";
    return status;
  }
}
