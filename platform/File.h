// Byte-level access to one file through an owned POSIX descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct stat;

namespace tlm {

class Folder;

// An open file. Opening never creates; the descriptor is closed when the object dies.
class File {
 public:
  enum class Mode { Read, ReadWrite };

  // Empty when the path cannot be opened; errno tells why.
  static std::optional<File> Open(const std::string& path, Mode mode);

  enum class Creation { Exclusive, Truncate, Keep };
  // Opens for writing at the start, creating the file with the permissions (less the umask).
  // Exclusive fails when the name exists; Truncate empties an existing file; Keep leaves it as
  // it is. Links are never followed. Empty on failure; errno tells why.
  static std::optional<File> Create(const std::string& path, Creation creation,
                                    unsigned permissions);
  enum class Links { Follow, Refuse };
  // A file of an open folder, by its name there. Refusing links, a name that is a symbolic
  // link fails (ELOOP).
  static std::optional<File> OpenIn(const Folder& folder, const std::string& name, Mode mode,
                                    Links links = Links::Follow);

  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // The file's length.
  std::optional<std::uint64_t> Size() const;
  bool Stat(struct stat& out) const;
  int Descriptor() const { return fd_; }
  // An exclusive lock on the whole file, taken at once or not at all; released at close.
  bool TryLock();

  // Asks the kernel to start reading these bytes in the background.
  void WillNeed(std::uint64_t pos, std::size_t count) const;

  // Reads up to out.size() bytes at pos; returns how many were read (fewer only at the end).
  // Empty on a read error.
  std::optional<std::size_t> ReadAt(std::uint64_t pos, std::span<std::uint8_t> out) const;
  // True only when exactly out.size() bytes were read.
  bool ReadExactAt(std::uint64_t pos, std::span<std::uint8_t> out) const;
  // True only when every byte was written.
  bool WriteAt(std::uint64_t pos, std::span<const std::uint8_t> data);
  // Writes every byte at the current position. 0, or the errno of the failure.
  int WriteAll(std::string_view bytes);
  bool SetPermissions(unsigned permissions);
  bool Truncate(std::uint64_t size);
  bool Sync();
  // The data and the length on disk, without the times (fdatasync).
  bool SyncData();
  // Closes now, so that a late write error is seen: 0, or the errno.
  int Close() noexcept;

 private:
  explicit File(int fd) : fd_(fd) {}

  int fd_ = -1;
};

// An open folder: names inside it are reached without walking its path again. The descriptor
// is closed when the object dies.
class Folder {
 public:
  // Empty when the path cannot be opened as a folder; errno tells why.
  static std::optional<Folder> Open(const std::string& path);

  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();

  int Descriptor() const { return fd_; }
  // The entry of the name itself, links not followed.
  bool StatEntry(const std::string& name, struct stat& out) const;

 private:
  explicit Folder(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace tlm
