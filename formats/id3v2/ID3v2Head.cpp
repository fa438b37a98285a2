// Reading the ID3v2 tag that starts a file as bytes, and replacing it in place.
#include "formats/id3v2/ID3v2Head.h"

#include <fcntl.h>

#include <algorithm>
#include <array>

#include "formats/id3v2/ID3v2Header.h"
#include "platform/File.h"
#include "platform/FileSnapshot.h"

namespace tlm {

namespace {

constexpr std::size_t kMoveChunk = 1 << 20;

// Moves count bytes from one place of the file to another.
bool MoveBytes(File& file, std::vector<std::uint8_t>& buffer, std::uint64_t from, std::uint64_t to,
               std::uint64_t count) {
  buffer.resize(static_cast<std::size_t>(count));
  return file.ReadExactAt(from, buffer) && file.WriteAt(to, buffer);
}

// The pieces a move of `distance` bytes goes in: never longer than the distance, so that a
// piece moved again after a stop reads bytes no earlier piece has overwritten.
std::uint64_t PieceFor(std::uint64_t distance) {
  return std::min<std::uint64_t>(kMoveChunk, distance);
}

}  // namespace

bool ReplaceHead(File& file, std::uint64_t oldLength, std::span<const std::uint8_t> head,
                 HeadMoveLog* log) {
  const auto size = file.Size();
  if (!size || *size < oldLength) return false;
  const std::uint64_t newLength = head.size();
  if (newLength < oldLength)
    return ShrinkBack(file, head, oldLength - newLength, *size - (oldLength - newLength), newLength,
                      log);
  if (newLength == oldLength) return file.WriteAt(0, head);

  const std::uint64_t growth = newLength - oldLength;
  // Kept to take the growth back should a step fail.
  std::vector<std::uint8_t> oldHead(static_cast<std::size_t>(oldLength));
  if (!file.ReadExactAt(0, oldHead)) return false;
  if (log && !log->Growing(oldLength, newLength, *size)) return false;
  // The room is taken first, so that a full disk fails before anything moved.
  if (::posix_fallocate(file.Descriptor(), static_cast<off_t>(*size), static_cast<off_t>(growth)) !=
      0) {
    file.Truncate(*size);
    return false;
  }
  const std::uint64_t piece = PieceFor(growth);
  std::vector<std::uint8_t> buffer;
  std::uint64_t from = *size;  // the lowest byte that may have moved
  bool moved = true;
  for (std::uint64_t end = *size; end > oldLength; end = from) {
    const std::uint64_t next = end - std::min(piece, end - oldLength);
    if (log && !log->Moving(next)) return false;
    from = next;
    if (!MoveBytes(file, buffer, from, from + growth, end - from)) {
      moved = false;
      break;
    }
  }
  std::uint64_t back = from + growth;  // where taking the growth back starts
  if (moved) {
    if (log && !log->HeadNext()) return false;
    if (file.WriteAt(0, head)) return true;
    back = oldLength;  // the new head may be partly written: everything after the old one goes
  }
  ShrinkBack(file, oldHead, growth, *size, back, log);
  return false;
}

bool ShrinkBack(File& file, std::span<const std::uint8_t> head, std::uint64_t growth,
                std::uint64_t size, std::uint64_t done, HeadMoveLog* log) {
  const auto now = file.Size();
  if (!now || growth == 0) return false;
  if (*now < size + growth && done < size) {
    // Cut already, which comes after the last piece: only the last steps are left.
    if (*now != size) return false;
    done = size;
  }
  if (log && !log->ShrinkStarted(growth, size, done)) return false;
  const std::uint64_t piece = PieceFor(growth);
  std::vector<std::uint8_t> buffer;
  while (done < size) {
    const std::uint64_t count = std::min(piece, size - done);
    if (!MoveBytes(file, buffer, done + growth, done, count)) return false;
    done += count;
    if (done < size && log && !log->Shrunk(done)) return false;
  }
  return file.WriteAt(0, head) && file.Truncate(size);
}

std::optional<std::uint64_t> ID3v2HeadLength(const FileSnapshot& file) {
  const std::uint64_t size = file.Size();
  if (size < kID3v2HeaderSize) return 0;
  std::array<std::uint8_t, kID3v2HeaderSize> bytes{};
  if (!file.ReadExactAt(0, bytes)) return std::nullopt;
  const auto header = ParseID3v2Header(bytes);
  if (!header) return 0;
  if (!header->WellFormed || header->Length > size) return std::nullopt;
  return header->Length;
}

std::optional<std::uint64_t> ID3v2HeadLength(const File& file) {
  const auto snapshot = FileSnapshot::Read(file, 0, 0);
  if (!snapshot) return std::nullopt;
  return ID3v2HeadLength(*snapshot);
}

std::optional<std::vector<std::uint8_t>> ReadID3v2Head(const FileSnapshot& file) {
  const auto length = ID3v2HeadLength(file);
  if (!length) return std::nullopt;
  std::vector<std::uint8_t> head(static_cast<std::size_t>(*length));
  if (!file.ReadExactAt(0, head)) return std::nullopt;
  return head;
}

std::optional<std::vector<std::uint8_t>> ReadID3v2Head(const File& file) {
  const auto snapshot = FileSnapshot::Read(file, 0, 0);
  if (!snapshot) return std::nullopt;
  return ReadID3v2Head(*snapshot);
}

bool RestoreID3v2Head(File& file, std::span<const std::uint8_t> head, HeadMoveLog* log) {
  const auto length = ID3v2HeadLength(file);
  return length && ReplaceHead(file, *length, head, log);
}

}  // namespace tlm
