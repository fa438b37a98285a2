// A TagLib stream over an open file that never writes the file: reads go to the file at their
// position, and every write, insert, removal and cut is kept in memory as a table of pieces, each
// either a run of the file's own bytes or a run of new bytes.
#pragma once

#include <tiostream.h>

#include <cstdint>
#include <span>
#include <vector>

namespace tlm {

class File;

class NativeStream : public TagLib::IOStream {
 public:
  // Over the file's first `length` bytes (its length when the stream is made).
  NativeStream(const File& file, std::uint64_t length);

  TagLib::FileName name() const override { return ""; }
  TagLib::ByteVector readBlock(unsigned long length) override;
  void writeBlock(const TagLib::ByteVector& data) override;
  void insert(const TagLib::ByteVector& data, unsigned long start = 0,
              unsigned long replace = 0) override;
  void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
  bool readOnly() const override { return false; }
  bool isOpen() const override { return true; }
  void seek(long offset, Position p = Beginning) override;
  void clear() override {}
  long tell() const override;
  long length() override;
  void truncate(long length) override;

  // The stream at its start, for a TagLib file to be made on it (they read from where it is).
  NativeStream* FromStart() {
    position_ = 0;
    return this;
  }

  std::uint64_t Size() const { return size_; }
  std::uint64_t OldSize() const { return oldSize_; }
  // A read of the file failed on the way: what TagLib made of the stream cannot be trusted.
  bool ReadFailed() const { return readFailed_; }
  // The stream's bytes from pos (within its size); false when the file cannot be read.
  bool Read(std::uint64_t pos, std::span<std::uint8_t> out) const;
  std::vector<std::uint8_t> Bytes(std::uint64_t pos, std::uint64_t count) const;
  // Whether the stream's count bytes from pos are the file's bytes from oldPos.
  bool SameAsFile(std::uint64_t pos, std::uint64_t oldPos, std::uint64_t count) const;

  // Where the stream first and last differs from the file: [First, End) holds every changed
  // byte; First == End when nothing changed. With a change of length End is the new length.
  struct Difference {
    std::uint64_t First = 0, End = 0;
  };
  Difference Changed() const;

 private:
  struct Piece {
    std::uint64_t Start = 0;  // in the stream
    std::uint64_t Length = 0;
    std::uint64_t Source = 0;  // in the file, or in added_
    bool FromFile = true;
  };

  // Puts `bytes` in place of the `count` bytes at pos (both within the stream).
  void Replace(std::uint64_t pos, std::uint64_t count, std::span<const std::uint8_t> bytes);
  // The index of the piece that starts at pos, splitting one there when needed.
  std::size_t SplitAt(std::uint64_t pos);
  // The index of the piece holding pos (< size_).
  std::size_t PieceAt(std::uint64_t pos) const;
  bool ReadFile(std::uint64_t pos, std::span<std::uint8_t> out) const;
  // The count bytes at pos of the stream and of the file (both within their sizes).
  void ReadBoth(std::uint64_t pos, std::size_t count, std::vector<std::uint8_t>& mine,
                std::vector<std::uint8_t>& theirs) const;
  // The first position from `from` on where the stream and the file differ (both within
  // `common`), `common` when none.
  std::uint64_t FirstDifference(std::uint64_t from, std::uint64_t common) const;
  // The end of the last differing byte before `end` (same length only).
  std::uint64_t LastDifferenceEnd(std::uint64_t first, std::uint64_t end) const;

  const File& file_;
  std::uint64_t oldSize_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;
  std::vector<Piece> pieces_;
  std::vector<std::uint8_t> added_;
  mutable bool readFailed_ = false;
};

}  // namespace tlm
