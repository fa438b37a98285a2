// The six texts of the MPEG information panel, shared by the window and `tlm info`.
#pragma once

#include <string>
#include <string_view>

#include "formats/mpeg/MPEGaudio.h"

namespace tlm {

inline constexpr std::string_view kFileMissingMessage = "The file does not exist: ";
inline constexpr std::string_view kUnreadableMessage = "Can not read data from the file: ";

// Field texts as the panel shows them; all empty but ValidMPEG ("No") for invalid audio.
struct InfoFields {
  std::string ValidMPEG;
  std::string FileSize;
  std::string MPEGType;
  std::string BitRate;
  std::string SampleRate;
  std::string Encoder;
};

// The panel's texts for an analyser after a successful LoadFile.
InfoFields DescribeAudio(const TMPEGaudio& audio);

// What selecting a file shows: the fields, or a message for a missing or unreadable file.
struct InfoReport {
  enum class Status { NoFile, Missing, Unreadable, Analysed };
  Status Outcome = Status::NoFile;
  // The message with the path; empty unless Missing or Unreadable.
  std::string Message;
  InfoFields Fields;
};

// Runs the panel's steps for a path: an empty path shows nothing, a missing file and a failed
// analysis give their messages, else the analysed fields. The analyser keeps what it found.
InfoReport InspectFile(TMPEGaudio& audio, const std::string& path);

}  // namespace tlm
