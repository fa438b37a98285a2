/*
 * Presents a file open for reading as a TagLib stream whose writes are held in memory as a piece
 * table: ordered pieces covering the edited content end to end, each taking bytes from the file at
 * Source or from added_. writeBlock, insert, removeBlock and truncate all reduce to Replace, which
 * splits pieces at both ends of a range and puts the new bytes in its place. Changed and
 * SameAsFile compare the result with the file, skipping pieces still mapping file bytes to their
 * old place; failed file reads set readFailed_ and yield zeros.
 */
#include "formats/native/NativeStream.h"

#include <algorithm>
#include <array>

#include "platform/File.h"

namespace tlm {

namespace {

std::span<const std::uint8_t> BytesOf(const TagLib::ByteVector& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

constexpr std::size_t kCompareChunk = 64 << 10;

}  // namespace

NativeStream::NativeStream(const File& file, std::uint64_t length)
    : file_(file), oldSize_(length), size_(length) {
  // One piece maps the whole file onto itself; an empty file starts with no pieces, and Replace
  // keeps every piece non-empty.
  if (length > 0) pieces_.push_back({0, length, 0, true});
}

bool NativeStream::ReadFile(std::uint64_t pos, std::span<std::uint8_t> out) const {
  if (file_.ReadExactAt(pos, out)) return true;
  readFailed_ = true;
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  return false;
}

// Needs pos below size_ so that some piece starts at or before it. Example: pieces starting at 0,
// 100 and 130 with pos 120 give upper_bound index 2, hence piece 1.
std::size_t NativeStream::PieceAt(std::uint64_t pos) const {
  const auto after =
      std::upper_bound(pieces_.begin(), pieces_.end(), pos,
                       [](std::uint64_t p, const Piece& piece) { return p < piece.Start; });
  return static_cast<std::size_t>(after - pieces_.begin()) - 1;
}

bool NativeStream::Read(std::uint64_t pos, std::span<std::uint8_t> out) const {
  if (pos > size_ || out.size() > size_ - pos) return false;
  bool read = true;
  std::size_t done = 0;
  // An empty read starts past the last piece so that PieceAt, which needs pos below size_, is not
  // called.
  for (std::size_t i = out.empty() ? pieces_.size() : PieceAt(pos); done < out.size(); ++i) {
    const Piece& piece = pieces_[i];
    const std::uint64_t within = pos + done - piece.Start;
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(piece.Length - within, out.size() - done));
    const auto part = out.subspan(done, count);
    if (piece.FromFile) {
      // ReadFile comes first so that later pieces are still read after a failure.
      read = ReadFile(piece.Source + within, part) && read;
    } else {
      const auto from = added_.begin() + static_cast<std::ptrdiff_t>(piece.Source + within);
      std::copy(from, from + static_cast<std::ptrdiff_t>(count), part.begin());
    }
    done += count;
  }
  return read;
}

std::vector<std::uint8_t> NativeStream::Bytes(std::uint64_t pos, std::uint64_t count) const {
  if (pos > size_) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(count, size_ - pos)));
  Read(pos, bytes);
  return bytes;
}

std::size_t NativeStream::SplitAt(std::uint64_t pos) {
  // A split at or past the end returns pieces_.size(), a valid insertion point. Example: piece {0,
  // 100, source 0} split at 40 becomes {0, 40, 0} and {40, 60, 40}, and 1 is returned.
  if (pos >= size_) return pieces_.size();
  const std::size_t i = PieceAt(pos);
  Piece& piece = pieces_[i];
  if (piece.Start == pos) return i;
  const std::uint64_t head = pos - piece.Start;
  Piece tail{pos, piece.Length - head, piece.Source + head, piece.FromFile};
  piece.Length = head;
  pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
  return i + 1;
}

void NativeStream::Replace(std::uint64_t pos, std::uint64_t count,
                           std::span<const std::uint8_t> bytes) {
  // Callers pass pos up to size_ and count up to size_ - pos. The second split only inserts after
  // index first, so first stays valid.
  const std::size_t first = SplitAt(pos);
  const std::size_t end = SplitAt(pos + count);
  auto at = pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                          pieces_.begin() + static_cast<std::ptrdiff_t>(end));
  if (!bytes.empty()) {
    at = pieces_.insert(at, Piece{pos, bytes.size(), added_.size(), false});
    added_.insert(added_.end(), bytes.begin(), bytes.end());
  }
  size_ = size_ - count + bytes.size();
  std::uint64_t start = pos;
  // Starts before the edit are unchanged; from the inserted piece on, or from the piece after the
  // removed range, they are renumbered.
  for (auto it = at; it != pieces_.end(); ++it) {
    it->Start = start;
    start += it->Length;
  }
}

TagLib::ByteVector NativeStream::readBlock(unsigned long length) {
  if (position_ >= size_ || length == 0) return {};
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - position_));
  TagLib::ByteVector data(static_cast<unsigned int>(count), '\0');
  Read(position_, std::span(reinterpret_cast<std::uint8_t*>(data.data()), count));
  position_ += count;
  return data;
}

void NativeStream::writeBlock(const TagLib::ByteVector& data) {
  if (position_ > size_) {
    const std::vector<std::uint8_t> gap(static_cast<std::size_t>(position_ - size_), 0);
    Replace(size_, 0, gap);
  }
  // Example: with size 100 and position 98, five bytes overwrite two and extend the stream to 103.
  const std::uint64_t over = std::min<std::uint64_t>(data.size(), size_ - position_);
  Replace(position_, over, BytesOf(data));
  position_ += data.size();
}

