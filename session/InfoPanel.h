// The six fields of the MPEG information panel, shared by the window and `tlm info`.
#pragma once

#include <cstdint>
#include <string>

#include "formats/mpeg/MPEGaudio.h"

namespace tlm {

// The panel's fields as values; the faces word them. All empty but ValidMPEG (false) for
// invalid audio.
struct InfoFields {
  bool ValidMPEG = false;
  std::int64_t FileSize = 0;  // bytes
  std::string MPEGType;       // "MPEG 1 Layer III"
  bool VBR = false;
  std::int32_t BitRate = 0;     // kbit/s
  std::int32_t SampleRate = 0;  // Hz
  std::string Encoder;
};

// The panel's fields for an analyser after a successful LoadFile.
InfoFields DescribeAudio(const TMPEGaudio& audio);

// What selecting a file shows: the fields, or why there are none.
struct InfoReport {
  enum class Status { NoFile, Missing, Unreadable, Analysed };
  Status Outcome = Status::NoFile;
  InfoFields Fields;
};

// Runs the panel's steps for a path: an empty path shows nothing, a missing file and a failed
// analysis say so, else the analysed fields. The analyser keeps what it found.
InfoReport InspectFile(TMPEGaudio& audio, const std::string& path);

}  // namespace tlm
