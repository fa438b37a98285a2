// File-system services: errors, paths, existence tests, enumeration, renaming.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tlm {

class Folder;

// What a FileSystemError is, for a face that words it itself.
enum class FileProblem : std::uint8_t {
  FileNotFound,
  InvalidFilename,
  TooManyOpenFiles,
  AccessDenied,
  ReadBeyondEnd,
  DiskFull,
  InvalidNumericInput,
  InvalidFileNameOf,  // a typed name that names no file: FileName()
  OtherError,         // "I/O error n", n being Code()
};

// An input/output error with the program's own code and message:
// 2 "File not found", 3 "Invalid filename", 4 "Too many open files", 5 "File access denied",
// 100 "Read beyond end of file", 101 "Disk full", 106 "Invalid numeric input", else "I/O error n".
class FileSystemError : public std::runtime_error {
 public:
  static constexpr int kFileNotFound = 2;
  static constexpr int kInvalidFilename = 3;
  static constexpr int kTooManyOpenFiles = 4;
  static constexpr int kAccessDenied = 5;
  static constexpr int kReadBeyondEnd = 100;
  static constexpr int kDiskFull = 101;
  static constexpr int kInvalidNumericInput = 106;

  explicit FileSystemError(int code);
  // An error with its own text (such as "Invalid file name - x").
  FileSystemError(int code, const std::string& message);
  int Code() const { return code_; }
  // The errno value the error came from, or 0 when it came from none.
  int SystemError() const { return errno_; }
  // With InvalidFileNameOf: the name as typed.
  const std::string& FileName() const { return fileName_; }
  FileProblem Problem() const;

  // "Invalid file name - NAME", with the code of a file not found.
  static FileSystemError InvalidFileName(const std::string& name);

  static std::string MessageForCode(int code);
  // The code of the message table for a POSIX errno value, or -1 when it has none.
  static int CodeForErrno(int err);
  static FileSystemError FromErrno(int err);
  // The message of FromErrno(err).
  static std::string MessageForErrno(int err);

 private:
  int code_;
  int errno_ = 0;
  std::string fileName_;
};

// The process's current directory, absolute; empty when it cannot be read.
std::string CurrentDirectory();

// Joins a directory and a name with "/", never doubling the separator.
std::string JoinPath(const std::string& directory, const std::string& name);

// An absolute path stays as it is; a relative one is joined to base.
std::string AbsolutePath(const std::string& base, const std::string& path);

// The folder a path leads to: absolute, without links, "." or ".."; otherwise the errno that
// entering it gives (ENOENT, ENOTDIR, EACCES, ...).
struct ResolvedDirectory {
  std::string Path;
  int Error = 0;
};
// A relative path is taken from base.
ResolvedDirectory ResolveDirectory(const std::string& base, const std::string& path);

// A regular file (links followed) / a directory (links followed).
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// What a directory entry is, as far as the listing cares. A directory is one itself, not a
// symbolic link to one.
enum class EntryKind { RegularFile, Directory, Other };

struct DirectoryEntry {
  std::string_view Name;
  EntryKind Kind;
  // The kind was found by following the entry (a symbolic link, or a file system that does not
  // tell): it may change while the directory itself stays unchanged.
  bool KindThroughLink;
};

// Calls visit for every entry of the directory except "." and "..". Symbolic links count as
// regular files when they lead to one, never as directories. Returns 0 or errno.
int EnumerateDirectory(const std::string& directory,
                       const std::function<void(const DirectoryEntry& entry)>& visit);

// A wildcard pattern: "*" any run of characters, "?" one character, ASCII letters without
// regard to case; "*.*" matches every name. Compiled once, matched against many names.
class WildcardMask {
 public:
  explicit WildcardMask(std::string_view pattern);
  bool Matches(std::string_view name) const;

 private:
  // The pattern split at its stars: the first segment anchors the start, the last the end.
  std::vector<std::string> segments_;
  bool anyName_ = false;
  bool hasStar_ = false;
};

bool MatchesMask(std::string_view name, std::string_view pattern);

// Renames without ever replacing an existing file. Returns 0 or errno (EEXIST when taken).
// Renaming a file onto itself (the same name, or another name of the same file) succeeds.
int RenameNoReplace(const std::string& from, const std::string& to);
// The same for two names of one open folder.
int RenameNoReplace(const Folder& folder, const std::string& from, const std::string& to);

// When the owner lacks write permission on a file the user owns, adds the owner's write bit.
void MakeOwnerWritable(const std::string& path);

// Longest file name the file system holding the directory accepts, in bytes.
std::size_t MaxNameLength(const std::string& directory);

// Whether the folder lies on FAT, exFAT or a FUSE mount (whose real file system cannot be told).
// There a file's size and clusters live in its directory entry, and a write through a
// descriptor opened under an older name may update a stale entry: reopen after a rename, and
// keep temporary names short (8.3), so that no second entry is made.
bool FatLikeFileSystem(const Folder& folder);

}  // namespace tlm
