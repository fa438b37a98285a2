// MP3 files of a chosen length, made by lame at test time.
#pragma once

#include <cstdlib>
#include <string>

namespace tlm::test {

// Writes `seconds` of silence as an 8 kbit/s mono MP3 (about a kilobyte a second); false when
// lame is missing or fails.
inline bool WriteSilentMp3(const std::string& path, int seconds) {
  const std::string command = "head -c " + std::to_string(seconds * 8000 * 2) +
                              " /dev/zero | lame --quiet -r -s 8 --bitwidth 16 --signed "
                              "--little-endian -m m -b 8 - '" +
                              path + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

}  // namespace tlm::test
