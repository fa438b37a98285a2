// Fuzz target: ID3v1 load of the input's end, and the loaded fields written back and read again.
#include <cstdlib>
#include <span>

#include "formats/id3v1/ID3v1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  tlm::TID3v1 tag;
  const bool loaded = tag.Load(input);
  if (loaded != (size >= 128)) std::abort();
  if (!tag.Present()) return 0;
  // The block of the loaded fields reads back as the same fields.
  const tlm::ID3v1Block block = tag.TagBlock();
  tlm::TID3v1 back;
  if (!back.Load(block) || !back.Present()) std::abort();
  if (back.Title() != tag.Title() || back.Artist() != tag.Artist() || back.Album() != tag.Album() ||
      back.Year() != tag.Year() || back.Comment() != tag.Comment() || back.Track() != tag.Track() ||
      back.GenreIndex() != tag.GenreIndex())
    std::abort();
  // And it is a fixed point: written again, the same bytes.
  if (back.TagBlock() != block) std::abort();
  return 0;
}
