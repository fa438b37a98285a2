// Reading a file's two ends once.
#include "platform/FileSnapshot.h"

#include <algorithm>
#include <utility>

#include "platform/File.h"

namespace tlm {

namespace {

// Where the tail starts and how long it is: the bytes past the head, up to tailBytes.
std::pair<std::uint64_t, std::size_t> TailOf(std::uint64_t size, std::size_t headBytes,
                                             std::size_t tailBytes) {
  // The tail never overlaps the head. With size 100, headBytes 64 and tailBytes 128, count is
  // min(36, 128) = 36 and the tail covers bytes 64–100. A file no longer than the head gets an
  // empty tail placed at its end.
  if (size <= headBytes) return {size, 0};
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(size - headBytes, tailBytes));
  return {size - count, count};
}

}  // namespace

std::optional<FileSnapshot> FileSnapshot::Read(const File& file, std::size_t headBytes,
                                               std::size_t tailBytes) {
  const auto size = file.Size();
  if (!size) return std::nullopt;
  FileSnapshot snapshot;
  snapshot.file_ = &file;
  snapshot.size_ = *size;
  // The head buffer is sized to min(size, headBytes), so a short file asks for no more bytes than
  // it has.
  snapshot.head_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(*size, headBytes)));
  const auto got = file.ReadAt(0, snapshot.head_);
  // The head is left empty and file_ stays set, so ReadHeld serves nothing and every read goes to
  // the file.
  if (!got) {
    snapshot.head_.clear();
    return snapshot;
  }
  // The head shrinks to the bytes actually read, in case the file got shorter after Size.
  snapshot.head_.resize(*got);
  const auto [tailPos, tailCount] = TailOf(*size, headBytes, tailBytes);
  snapshot.tail_.resize(tailCount);
  const auto tailGot = file.ReadAt(tailPos, snapshot.tail_);
  // A failed tail read leaves the tail empty, so reads in that range fall through to the file.
  snapshot.tail_.resize(tailGot ? *tailGot : 0);
  snapshot.tailPos_ = tailPos;
  return snapshot;
}

// The tail range comes from the same TailOf call Read makes, so the hinted bytes match the ones
// Read will fetch.
void FileSnapshot::Hint(const File& file, std::size_t headBytes, std::size_t tailBytes) {
  file.WillNeed(0, headBytes);
  const auto size = file.Size();
  if (!size) return;
  const auto [tailPos, tailCount] = TailOf(*size, headBytes, tailBytes);
  if (tailCount > 0) file.WillNeed(tailPos, tailCount);
}

// file_ stays null, so Head returns the caller's bytes and tail_ stays empty.
FileSnapshot::FileSnapshot(std::span<const std::uint8_t> head, std::uint64_t size)
    : size_(size), held_(head) {}

std::optional<std::size_t> FileSnapshot::ReadHeld(std::span<const std::uint8_t> bytes,
                                                  std::uint64_t start, std::uint64_t pos,
                                                  std::span<std::uint8_t> out) const {
  // pos may lie inside the held bytes or exactly at their end. Example: a 64-byte head of a
  // 100-byte file and a 16-byte read at 56 leave 8 bytes available; since 64 ≠ 100 this returns
  // empty, and the read moves on to the tail or the file.
  if (pos < start || pos - start > bytes.size()) return std::nullopt;
  const auto offset = static_cast<std::size_t>(pos - start);
  const std::size_t available = bytes.size() - offset;
  // Bytes that end where the file ends serve a read that runs past it.
  if (available < out.size() && start + bytes.size() != size_) return std::nullopt;
  const std::size_t n = std::min(available, out.size());
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
  return n;
}

// The head is tried first, then the tail, then the file. Without a file, a read the caller's bytes
// do not hold fails.
std::optional<std::size_t> FileSnapshot::ReadAt(std::uint64_t pos,
                                                std::span<std::uint8_t> out) const {
  if (const auto served = ReadHeld(Head(), 0, pos, out)) return served;
  if (const auto served = ReadHeld(tail_, tailPos_, pos, out)) return served;
  if (!file_) return std::nullopt;
  return file_->ReadAt(pos, out);
}

bool FileSnapshot::ReadExactAt(std::uint64_t pos, std::span<std::uint8_t> out) const {
  const auto got = ReadAt(pos, out);
  return got && *got == out.size();
}

}  // namespace tlm
