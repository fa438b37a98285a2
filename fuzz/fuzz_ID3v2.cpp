// Fuzz target: ID3v2 load of the input as a file.
#include <cstdlib>

#include "FuzzCommon.h"
#include "formats/id3v2/ID3v2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tlm::fuzz::InputFile input(data, size);
  tlm::TID3v2 tag;
  const bool loaded = tag.LoadFile(input.Path());
  if (loaded != (size >= 10)) std::abort();
  if (tag.TagSize() < 0 || static_cast<std::size_t>(tag.TagSize()) > size) std::abort();
  if (!tag.Present() && tag.TagSize() != 0) std::abort();
  std::size_t total = tag.Track();
  for (const std::string* text : {&tag.Title(), &tag.Artist(), &tag.Album(), &tag.TrackText(),
                                  &tag.Year(), &tag.Genre(), &tag.Comment(), &tag.Composer(),
                                  &tag.Encoder(), &tag.Rights(), &tag.Language(), &tag.UserUrl()})
    total += text->size();
  // Every field comes from at most 500 bytes of one frame.
  if (total > 65535 + 12 * 1500) std::abort();
  return 0;
}
