// The ID3v2 tag at the start of a file as bytes: reading it, and putting other bytes in its
// place while the audio after it moves by the difference.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tlm {

class File;

// The length of the tag a 10-byte header announces (footer included), 0 when the bytes start
// no tag; empty for a header that starts with the marker but does not parse.
std::optional<std::uint64_t> ID3v2TagLength(std::span<const std::uint8_t, 10> header);

// The bytes at the start of the file that a tag write replaces: the whole ID3v2 tag there
// (header, frames, padding and footer), empty when the file does not start with one. Empty
// (the optional) when they cannot be read, or when the tag is damaged: its header does not
// parse or its size passes the end of the file.
std::optional<std::vector<std::uint8_t>> ReadID3v2Head(const File& file);

// The length of the tag that starts the file now: 0 without one; empty as above.
std::optional<std::uint64_t> ID3v2HeadLength(const File& file);

// Makes the file's first `oldLength` bytes become `head`, moving the rest of the file by the
// difference. A file that cannot grow is left as it was.
bool ReplaceHead(File& file, std::uint64_t oldLength, std::span<const std::uint8_t> head);

// Makes the file start with `head` (as ReadID3v2Head gave it) in place of the tag that starts it
// now, moving what follows back to where it was.
bool RestoreID3v2Head(File& file, std::span<const std::uint8_t> head);

}  // namespace tlm
