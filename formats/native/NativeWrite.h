// Writes the texts of a file's own tag (FLAC, Ogg Vorbis, Opus, MP4, WAV, AIFF), keeping every
// other field and picture, and refusing a write that would lose one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/native/NativeFormat.h"

namespace tlm {

class File;

// The texts a write sets (UTF-8). The title is always set; an empty field leaves the file's as
// it is.
struct NativeTexts {
  std::string Title, Artist, Album, Year, Comment;
  std::string Track;  // "n/N"
};

// The format of an open file, from its first bytes; None when they cannot be read.
NativeFormat NativeFormatOf(const File& file);

// Why a write leaves the file as it is.
enum class NativeKept : std::uint8_t {
  None,        // written, or will be
  NotTagged,   // not a format whose tag this writes
  Unreadable,  // the file cannot be read, or its tag does not parse
  FieldLost,   // a field or picture the write does not set would not be kept
};

// A tag write as a change of bytes: the old file's bytes from Offset, OldRegion long, become
// NewRegion, and the file's length goes from OldLength to NewLength. When the lengths differ the
// old region runs to the old end of the file. Undo writes the old region back at Offset and cuts
// the file to OldLength, whatever part of the write was done.
struct NativeEdit {
  NativeFormat Format = NativeFormat::None;
  NativeKept Kept = NativeKept::None;
  std::string Field;  // with FieldLost: the field or "picture" that would be lost
  std::uint64_t Offset = 0;
  std::uint64_t OldLength = 0;
  std::uint64_t NewLength = 0;
  std::vector<std::uint8_t> OldRegion;
  std::vector<std::uint8_t> NewRegion;
};

// Works out the write of the texts into the file's tag without writing: the tag is rewritten in
// memory, read back, and compared with the old one (every field and picture not set kept, the
// set ones read as set) before the edit is given out. Kept tells why there is none.
NativeEdit PlanNativeTagWrite(const File& file, const NativeTexts& texts);

// Applies an edit planned on the same file and reads the written bytes back. False, with the file
// untouched, when its length or the bytes the edit replaces are not those it was planned on;
// false when a write failed or the bytes read back differ.
bool ApplyNativeEdit(File& file, const NativeEdit& edit);

// Takes an edit back, whatever part of it was done: the old region goes back at offset and the
// file is cut to its old length. False when a write failed or the bytes read back differ.
bool RestoreNativeRegion(File& file, std::uint64_t offset, std::span<const std::uint8_t> oldRegion,
                         std::uint64_t oldLength);

}  // namespace tlm
