// A file's head and tail, read once: the readers of a file's two ends take their bytes from
// here, and only the bytes between them are read from the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tlm {

class File;

class FileSnapshot {
 public:
  // Reads up to headBytes at the start of the file and, of the bytes past them, up to tailBytes
  // at its end. Empty when the file's length cannot be known. A failed read of the head leaves
  // every read to the file, where it fails again. The file must outlive the snapshot.
  static std::optional<FileSnapshot> Read(const File& file, std::size_t headBytes,
                                          std::size_t tailBytes);
  // Asks the kernel to start reading the bytes Read would read, so that the reads of files
  // opened ahead overlap the work on the ones before them.
  static void Hint(const File& file, std::size_t headBytes, std::size_t tailBytes);

  // The first bytes of a file of `size` bytes, held by the caller: a read past them fails.
  FileSnapshot(std::span<const std::uint8_t> head, std::uint64_t size);

  FileSnapshot(FileSnapshot&&) noexcept = default;
  FileSnapshot& operator=(FileSnapshot&&) noexcept = default;
  FileSnapshot(const FileSnapshot&) = delete;
  FileSnapshot& operator=(const FileSnapshot&) = delete;
  ~FileSnapshot() = default;

  // The file's length when the snapshot was taken.
  std::uint64_t Size() const { return size_; }
  // The bytes held from the start of the file.
  std::span<const std::uint8_t> Head() const { return file_ ? std::span(head_) : held_; }

  // Reads up to out.size() bytes at pos (fewer only at the end): from the bytes held when they
  // hold the whole read, else from the file. Empty on a read error.
  std::optional<std::size_t> ReadAt(std::uint64_t pos, std::span<std::uint8_t> out) const;
  // True only when exactly out.size() bytes were read.
  bool ReadExactAt(std::uint64_t pos, std::span<std::uint8_t> out) const;

 private:
  FileSnapshot() = default;
  // A read served from the bytes at `start`, or empty when they do not hold it.
  std::optional<std::size_t> ReadHeld(std::span<const std::uint8_t> bytes, std::uint64_t start,
                                      std::uint64_t pos, std::span<std::uint8_t> out) const;

  const File* file_ = nullptr;
  std::uint64_t size_ = 0;
  std::vector<std::uint8_t> head_;
  std::vector<std::uint8_t> tail_;
  std::uint64_t tailPos_ = 0;
  std::span<const std::uint8_t> held_;  // the caller's bytes, without a file
};

}  // namespace tlm
