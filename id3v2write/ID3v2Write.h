// Writes the texts of an ID3v2 tag at the start of a file, keeping the tag's version and its
// other frames, and puts back the bytes such a write replaced.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tlm {

class File;

// The texts a write sets (UTF-8). An empty text removes its frame; an empty Track leaves the
// track frame as it is.
struct ID3v2Texts {
  std::string Title;
  std::string Artist;
  std::string Album;
  std::string Year;
  std::string Comment;
  std::string Track;  // "n/N"
};

// The bytes at the start of the file that a tag write replaces: the whole ID3v2 tag there
// (header, frames, padding and footer), empty when the file does not start with one. Empty
// (the optional) when they cannot be read, or when the tag is damaged: its header does not
// parse or its size passes the end of the file.
std::optional<std::vector<std::uint8_t>> ReadID3v2Head(const File& file);

// The length of the tag that starts the file now: 0 without one; empty as above.
std::optional<std::uint64_t> ID3v2HeadLength(const File& file);

// Sets the texts in the file's ID3v2 tag. An existing tag keeps its version (2.3 or 2.4; a 2.2
// tag becomes 2.3) and every other frame; a file without one gets a 2.3 tag. Each text is
// ISO-8859-1 where it fits and UTF-16 otherwise. The audio moves only when the tag outgrows its
// room. False, with the file unchanged, when the tag cannot be read or the file cannot grow.
bool WriteID3v2Tag(File& file, const ID3v2Texts& texts);

// Makes the file start with `head` (as ReadID3v2Head gave it) in place of the tag that starts it
// now, moving what follows back to where it was.
bool RestoreID3v2Head(File& file, std::span<const std::uint8_t> head);

}  // namespace tlm
