// The stored shapes of the tags written through TagLib, read as bytes so that a write can be
// checked byte for byte: a Vorbis comment (FLAC, Ogg Vorbis, Opus) and the metadata blocks of a
// FLAC file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tlm {

// A Vorbis comment: the vendor text and each entry ("NAME=value") as parts of the bytes given.
struct VorbisComment {
  std::span<const std::uint8_t> Vendor;
  std::vector<std::span<const std::uint8_t>> Entries;
};

// The comment at the start of the bytes (bytes after it, such as a framing bit, are ignored).
// Empty when a length runs past the end.
std::optional<VorbisComment> ParseVorbisComment(std::span<const std::uint8_t> bytes);

// An entry's name (before "=", the whole entry without one) in ASCII upper case: names are
// compared without regard to case.
std::string VorbisEntryName(std::span<const std::uint8_t> entry);

// A metadata block of a FLAC file: its type and where its data lies.
struct FLACBlock {
  std::uint8_t Type = 0;  // 0 stream info, 1 padding, 4 Vorbis comment, 6 picture ...
  std::uint64_t Offset = 0;
  std::uint32_t Length = 0;
};
inline constexpr std::uint8_t kFLACPadding = 1;
inline constexpr std::uint8_t kFLACComment = 4;

// Reads `out.size()` bytes at a position; false when it cannot.
using ReadBytes = std::function<bool(std::uint64_t pos, std::span<std::uint8_t> out)>;

// The metadata blocks of a FLAC file of `size` bytes, after its "fLaC" mark, up to the one
// marked last; the audio starts after that one. Empty when the file does not start so, or a
// block runs past the end.
std::optional<std::vector<FLACBlock>> FLACMetadataBlocks(const ReadBytes& read, std::uint64_t size);

// An item of an MP4 file's iTunes-style list (moov/udta/meta/ilst): its four-letter name and the
// whole atom as stored.
struct MP4Item {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
};

// The items of the list, in their order; none when the file has no list. Empty (the optional)
// when an atom on the way runs past its parent or the file cannot be read.
std::optional<std::vector<MP4Item>> MP4ListItems(const ReadBytes& read, std::uint64_t size);

}  // namespace tlm
