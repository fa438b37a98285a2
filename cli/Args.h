// Command-line parsing shared by the tlm commands.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tlm::cli {

// A usage error: main prints the reason and the command's usage to stderr and exits 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by Args for "-h", "--help" or an abbreviation of it: main prints the command's help.
class HelpRequested : public std::exception {
 public:
  const char* what() const noexcept override { return "help requested"; }
};

struct OptionRule {
  std::string Name;  // "--mask", "-r"
  bool TakesValue = false;
  char Short = 0;  // a one-letter alias of a long option ('z' for "--null"), or none
};

// Options and positional arguments of one command, read as getopt_long reads them: "--" ends
// the options, a long option may be cut to any unambiguous start ("--ti" for "--titles") and
// take its value as "--name=VALUE" or as the next word, and short options may be bundled
// ("-rz"). Values are looked up by the option's Name.
class Args {
 public:
  Args(const std::vector<std::string>& words, const std::vector<OptionRule>& rules);

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  std::optional<std::string> Value(const std::string& name) const;
  std::string ValueOr(const std::string& name, const std::string& fallback) const;
  // A whole number in [low, high]; a usage error otherwise.
  std::int32_t IntegerOr(const std::string& name, std::int32_t fallback, std::int32_t low,
                         std::int32_t high) const;
  const std::vector<std::string>& Positional() const { return positional_; }

 private:
  std::map<std::string, std::string> values_;
  std::vector<std::string> positional_;
};

// Reads a whole file, or standard input for "-", of at most limit bytes. Throws
// std::runtime_error with the reason.
std::string ReadTextSource(const std::string& path, std::size_t limit);

// Writes raw bytes to standard output followed by "\n" / as they are.
void PrintLine(const std::string& line);
void Write(std::string_view text);

// The system's message for an errno value ("No such file or directory").
std::string SystemMessage(int err);

// A name as a terminal should show it: unchanged unless it holds blanks, shell specials or
// control characters; then quoted for the shell as GNU ls quotes it, control characters
// written as $'\n' or $'\001', never raw.
std::string ShellQuoted(std::string_view name);

// How a command writes names to one of its streams: on a terminal they are quoted (see
// ShellQuoted), elsewhere written as their bytes.
class NameStyle {
 public:
  explicit NameStyle(int descriptor);
  explicit NameStyle(bool quote) : quote_(quote) {}
  std::string operator()(std::string_view name) const {
    return quote_ ? ShellQuoted(name) : std::string(name);
  }
  bool Quotes() const { return quote_; }

 private:
  bool quote_;
};

}  // namespace tlm::cli
