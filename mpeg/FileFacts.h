// What the preview's checks want to know of a listed file, read once per file.
#pragma once

#include <optional>
#include <string>

#include "mpeg/MPEGaudio.h"

namespace tlm {

struct FileFacts {
  std::optional<double> Duration;  // seconds, for valid MPEG audio
  std::string ID3v2Title;          // empty without an ID3v2 tag or title
};

// Reads a file's facts with the analyser; what cannot be read stays unknown.
FileFacts ReadFileFacts(TMPEGaudio& audio, const std::string& path);

}  // namespace tlm
