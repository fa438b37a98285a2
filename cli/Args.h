// Command-line parsing shared by the tlm commands.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tlm::cli {

// A usage error: main prints the reason and the command's usage to stderr and exits 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  std::string Name;  // "--mask", "-r"
  bool TakesValue = false;
};

// Options and positional arguments of one command. "--" ends the options.
class Args {
 public:
  Args(const std::vector<std::string>& words, const std::vector<OptionSpec>& specs);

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

// Writes raw bytes to standard output followed by "\n".
void PrintLine(const std::string& line);

}  // namespace tlm::cli
