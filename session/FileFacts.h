// What the preview's checks want to know of a listed file, read once per file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/id3v2/ID3v2Write.h"
#include "formats/mpeg/MPEGaudio.h"

namespace tlm {

struct FileFacts {
  std::optional<double> Duration;  // seconds, for valid MPEG audio
  std::string ID3v2Title;          // empty without an ID3v2 tag or title
  // Whether the file takes ID3 tags (HoldsMPEGAudio); unknown when it cannot be read.
  std::optional<bool> MPEGAudio;
  // What an ID3v2 write of a title does to the file's tag: the tag's version (0 without one: the
  // write adds a version 2.3 tag), and why the write would keep the tag untouched (None when it
  // would be written), with the frame that could not be kept.
  std::uint8_t ID3v2Version = 0;
  ID3v2Kept KeptID3v2 = ID3v2Kept::None;
  std::string KeptFrame;
};

// Reads a file's facts with the analyser; what cannot be read stays unknown.
FileFacts ReadFileFacts(TMPEGaudio& audio, const std::string& path);

}  // namespace tlm
