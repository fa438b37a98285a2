// Writes the texts of an ID3v2 tag at the start of a file, keeping every other frame as it is,
// and refusing a write that would lose one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/id3v2/ID3v2Head.h"

namespace tlm {

class File;

// The texts a write sets (UTF-8). The title is always set; an empty artist, album, year,
// comment or track leaves the file's frame as it is.
struct ID3v2Texts {
  std::string Title;
  std::string Artist;
  std::string Album;
  std::string Year;
  std::string Comment;
  std::string Track;  // "n/N"
};

// Why a write keeps the file's ID3v2 tag untouched.
enum class ID3v2Kept : std::uint8_t {
  None,       // written, or will be
  Damaged,    // the tag's header or frames do not parse
  FrameLost,  // a frame the write does not set could not be kept as it is
};

// What a write of the texts does to a tag, decided from the tag's bytes alone.
struct ID3v2Rewrite {
  ID3v2Kept Kept = ID3v2Kept::None;
  std::string Frame;  // with FrameLost: the id of the frame that could not be kept
  // The year was not written: the tag's version holds only four digits and the year typed is
  // not four digits. The tag's own year stays.
  bool YearKept = false;
  // The new tag (header, frames, padding), when not kept. As long as the old one when it fits
  // there, so that the audio stays in place; padding is added when it grows.
  std::vector<std::uint8_t> Tag;
};

// The new tag for a head as ReadID3v2Head gives it (empty: the file has no ID3v2 tag, and gets
// a version 2.3 tag). The tag keeps its version; every frame it holds that the texts do not set
// keeps its id, flags and data bytes in its place, which is checked by reading the new tag back
// before it is given out.
// fileSize, the length of the whole file, sets the padding of a tag that grows.
ID3v2Rewrite RewriteID3v2Tag(std::span<const std::uint8_t> head, const ID3v2Texts& texts,
                             std::uint64_t fileSize = 0);

// The result of a write into a file.
struct ID3v2WriteResult {
  bool Saved = false;    // the file now starts with the new tag
  ID3v2Rewrite Rewrite;  // what was decided (Tag emptied)
};

// Writes the texts into the file's ID3v2 tag. The audio moves only when the tag outgrows its
// room. Not saved, with the file unchanged, when the tag is kept (see Rewrite.Kept), cannot be
// read, or the file cannot grow. A growth tells the log each step (see HeadMoveLog).
ID3v2WriteResult WriteID3v2Tag(File& file, const ID3v2Texts& texts, HeadMoveLog* log = nullptr);

}  // namespace tlm
