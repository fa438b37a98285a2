// Fuzz target: frame search, tail signature and VBR header reading over raw window bytes.
#include <algorithm>
#include <cstdlib>

#include "formats/mpeg/MPEGaudio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tlm::SearchWindow window{};
  std::copy(data, data + std::min(size, window.size()), window.begin());

  tlm::VBRData vbr;
  tlm::FrameInfo frame;
  tlm::FindFirstFrame(window, vbr, frame);
  if (frame.Found) {
    const auto p = static_cast<std::size_t>(frame.Offset);
    const std::size_t q = p + frame.Length;
    if (p > 1729 || q + 4 > window.size()) std::abort();
    if (!tlm::IsFrameHeader(tlm::HeaderBytesView(window.data() + p, 4)) ||
        !tlm::IsFrameHeader(tlm::HeaderBytesView(window.data() + q, 4)))
      std::abort();
  } else if (vbr.Present) {
    std::abort();
  }
  const std::string sig = tlm::FindTailSignature(window, 65535);
  if (sig.size() > 9) std::abort();

  // The same reader over the exact input, so that an overread reaches past the buffer.
  if (size > 0) {
    const tlm::VBRData direct = tlm::ReadVBRHeader({data, size}, data[0] % 64);
    if (direct.Present && direct.Vendor.size() > 9) std::abort();
  }
  return 0;
}
