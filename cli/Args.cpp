// Command-line parsing shared by the tlm commands.
#include "cli/Args.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

namespace {

// The help option joins every command's rules and is told apart by its address in take below, so a
// command's own rule named "--help" never throws HelpRequested.
const OptionRule kHelpRule{"--help", false, 'h'};

// The option a long option word names: its exact name, else the one option it is the start of.
const OptionRule& LongOption(const std::string& name, const std::vector<OptionRule>& rules) {
  // Help is the first candidate, so an exact "--help" matches it, and a start such as "--he"
  // counts it among the options the word could mean.
  std::vector<const OptionRule*> candidates{&kHelpRule};
  for (const auto& option : rules) candidates.push_back(&option);
  std::vector<const OptionRule*> starts;
  for (const OptionRule* candidate : candidates) {
    if (candidate->Name == name) return *candidate;
    // A name listed twice in the rules is counted once, so the repeat cannot make a word
    // ambiguous.
    const bool listed = std::any_of(starts.begin(), starts.end(), [&](const OptionRule* start) {
      return start->Name == candidate->Name;
    });
    // Only names starting with "--" can be cut short; a rule named "-r" is found by its exact name
    // alone.
    if (!listed && candidate->Name.rfind("--", 0) == 0 && candidate->Name.rfind(name, 0) == 0)
      starts.push_back(candidate);
  }
  // A word of two bytes, such as "--" from "--=x", starts every long name, so it is rejected as
  // unknown rather than matching them all.
  if (starts.empty() || name.size() <= 2) throw UsageError("unknown option " + name);
  // For "--ti" beside "--titles" and "--titles-from-tags" both are starts, and the loop below
  // returns "--titles"; for "--m" beside "--mask" and "--mode" neither extends the other, so the
  // error lists "--mask, --mode".
  if (starts.size() == 1) return *starts.front();
  // An option whose name every other one that the word starts extends ("--titles" beside
  // "--titles-from-tags") is the one meant.
  for (const OptionRule* start : starts)
    if (std::all_of(starts.begin(), starts.end(), [&](const OptionRule* other) {
          return other->Name.rfind(start->Name, 0) == 0;
        }))
      return *start;
  std::string names;
  for (const OptionRule* start : starts) names += (names.empty() ? "" : ", ") + start->Name;
  throw UsageError("option " + name + " is ambiguous (" + names + ")");
}

const OptionRule& ShortOption(char letter, const std::vector<OptionRule>& rules) {
  // The help letter is tested first, so 'h' always means help, whatever the rules say.
  if (letter == kHelpRule.Short) return kHelpRule;
  for (const auto& candidate : rules)
    if (candidate.Short == letter || candidate.Name == std::string{'-', letter}) return candidate;
  throw UsageError("unknown option -" + std::string(1, letter));
}

}  // namespace

