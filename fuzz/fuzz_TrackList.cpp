// Fuzz target: cleaning pasted track-list lines and the duration texts made of what they carry.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/DurationCheck.h"
#include "core/RenamePlan.h"
#include "core/TrackList.h"
#include "platform/Text.h"

namespace {

// Only blanks and no-break spaces: the one input that may clean to an empty title.
bool OnlyBlanks(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (tlm::IsBlank(text[i])) continue;
    if (text.substr(i).starts_with("\xC2\xA0")) {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> lines = tlm::SplitTitleLines(text);
  const std::vector<std::string> original = lines;
  const auto durations = tlm::CleanTrackListLines(lines);
  if (durations.size() != lines.size()) std::abort();

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = original[i];
    const std::string& title = lines[i];
    // Cleaning only cuts from the ends, and never cuts a line down to nothing.
    if (line.find(title) == std::string::npos) std::abort();
    if (title.empty() && !OnlyBlanks(line)) std::abort();
    if (!durations[i]) continue;
    const double seconds = *durations[i];
    if (!(seconds >= 0) || title.size() >= line.size()) std::abort();

    // The warning for this duration against a file length taken from the input.
    const double fileSeconds = static_cast<double>(size) * 7.5 - 100.0;
    const auto warning = tlm::DurationWarning(seconds, fileSeconds);
    if (warning && (warning->Listed != seconds ||
                    std::fabs(warning->File - seconds) <= tlm::kDurationTolerance))
      std::abort();
  }
  return 0;
}
