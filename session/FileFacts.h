// What the preview's checks want to know of a listed file, read once per file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/RenameCheck.h"
#include "formats/id3v2/ID3v2Write.h"
#include "formats/mpeg/MPEGaudio.h"
#include "formats/native/NativeFormat.h"

namespace tlm {

struct FileFacts {
  std::optional<double> Duration;  // seconds, for valid MPEG audio and the native formats
  std::string ID3v2Title;          // empty without an ID3v2 tag or title
  // Whether the file takes ID3 tags (HoldsMPEGAudio); unknown when it cannot be read.
  std::optional<bool> MPEGAudio;
  // The format of a file that takes a tag of its own kind instead (its ID3 facts stay empty).
  NativeFormat Native = NativeFormat::None;
  // What an ID3v2 write of a title does to the file's tag: the tag's version (0 without one: the
  // write adds a version 2.3 tag), and why the write would keep the tag untouched (None when it
  // would be written), with the frame that could not be kept.
  std::uint8_t ID3v2Version = 0;
  ID3v2Kept KeptID3v2 = ID3v2Kept::None;
  std::string KeptFrame;

  // A file that was read and takes no tag at all: neither MPEG audio nor a native format.
  bool TakesNoTag() const {
    return MPEGAudio == std::optional(false) && Native == NativeFormat::None;
  }
};

// What the tag warnings want of a file's facts (the ID3v2 title stays the facts'); whether an
// ID3v2 write keeps the year is the caller's to tell.
TagFileFacts TagFactsOf(const FileFacts& facts);

// Reads a file's facts with the analyser, or those of a native format through its reader; what
// cannot be read stays unknown.
FileFacts ReadFileFacts(TMPEGaudio& audio, const std::string& path);

}  // namespace tlm
