// Fuzz target: the stored shapes the native tag check reads (Vorbis comment, FLAC metadata
// blocks, the MP4 item list), each within the input's bounds.
#include <algorithm>
#include <cstdlib>
#include <span>

#include "formats/native/NativeLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  if (const auto comment = tlm::ParseVorbisComment(input)) {
    for (const auto entry : comment->Entries) {
      if (entry.data() < data || entry.data() + entry.size() > data + size) std::abort();
      (void)tlm::VorbisEntryName(entry);
    }
  }
  const tlm::ReadBytes read = [&](std::uint64_t pos, std::span<std::uint8_t> out) {
    if (pos > size || out.size() > size - pos) std::abort();  // never asked past the end
    std::copy_n(data + pos, out.size(), out.begin());
    return true;
  };
  if (const auto blocks = tlm::FLACMetadataBlocks(read, size))
    for (const auto& block : *blocks)
      if (block.Offset + block.Length > size) std::abort();
  if (const auto items = tlm::MP4ListItems(read, size))
    for (const auto& item : *items)
      if (item.Bytes.size() > size) std::abort();
  return 0;
}
