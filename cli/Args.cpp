// Command-line parsing shared by the tlm commands.
#include "cli/Args.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace tlm::cli {

Args::Args(const std::vector<std::string>& words, const std::vector<OptionSpec>& specs) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (optionsEnded || word == "-" || word.empty() || word[0] != '-') {
      positional_.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = word;
    std::optional<std::string> inlineValue;
    if (const auto eq = word.find('='); eq != std::string::npos && word.rfind("--", 0) == 0) {
      name = word.substr(0, eq);
      inlineValue = word.substr(eq + 1);
    }
    const OptionSpec* option = nullptr;
    for (const auto& candidate : specs)
      if (candidate.Name == name) option = &candidate;
    if (!option) throw UsageError("unknown option " + name);
    if (!option->TakesValue) {
      if (inlineValue) throw UsageError("option " + name + " takes no value");
      values_[name] = "";
    } else if (inlineValue) {
      values_[name] = *inlineValue;
    } else {
      if (i + 1 >= words.size()) throw UsageError("option " + name + " needs a value");
      values_[name] = words[++i];
    }
  }
}

std::optional<std::string> Args::Value(const std::string& name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string Args::ValueOr(const std::string& name, const std::string& fallback) const {
  return Value(name).value_or(fallback);
}

std::int32_t Args::IntegerOr(const std::string& name, std::int32_t fallback, std::int32_t low,
                             std::int32_t high) const {
  const auto text = Value(name);
  if (!text) return fallback;
  const std::string range = std::to_string(low) + ".." + std::to_string(high);
  const auto value = ParseInteger(*text);
  if (text->find_first_not_of("0123456789") != std::string::npos || !value || *value < low ||
      *value > high)
    throw UsageError(name + " must be a whole number " + range);
  return static_cast<std::int32_t>(*value);
}

std::string ReadTextSource(const std::string& path, std::size_t limit) {
  const std::string shown = path == "-" ? "standard input" : path;
  const auto fail = [&](const std::string& why) {
    return std::runtime_error("can not read " + shown + ": " + why);
  };
  std::optional<File> opened;
  if (path != "-") {
    opened = File::Open(path, File::Mode::Read);
    if (!opened) throw fail(FileSystemError::MessageForErrno(errno));
    struct stat st {};
    if (opened->Stat(st) && S_ISDIR(st.st_mode)) throw fail("it is a folder");
  }
  std::string text;
  std::array<char, 64 * 1024> chunk{};
  while (true) {
    const ssize_t n =
        ::read(opened ? opened->Descriptor() : STDIN_FILENO, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw fail(FileSystemError::MessageForErrno(errno));
    if (n == 0) return text;
    if (text.size() + static_cast<std::size_t>(n) > limit)
      throw fail("larger than " + std::to_string(limit >> 20) + " MiB");
    text.append(chunk.data(), static_cast<std::size_t>(n));
  }
}

void PrintLine(const std::string& line) {
  std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
  std::cout.put('\n');
}

}  // namespace tlm::cli
