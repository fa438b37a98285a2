// Fuzz target: writing fixed texts into the ID3v2 tag at the start of the input (a write keeps
// every frame it does not set, or is refused), all in memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "formats/id3v2/ID3v2Write.h"
#include "platform/FileSnapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const std::optional<std::vector<std::uint8_t>> head =
      tlm::ReadID3v2Head(tlm::FileSnapshot(input, size));
  const tlm::ID3v2Texts texts{
      "Title \xC3\xA9t\xC3\xA9", "Artist", "Album \xE2\x82\xAC", "1999", "Comment", "3/12"};
  if (!head) return 0;  // a damaged tag is never rewritten
  if (!std::equal(head->begin(), head->end(), input.begin())) std::abort();
  const tlm::ID3v2Rewrite rewrite = tlm::RewriteID3v2Tag(*head, texts, size);
  if (rewrite.Kept != tlm::ID3v2Kept::None) {
    if (!rewrite.Tag.empty()) std::abort();
    return 0;
  }
  // The file as the write leaves it: the new tag, then everything after the old one.
  std::vector<std::uint8_t> written = rewrite.Tag;
  written.insert(written.end(), input.begin() + static_cast<std::ptrdiff_t>(head->size()),
                 input.end());
  // What the writer wrote it reads whole, and the same fill again fits in place.
  const tlm::FileSnapshot after(written, written.size());
  const auto length = tlm::ID3v2HeadLength(after);
  if (!length || *length != rewrite.Tag.size() || *length == 0) std::abort();
  const auto newHead = tlm::ReadID3v2Head(after);
  if (!newHead) std::abort();
  const tlm::ID3v2Rewrite again = tlm::RewriteID3v2Tag(*newHead, texts, written.size());
  if (again.Kept != tlm::ID3v2Kept::None || again.Tag.size() != newHead->size()) std::abort();
  return 0;
}