Args::Args(const std::vector<std::string>& words, const std::vector<OptionRule>& rules) {
  bool optionsEnded = false;
  // i is taken by reference, so a value read from the next word moves the outer loop past it.
  const auto take = [&](const OptionRule& option, std::size_t& i,
                        std::optional<std::string> value) {
    if (&option == &kHelpRule) throw HelpRequested();
    if (!option.TakesValue) {
      // A flag is stored with an empty value; Has tests only its presence. A repeated option
      // overwrites, so its last value wins.
      values_[option.Name] = "";
      return;
    }
    if (!value) {
      if (i + 1 >= words.size()) throw UsageError("option " + option.Name + " needs a value");
      value = words[++i];
    }
    values_[option.Name] = std::move(*value);
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // "-", an empty word and every word after "--" are positional, even one that looks like an
    // option.
    if (optionsEnded || word == "-" || word.empty() || word[0] != '-') {
      positional_.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (word.rfind("--", 0) == 0) {
      const auto eq = word.find('=');
      // Without '=', substr(0, npos) is the whole word; "--mask=*.mp3" gives the name "--mask" and
      // the value "*.mp3", and "--mask=" gives an empty value.
      const OptionRule& option = LongOption(word.substr(0, eq), rules);
      if (eq != std::string::npos && !option.TakesValue)
        throw UsageError("option " + option.Name + " takes no value");
      take(option, i, eq == std::string::npos ? std::nullopt : std::optional(word.substr(eq + 1)));
      continue;
    }
    // Short options, bundled: one that takes a value takes the rest of the word, or the next.
    for (std::size_t at = 1; at < word.size(); ++at) {
      const OptionRule& option = ShortOption(word[at], rules);
      if (option.TakesValue && at + 1 < word.size()) {
        take(option, i, word.substr(at + 1));
        break;
      }
      take(option, i, std::nullopt);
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
  // Only digits pass, so a sign or blank fails; with low 1 and high 10, "12" gives "NAME must be a
  // whole number 1..10".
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
    if (!opened) throw fail(SystemMessage(errno));
    // If Stat fails the check is skipped and reading goes on.
    struct stat st {};
    if (opened->Stat(st) && S_ISDIR(st.st_mode)) throw fail("it is a folder");
  }
  std::string text;
  std::array<char, 64 * 1024> chunk{};
  while (true) {
    const ssize_t n =
        ::read(opened ? opened->Descriptor() : STDIN_FILENO, chunk.data(), chunk.size());
    // A read cut short by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw fail(SystemMessage(errno));
    if (n == 0) return text;
    // The size is tested before appending, so text reaching exactly limit bytes is returned; the
    // message shows whole MiB, so an 8 MiB limit reads "larger than 8 MiB".
    if (text.size() + static_cast<std::size_t>(n) > limit)
      throw fail("larger than " + std::to_string(limit >> 20) + " MiB");
    text.append(chunk.data(), static_cast<std::size_t>(n));
  }
}

std::string SystemMessage(int err) { return std::strerror(err); }

std::string ShellQuoted(std::string_view name) {
  // Bytes that make a shell word need quotes; "#" and "~" only at its start.
  constexpr std::string_view kSpecial = " !\"$&'()*;<=>?[\\]^`{|}";
  const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
  // A C1 control character (U+0080 to U+009F) in UTF-8: C2 80 to C2 9F.
  const auto c1At = [&](std::size_t i) {
    // A lone 0xC2 as the last byte is not a C1 character.
    return static_cast<unsigned char>(name[i]) == 0xC2 && i + 1 < name.size() &&
           static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(name[i + 1]) <= 0x9F;
  };
  // A name starting with "#" or "~" would be read by the shell as a comment or a home directory,
  // so it is quoted.
  bool quote = name.empty() || name[0] == '#' || name[0] == '~';
  bool controls = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (control(c) || c1At(i)) controls = true;
    if (kSpecial.find(name[i]) != std::string_view::npos) quote = true;
  }
  if (!quote && !controls) return std::string(name);
  // Double quotes are used only when none of the bytes special inside them occur: "it's" becomes
  // "\"it's\"".
  if (!controls && name.find('\'') != std::string_view::npos &&
      name.find_first_of("$`\\\"!") == std::string_view::npos)
    return "\"" + std::string(name) + "\"";
  // Plain runs in '...', a quote as \', control characters as $'\n' or $'\ooo'.
  std::string out;
  // Tells whether a '...' run is open; a control character or quote closes it first.
  bool open = false;
  const auto close = [&] {
    if (open) out += '\'';
    open = false;
  };
  // Three octal digits, first at most 3 for a byte: 0x01 gives \001, 0x7F gives \177.
  const auto octal = [&](unsigned char c) {
    out += '\\';
    out += static_cast<char>('0' + (c >> 6));
    out += static_cast<char>('0' + ((c >> 3) & 7));
    out += static_cast<char>('0' + (c & 7));
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (control(c) || c1At(i)) {
      close();
      out += "$'";
      constexpr std::string_view kLetters = "abtnvfr";  // \a is 7, \r is 13
      // Bytes 7 to 13 take their letters: 10 gives $'\n'.
      if (c >= 7 && c <= 13) {
        out += '\\';
        out += kLetters[c - 7];
      } else if (control(c)) {
        octal(c);
      } else {
        octal(c);
        octal(static_cast<unsigned char>(name[++i]));
      }
      out += '\'';
    } else if (c == '\'') {
      close();
      // Tracing "it's $5": 'it' is closed, \' follows, then 's $5' opens, giving 'it'\''s $5'.
      out += "\\'";
    } else {
      if (!open) out += '\'';
      open = true;
      out += static_cast<char>(c);
    }
  }
  close();
  return out;
}

// isatty returns 1 only for a terminal, so names are quoted only there.
NameStyle::NameStyle(int descriptor) : quote_(::isatty(descriptor) == 1) {}

void Write(std::string_view text) {
  // The bytes go out unchanged, embedded NULs included, with no newline added.
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void PrintLine(const std::string& line) {
  std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
  std::cout.put('\n');
}

}  // namespace tlm::cli
