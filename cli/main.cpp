// tlm: the command-line face of the renaming and analysis library.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <exception>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/ProcessLimits.h"
#include "app/Version.h"
#include "cli/Commands.h"
#include "cli/Help.h"
#include "session/MessagesEnglish.h"

namespace {

using tlm::cli::Command;

// The order here is the order of lines in the usage listing. FindCommand searches this same array.
constexpr std::array kCommands = {&tlm::cli::kLsCommand, &tlm::cli::kPlanCommand,
                                  &tlm::cli::kInfoCommand, &tlm::cli::kRenameCommand,
                                  &tlm::cli::kUndoCommand};

// Standard output, buffered, keeping the reason of its first failed write: a write error found
// in the middle of the output is reported as the one found at its end.
class OutputBuffer : public std::streambuf {
 public:
  // The whole array becomes the put area, so nothing reaches the descriptor until it fills up or
  // the stream is flushed.
  OutputBuffer() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  int Error() const { return error_; }

 protected:
  // Called when the put area is full. Drain empties it and resets it, which leaves room to store
  // c. If a write has already failed, eof is returned and the stream goes bad.
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  // Writes the buffered bytes, resuming after partial writes and retrying on EINTR. After the
  // first failure nothing more is written.
  bool Drain() {
    const char* at = pbase();
    while (error_ == 0 && at < pptr()) {
      const ssize_t n = ::write(STDOUT_FILENO, at, static_cast<std::size_t>(pptr() - at));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error_ = errno;
      if (n > 0) at += n;
    }
    // The put area is reset even after a failure. The unwritten bytes are then dropped, and later
    // output cannot overflow the buffer.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
  }

  std::array<char, 64 * 1024> buffer_{};
  int error_ = 0;
};

// Sends std::cout through the buffer while it lives.
class StandardOutput {
 public:
  // buffer_ is declared before old_, so it already exists when cout receives it. The destructor
  // restores the old buffer, so cout never points at the destroyed one.
  StandardOutput() : old_(std::cout.rdbuf(&buffer_)) {}
  ~StandardOutput() {
    std::cout.flush();
    std::cout.rdbuf(old_);
  }
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Standard output written to the end: a failed write (a full disk, say) is an error of its
  // own, exit status 2.
  int Finish(int status) {
    std::cout.flush();
    // The stream can also fail with no recorded errno. That case is reported as "output failed".
    if (std::cout && buffer_.Error() == 0) return status;
    std::cerr << "tlm: write error: "
              << (buffer_.Error() != 0 ? tlm::cli::SystemMessage(buffer_.Error())
                                       : std::string("output failed"))
              << "\n";
    return 2;
  }

 private:
  OutputBuffer buffer_;
  std::streambuf* old_;
};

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

// "--help" or "-h" before "--", even beside options the command does not know.
bool AsksForHelp(const std::vector<std::string>& words) {
  for (const auto& word : words) {
    if (word == "--") break;
    if (word == "-h" || word == "--help") return true;
  }
  return false;
}

int Run(const std::vector<std::string>& words, StandardOutput& output) {
  if (words.empty()) {
    std::cerr << "tlm: missing command\n";
    PrintUsage(std::cerr);
    return 2;
  }
  const std::string& first = words[0];
  // Any prefix of "--help" longer than two characters is accepted, so "--h" and "--he" print the
  // usage. The length test keeps "-" and "--" from matching.
  if (first.size() > 2 && std::string("--help").rfind(first, 0) == 0) {
    PrintUsage(std::cout);
    return output.Finish(0);
  }
  if (first == "-h") {
    PrintUsage(std::cout);
    return output.Finish(0);
  }
  if (first.size() > 2 && std::string("--version").rfind(first, 0) == 0) {
    std::cout << "tlm " << tlm::kVersionText << "\n";
    return output.Finish(0);
  }
  // Only reached for a real command line, so usage and version requests never touch the process
  // limit.
  tlm::RaiseOpenFileLimit();
  const Command* command = FindCommand(first);
  if (!command) {
    std::cerr << "tlm: " << (first.rfind('-', 0) == 0 ? "unknown option " : "unknown command ")
              << first << "\n";
    PrintUsage(std::cerr);
    return 2;
  }
  const auto printHelp = [&] {
    std::cout << "usage: tlm " << command->Usage << "\n" << tlm::cli::CommandHelp(command->Name);
    return output.Finish(0);
  };
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  // Checked before running the command, so "--help" next to an unknown option still prints the
  // help instead of a usage error.
  if (AsksForHelp(rest)) return printHelp();
  try {
    const int status = command->Run(rest);
    return output.Finish(status);
  } catch (const tlm::cli::HelpRequested&) {
    return printHelp();
  } catch (const tlm::cli::UsageError& e) {
    std::cerr << "tlm " << command->Name << ": " << e.what() << "\nusage: tlm " << command->Usage
              << "\n";
    return 2;
  } catch (const std::exception& e) {
    // Standard output is finished before the message is written, so buffered results come out
    // first. A write error's status 2 replaces 1.
    const int status = output.Finish(1);
    std::cerr << "tlm " << command->Name << ": " << tlm::ErrorText(e) << "\n";
    return status;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  StandardOutput output;
  // Skips the program name. When argc is 0 the range is empty, and Run reports the missing
  // command.
  return Run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), output);
}