void NativeStream::insert(const TagLib::ByteVector& data, unsigned long start,
                          unsigned long replace) {
  // An insert past the end acts as a write there, zero gap included.
  if (start > size_) {
    seek(static_cast<long>(start));
    writeBlock(data);
    return;
  }
  Replace(start, std::min<std::uint64_t>(replace, size_ - start), BytesOf(data));
  position_ = start + data.size();
}

void NativeStream::removeBlock(unsigned long start, unsigned long length) {
  if (start > size_) return;
  Replace(start, std::min<std::uint64_t>(length, size_ - start), {});
  position_ = size_;  // as TagLib's own streams leave it
}

void NativeStream::seek(long offset, Position p) {
  const auto base = p == Beginning ? 0
                    : p == Current ? static_cast<long>(position_)
                                   : static_cast<long>(size_);
  const long target = base + offset;
  if (target >= 0) position_ = static_cast<std::uint64_t>(target);
}

long NativeStream::tell() const { return static_cast<long>(position_); }

long NativeStream::length() { return static_cast<long>(size_); }

void NativeStream::truncate(long length) {
  const auto target = static_cast<std::uint64_t>(std::max(length, 0L));
  if (target < size_) {
    Replace(target, size_ - target, {});
  } else if (target > size_) {
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(target - size_), 0);
    Replace(size_, 0, zeros);
  }
}

bool NativeStream::SameAsFile(std::uint64_t pos, std::uint64_t oldPos, std::uint64_t count) const {
  if (pos > size_ || count > size_ - pos || oldPos > oldSize_ || count > oldSize_ - oldPos)
    return false;
  std::vector<std::uint8_t> mine, theirs;
  std::uint64_t done = 0;
  for (std::size_t i = count == 0 ? pieces_.size() : PieceAt(pos); done < count; ++i) {
    const Piece& piece = pieces_[i];
    const std::uint64_t within = pos + done - piece.Start;
    const std::uint64_t part = std::min(piece.Length - within, count - done);
    // A run of the file's own bytes at the same place needs no look.
    if (!piece.FromFile || piece.Source + within != oldPos + done) {
      for (std::uint64_t at = 0; at < part; at += kCompareChunk) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kCompareChunk, part - at));
        mine.resize(n);
        theirs.resize(n);
        // A failed read counts as a difference; comparing in 64 KiB chunks bounds the buffers.
        if (!Read(pos + done + at, mine) || !ReadFile(oldPos + done + at, theirs) || mine != theirs)
          return false;
      }
    }
    done += part;
  }
  return true;
}

void NativeStream::ReadBoth(std::uint64_t pos, std::size_t count, std::vector<std::uint8_t>& mine,
                            std::vector<std::uint8_t>& theirs) const {
  mine.resize(count);
  theirs.resize(count);
  Read(pos, mine);
  ReadFile(pos, theirs);
}

// Gives the first position below common where the edited content and the file differ, or common
// when none does; pieces whose Source equals Start are still in place and are skipped unread.
std::uint64_t NativeStream::FirstDifference(std::uint64_t from, std::uint64_t common) const {
  std::vector<std::uint8_t> mine, theirs;
  std::uint64_t pos = from;
  while (pos < common) {
    const Piece& piece = pieces_[PieceAt(pos)];
    const std::uint64_t end = std::min(piece.Start + piece.Length, common);
    if (piece.FromFile && piece.Source == piece.Start) {
      pos = end;
      continue;
    }
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kCompareChunk, end - pos));
    ReadBoth(pos, n, mine, theirs);
    const auto differ = std::mismatch(mine.begin(), mine.end(), theirs.begin());
    if (differ.first != mine.end())
      return pos + static_cast<std::uint64_t>(differ.first - mine.begin());
    pos += n;
  }
  return common;
}

// Scans back from end for one past the last differing byte, or first when there is none.
std::uint64_t NativeStream::LastDifferenceEnd(std::uint64_t first, std::uint64_t end) const {
  std::vector<std::uint8_t> mine, theirs;
  std::uint64_t pos = end;
  while (pos > first) {
    const Piece& piece = pieces_[PieceAt(pos - 1)];
    const std::uint64_t start = std::max(piece.Start, first);
    if (piece.FromFile && piece.Source == piece.Start) {
      pos = start;
      continue;
    }
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kCompareChunk, pos - start));
    ReadBoth(pos - n, n, mine, theirs);
    const auto differ = std::mismatch(mine.rbegin(), mine.rend(), theirs.rbegin());
    // Example: a 10-byte chunk ending at 50 whose last mismatch is at 47 gives a reverse distance
    // of 2 and returns 48.
    if (differ.first != mine.rend())
      return pos - static_cast<std::uint64_t>(differ.first - mine.rbegin());
    pos -= n;
  }
  return first;
}

NativeStream::Difference NativeStream::Changed() const {
  const std::uint64_t common = std::min(size_, oldSize_);
  const std::uint64_t first = FirstDifference(0, common);
  // When the size changed everything from the first difference on counts as changed: 5 bytes
  // appended to an unchanged file give {oldSize_, size_}.
  if (size_ != oldSize_) return {first, size_};
  // With nothing changed this gives {size_, size_}, an empty range.
  return {first, LastDifferenceEnd(first, size_)};
}

}  // namespace tlm
