// Fuzz target: MPEG analysis of the input as a whole file, with every derived property.
#include <cstdlib>
#include <span>
#include <string>

#include "formats/mpeg/MPEGaudio.h"
#include "session/InfoPanel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tlm::TMPEGaudio audio;
  const bool loaded = audio.LoadBytes(std::span(data, size));
  // Both tag readers need 128 bytes; past that nothing can fail the load.
  if (loaded != (size >= 128)) std::abort();
  const tlm::FrameInfo& frame = audio.Frame();
  if (!frame.Found) {
    if (audio.FileSize() != 0 || audio.VBR().Present || !audio.TailSignature().empty() ||
        audio.IsValid() || audio.EncoderText() != "Unknown")
      std::abort();
  } else {
    if (audio.FileSize() != static_cast<std::int64_t>(size)) std::abort();
    if (frame.Offset < 0 || frame.Offset > 1729 || frame.Length == 0) std::abort();
    if (!tlm::IsFrameHeader(frame.HeaderBytes)) std::abort();
  }
  const std::string& tail = audio.TailSignature();
  if (!tail.empty() && tail != "GOGO" &&
      !(tail.starts_with("LAME") && (tail.size() == 8 || tail.size() == 9)))
    std::abort();
  if (audio.EncoderCode() > 7) std::abort();
  const tlm::InfoFields fields = tlm::DescribeAudio(audio);
  if (fields.ValidMPEG != audio.IsValid()) std::abort();
  (void)audio.Duration();
  (void)tlm::HoldsMPEGAudio(tlm::FileSnapshot(std::span(data, size), size));
  return 0;
}
