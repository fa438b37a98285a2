// Fuzz target: ID3v2 load of the input as a whole file, and of its first bytes alone.
#include <algorithm>
#include <cstdlib>
#include <span>

#include "formats/id3v2/ID3v2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  tlm::TID3v2 tag;
  // The whole file leaves nothing to read.
  if (tag.Load(input, size) != 0) std::abort();
  if (tag.Present() != (size >= 10 && input[0] == 'I' && input[1] == 'D' && input[2] == '3'))
    std::abort();
  if (tag.TagSize() < 0 || static_cast<std::size_t>(tag.TagSize()) > size) std::abort();
  if (!tag.Present() && tag.TagSize() != 0) std::abort();
  std::size_t total = tag.Track();
  for (const std::string* text : {&tag.Title(), &tag.Artist(), &tag.Album(), &tag.TrackText(),
                                  &tag.Year(), &tag.Genre(), &tag.Comment(), &tag.Composer(),
                                  &tag.Encoder(), &tag.Rights(), &tag.Language(), &tag.UserUrl()})
    total += text->size();
  // Every field comes from at most 500 bytes of one frame.
  if (total > 65535 + 12 * 1500) std::abort();

  // The first bytes alone tell how many more the header, then the tag, reaches past them.
  const std::size_t given = size / 2;
  tlm::TID3v2 head;
  const std::uint64_t more = head.Load(input.first(given), size);
  const std::uint64_t end = given < 10      ? std::min<std::uint64_t>(size, 10)
                            : tag.Present() ? static_cast<std::uint64_t>(tag.TagSize())
                                            : 0;
  if (more != (end > given ? end - given : 0)) std::abort();
  return 0;
}
