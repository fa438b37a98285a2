// Fuzz target: ID3v1 load, save and reload of the input as a file.
#include <cstdlib>

#include "FuzzCommon.h"
#include "formats/id3v1/ID3v1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tlm::fuzz::InputFile input(data, size);
  tlm::TID3v1 tag;
  const bool loaded = tag.LoadFile(input.Path());
  if (loaded != (size >= 128)) std::abort();
  if (!tag.Present()) return 0;
  // Writing the loaded fields back and reading them again gives the same fields.
  if (!tag.SaveFile(input.Path())) std::abort();
  tlm::TID3v1 back;
  if (!back.LoadFile(input.Path()) || !back.Present()) std::abort();
  if (back.Title() != tag.Title() || back.Artist() != tag.Artist() || back.Album() != tag.Album() ||
      back.Year() != tag.Year() || back.Comment() != tag.Comment() || back.Track() != tag.Track() ||
      back.GenreIndex() != tag.GenreIndex())
    std::abort();
  if (!back.StripFile(input.Path())) std::abort();
  return 0;
}
