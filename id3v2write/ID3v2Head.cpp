// Reading the ID3v2 tag that starts a file as bytes, and replacing it in place.
#include "id3v2write/ID3v2Head.h"

#include <fcntl.h>

#include <algorithm>
#include <array>

#include "platform/File.h"

namespace tlm {

namespace {

// The ID3v2 header is 10 bytes, and a version 4 footer has the same size.
constexpr std::uint64_t kHeaderSize = 10;
constexpr std::uint8_t kFooterFlag = 0x10;
// Moves go through a buffer of at most 1 MiB, however large the file.
constexpr std::size_t kMoveChunk = 1 << 20;

}  // namespace

// The size in bytes 6 to 9 is synchsafe, 7 bits per byte: bytes 00 00 02 01 give 2<<7|1 = 257, so
// the length is 10 + 257 = 267.
std::optional<std::uint64_t> ID3v2TagLength(std::span<const std::uint8_t, 10> header) {
  if (header[0] != 'I' || header[1] != 'D' || header[2] != '3') return 0;
  const std::uint8_t major = header[3];
  if (major < 2 || major > 4 || header[4] == 0xFF) return std::nullopt;
  std::uint64_t size = 0;
  for (std::size_t i = 6; i < kHeaderSize; ++i) {
    // A byte with its high bit set cannot be synchsafe, so the header does not parse.
    if (header[i] & 0x80) return std::nullopt;
    size = size << 7 | header[i];
  }
  // Only a version 4 header can flag a footer.
  const bool footer = major == 4 && (header[5] & kFooterFlag);
  return kHeaderSize + size + (footer ? kHeaderSize : 0);
}

bool ReplaceHead(File& file, std::uint64_t oldLength, std::span<const std::uint8_t> head) {
  const auto size = file.Size();
  if (!size || *size < oldLength) return false;
  const std::uint64_t newLength = head.size();
  std::vector<std::uint8_t> buffer;
  const auto move = [&](std::uint64_t from, std::uint64_t to, std::uint64_t count) {
    buffer.resize(static_cast<std::size_t>(count));
    return file.ReadExactAt(from, buffer) && file.WriteAt(to, buffer);
  };
  if (newLength > oldLength) {
    const std::uint64_t growth = newLength - oldLength;
    // The room is taken first, so that a full disk fails before anything moved.
    if (::posix_fallocate(file.Descriptor(), static_cast<off_t>(*size),
                          static_cast<off_t>(growth)) != 0) {
      // On failure the file is cut back to its old size, dropping any room already taken.
      file.Truncate(*size);
      return false;
    }
    // Growing moves the chunks from the end backwards, because each destination lies past its
    // source and moving forwards would overwrite bytes not yet read.
    for (std::uint64_t end = *size; end > oldLength;) {
      const std::uint64_t count = std::min<std::uint64_t>(kMoveChunk, end - oldLength);
      end -= count;
      if (!move(end, end + growth, count)) return false;
    }
  } else if (newLength < oldLength) {
    const std::uint64_t shrink = oldLength - newLength;
    // Shrinking moves the chunks forwards, because each destination lies before its source.
    for (std::uint64_t from = oldLength; from < *size;) {
      const std::uint64_t count = std::min<std::uint64_t>(kMoveChunk, *size - from);
      if (!move(from, from - shrink, count)) return false;
      from += count;
    }
    if (!file.WriteAt(0, head)) return false;
    return file.Truncate(*size - shrink);
  }
  // Equal lengths need no move, and after growing the new head fills the room opened for it.
  return file.WriteAt(0, head);
}

std::optional<std::uint64_t> ID3v2HeadLength(const File& file) {
  const auto size = file.Size();
  if (!size) return std::nullopt;
  // A file shorter than a header cannot start with a tag, so its length is 0.
  if (*size < kHeaderSize) return 0;
  std::array<std::uint8_t, kHeaderSize> header{};
  if (!file.ReadExactAt(0, header)) return std::nullopt;
  const auto length = ID3v2TagLength(header);
  // A tag that reaches past the file's end counts as damaged.
  if (!length || *length > *size) return std::nullopt;
  return length;
}

std::optional<std::vector<std::uint8_t>> ReadID3v2Head(const File& file) {
  const auto length = ID3v2HeadLength(file);
  if (!length) return std::nullopt;
  std::vector<std::uint8_t> head(static_cast<std::size_t>(*length));
  if (!file.ReadExactAt(0, head)) return std::nullopt;
  return head;
}

bool RestoreID3v2Head(File& file, std::span<const std::uint8_t> head) {
  const auto length = ID3v2HeadLength(file);
  return length && ReplaceHead(file, *length, head);
}

}  // namespace tlm
