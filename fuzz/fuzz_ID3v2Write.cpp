// Fuzz target: writing fixed texts into the input's ID3v2 tag (a write keeps every frame it does
// not set, or is refused and changes nothing), then putting the old head back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "FuzzCommon.h"
#include "formats/id3v2/ID3v2Write.h"
#include "platform/File.h"

namespace {

std::vector<std::uint8_t> Contents(const tlm::File& file) {
  const auto size = file.Size();
  if (!size) std::abort();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
  if (!file.ReadExactAt(0, bytes)) std::abort();
  return bytes;
}

bool SameBytes(const std::vector<std::uint8_t>& bytes, const std::uint8_t* data, std::size_t size) {
  return bytes.size() == size && (size == 0 || std::equal(bytes.begin(), bytes.end(), data));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tlm::fuzz::InputFile input(data, size);
  auto file = tlm::File::Open(input.Path(), tlm::File::Mode::ReadWrite);
  if (!file) std::abort();

  const std::optional<std::vector<std::uint8_t>> head = tlm::ReadID3v2Head(*file);
  const tlm::ID3v2Texts texts{
      "Title \xC3\xA9t\xC3\xA9", "Artist", "Album \xE2\x82\xAC", "1999", "Comment", "3/12"};
  if (!tlm::WriteID3v2Tag(*file, texts).Saved) {
    // A refused write leaves the file as it was.
    if (!SameBytes(Contents(*file), data, size)) std::abort();
    return 0;
  }
  // A write happens only over a head that could be kept, and putting it back gives the input.
  if (!head) std::abort();
  const auto written = tlm::ID3v2HeadLength(*file);
  if (!written || *written == 0) std::abort();
  // What the writer wrote it reads whole, and the same fill again fits in place.
  const auto newHead = tlm::ReadID3v2Head(*file);
  if (!newHead) std::abort();
  const tlm::ID3v2Rewrite again = tlm::RewriteID3v2Tag(*newHead, texts);
  if (again.Kept != tlm::ID3v2Kept::None || again.Tag.size() != newHead->size()) std::abort();
  if (!tlm::RestoreID3v2Head(*file, *head)) std::abort();
  if (!SameBytes(Contents(*file), data, size)) std::abort();
  return 0;
}
