// Bytes that the head check takes for MPEG audio, for tests of files that get tags.
#pragma once

#include <cstddef>
#include <string>

namespace tlm::test {

// `size` bytes of MPEG 2.5 Layer III frames (8 kbit/s, 8000 Hz, mono: 72 bytes each), `fill`
// between their headers. From 76 bytes on, a frame and the next one's header.
inline std::string MpegAudio(std::size_t size, char fill = '\0') {
  constexpr std::size_t kFrame = 72;
  std::string bytes(size, fill);
  for (std::size_t pos = 0; pos + 4 <= size; pos += kFrame)
    bytes.replace(pos, 4, "\xFF\xE3\x18\xC4");
  return bytes;
}

}  // namespace tlm::test
