// POSIX implementation of the file-system services.
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/File.h"
#include "platform/Text.h"

#ifndef RENAME_NOREPLACE
// The flag is passed straight to the renameat2 system call, so it is defined here when the headers
// lack it.
#define RENAME_NOREPLACE (1 << 0)
#endif
#include <sys/syscall.h>

namespace tlm {

FileSystemError::FileSystemError(int code) : FileSystemError(code, MessageForCode(code)) {}

FileSystemError::FileSystemError(int code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

// The error carries the not-found code but its own message. The non-empty fileName_ makes Problem
// report InvalidFileNameOf ahead of any code.
FileSystemError FileSystemError::InvalidFileName(const std::string& name) {
  FileSystemError error(kFileNotFound, "Invalid file name - " + name);
  error.fileName_ = name;
  return error;
}

// The checks run in a fixed order: the typed name first, then an errno outside the table, and only
// then the code.
FileProblem FileSystemError::Problem() const {
  if (!fileName_.empty()) return FileProblem::InvalidFileNameOf;
  // An errno outside the table keeps its own number, even where it equals a table code.
  if (errno_ != 0 && CodeForErrno(errno_) < 0) return FileProblem::OtherError;
  switch (code_) {
    case kFileNotFound:
      return FileProblem::FileNotFound;
    case kInvalidFilename:
      return FileProblem::InvalidFilename;
    case kTooManyOpenFiles:
      return FileProblem::TooManyOpenFiles;
    case kAccessDenied:
      return FileProblem::AccessDenied;
    case kReadBeyondEnd:
      return FileProblem::ReadBeyondEnd;
    case kDiskFull:
      return FileProblem::DiskFull;
    case kInvalidNumericInput:
      return FileProblem::InvalidNumericInput;
    default:
      return FileProblem::OtherError;
  }
}

std::string FileSystemError::MessageForCode(int code) {
  switch (code) {
    case kFileNotFound:
      return "File not found";
    case kInvalidFilename:
      return "Invalid filename";
    case kTooManyOpenFiles:
      return "Too many open files";
    case kAccessDenied:
      return "File access denied";
    case kReadBeyondEnd:
      return "Read beyond end of file";
    case kDiskFull:
      return "Disk full";
    case kInvalidNumericInput:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

// Several errno values share one code; ENOTDIR, ENAMETOOLONG and EINVAL all become
// kInvalidFilename.
int FileSystemError::CodeForErrno(int err) {
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
      return kInvalidFilename;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
      return kAccessDenied;
    case ENOSPC:
      return kDiskFull;
    default:
      return -1;
  }
}

std::string FileSystemError::MessageForErrno(int err) { return FromErrno(err).what(); }

// errno_ is recorded on both paths, so SystemError always returns the original value.
FileSystemError FileSystemError::FromErrno(int err) {
  const int code = CodeForErrno(err);
  // An errno outside the table keeps its own number, even where it equals a table code.
  FileSystemError error =
      code < 0 ? FileSystemError(err, "I/O error " + std::to_string(err)) : FileSystemError(code);
  error.errno_ = err;
  return error;
}

// The buffer doubles each time getcwd reports ERANGE; any other failure returns an empty string.
std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// An empty directory yields "/name", because the separator is still added.
std::string JoinPath(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// With an empty base, a relative path comes back unchanged, still relative.
std::string AbsolutePath(const std::string& base, const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  return base.empty() ? path : JoinPath(base, path);
}

// realpath removes links, "." and "..". stat then confirms the result is a directory, and access
// with X_OK confirms it can be entered. Each step returns its own errno.
ResolvedDirectory ResolveDirectory(const std::string& base, const std::string& path) {
  if (path.empty()) return {{}, ENOENT};
  const std::string full = AbsolutePath(base, path);
  // realpath called with a null buffer allocates the result, so it is released with free.
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(full.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) return {{}, errno};
  struct stat st {};
  if (::stat(resolved.get(), &st) != 0) return {{}, errno};
  if (!S_ISDIR(st.st_mode)) return {{}, ENOTDIR};
  if (::access(resolved.get(), X_OK) != 0) return {{}, errno};
  return {resolved.get(), 0};
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// Closes a DIR stream on every path.
struct DirCloser {
  DIR* dir;
  ~DirCloser() {
    if (dir) ::closedir(dir);
  }
};

}  // namespace

int EnumerateDirectory(const std::string& directory,
                       const std::function<void(const DirectoryEntry&)>& visit) {
  // An empty directory name lists the current directory.
  DirCloser handle{::opendir(directory.empty() ? "." : directory.c_str())};
  if (!handle.dir) return errno;
  const int dirFd = ::dirfd(handle.dir);
  while (true) {
    // errno is cleared first, because a null from readdir means the end when errno stays 0 and an
    // error otherwise.
    errno = 0;
    const dirent* entry = ::readdir(handle.dir);
    if (!entry) return errno;
    // The name points into readdir's buffer, which the next readdir may overwrite, so it is valid
    // only during visit.
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    DirectoryEntry found{name, EntryKind::Other, false};
    // For DT_LNK and DT_UNKNOWN the type is learned with fstatat, which follows links.
    if (entry->d_type == DT_REG) {
      found.Kind = EntryKind::RegularFile;
    } else if (entry->d_type == DT_DIR) {
      found.Kind = EntryKind::Directory;
    } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      found.KindThroughLink = true;
      struct stat st {};
      // A broken link fails fstatat and stays Other. A link to a directory stays Other too,
      // because Directory also requires DT_UNKNOWN plus a second, non-following stat that shows
      // the entry itself is a directory.
      if (::fstatat(dirFd, entry->d_name, &st, 0) == 0) {
        if (S_ISREG(st.st_mode)) {
          found.Kind = EntryKind::RegularFile;
        } else if (S_ISDIR(st.st_mode) && entry->d_type == DT_UNKNOWN &&
                   ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                   S_ISDIR(st.st_mode)) {
          found.Kind = EntryKind::Directory;
        }
      }
    }
    visit(found);
  }
}

namespace {

// Only the ASCII letters A–Z fold; every other byte, including the bytes of multibyte UTF-8
// characters, compares as it is.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

namespace {

// Matches a star-free segment at name[pos]; returns the end position or npos.
std::size_t MatchSegmentAt(std::string_view name, std::size_t pos, std::string_view segment) {
  // '?' consumes one whole UTF-8 character, using Utf8CharLength; any other pattern byte must
  // equal the name's byte once both are folded.
  for (const char p : segment) {
    if (pos >= name.size()) return std::string_view::npos;
    if (p == '?') {
      pos += Utf8CharLength(name, pos);
    } else if (FoldAscii(p) == FoldAscii(name[pos])) {
      ++pos;
    } else {
      return std::string_view::npos;
    }
  }
  return pos;
}

}  // namespace

// The pattern is split at each star; substr with npos takes the rest. "a*b*c" gives {"a","b","c"},
// "*.txt" gives {"", ".txt"}, and a pattern without stars gives one segment.
WildcardMask::WildcardMask(std::string_view pattern) {
  anyName_ = pattern == "*.*" || pattern == "*";
  std::size_t start = 0;
  while (true) {
    const std::size_t star = pattern.find('*', start);
    segments_.emplace_back(
        pattern.substr(start, star == std::string_view::npos ? star : star - start));
    if (star == std::string_view::npos) break;
    hasStar_ = true;
    start = star + 1;
  }
}

bool WildcardMask::Matches(std::string_view name) const {
  if (anyName_) return true;
  // Without a star, the single segment must cover the whole name.
  if (!hasStar_) return MatchSegmentAt(name, 0, segments_[0]) == name.size();
  std::size_t pos = MatchSegmentAt(name, 0, segments_.front());
  if (pos == std::string_view::npos) return false;
  // Middle segments: the leftmost place each fits is always as good as any later one.
  for (std::size_t s = 1; s + 1 < segments_.size(); ++s) {
    std::size_t found = std::string_view::npos;
    // Start positions advance one UTF-8 character at a time. The position at the very end is also
    // tried, so an empty segment can match there; the step of 1 from it ends the loop.
    for (std::size_t at = pos; at <= name.size();
         at += at < name.size() ? Utf8CharLength(name, at) : 1) {
      found = MatchSegmentAt(name, at, segments_[s]);
      if (found != std::string_view::npos) break;
    }
    if (found == std::string_view::npos) return false;
    pos = found;
  }
  // The last segment must end the name.
  const std::string_view last = segments_.back();
  // Without '?', the last segment has a fixed length in bytes, so it is tested only where it would
  // end the name, provided it does not reach back before pos. For "*.txt" against "a.txt", pos is
  // 0 and ".txt" is tested at 1.
  if (last.find('?') == std::string_view::npos) {
    return name.size() - pos >= last.size() &&
           MatchSegmentAt(name, name.size() - last.size(), last) == name.size();
  }
  // With '?', the segment's length in bytes varies, so every start from pos onward is tried.
  for (std::size_t at = pos; at <= name.size();
       at += at < name.size() ? Utf8CharLength(name, at) : 1)
    if (MatchSegmentAt(name, at, last) == name.size()) return true;
  return false;
}

bool MatchesMask(std::string_view name, std::string_view pattern) {
  return WildcardMask(pattern).Matches(name);
}

namespace {

// Two names of one directory entry, as on a case-insensitive file system. Two hard links of
// one file are two entries: renaming one onto the other would do nothing at all.
bool SameFile(int dirFd, const std::string& a, const std::string& b) {
  // The entries are compared without following links, so a link is compared as itself and not as
  // its target.
  struct stat sa {
  }, sb{};
  return ::fstatat(dirFd, a.c_str(), &sa, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstatat(dirFd, b.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino && sa.st_nlink == 1;
}

}  // namespace

namespace {

int RenameNoReplaceAt(int dirFd, const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return ENOENT;
  const char* f = from.c_str();
  const char* t = to.c_str();
  // Onto itself (the same name, or a case change on a case-insensitive file system): a plain
  // rename, so that the new spelling takes effect.
  const auto ontoItself = [&] { return ::renameat(dirFd, f, dirFd, t) == 0 ? 0 : errno; };
  const auto sameFile = [&] { return from == to || SameFile(dirFd, from, to); };
  // renameat2 is called through syscall; with RENAME_NOREPLACE it fails with EEXIST instead of
  // replacing the target.
  if (::syscall(SYS_renameat2, dirFd, f, dirFd, t, RENAME_NOREPLACE) == 0) return 0;
  const int err = errno;
  if (err == EEXIST) return sameFile() ? ontoItself() : EEXIST;
  // EINVAL, ENOSYS and EOPNOTSUPP mean the flag or the call is not supported, so the fallbacks
  // run; any other error is returned as it is.
  if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP) return err;
  // The file system refuses the flag: link + unlink never replaces either.
  if (::linkat(dirFd, f, dirFd, t, 0) == 0) {
    // When the old name cannot be removed, the new link is removed again, so the file keeps only
    // its old name, and the unlink error is returned.
    if (::unlinkat(dirFd, f, 0) == 0) return 0;
    const int unlinkErr = errno;
    ::unlinkat(dirFd, t, 0);
    return unlinkErr;
  }
  const int linkErr = errno;
  if (linkErr == EEXIST) return sameFile() ? ontoItself() : EEXIST;
  if (linkErr != EPERM && linkErr != EOPNOTSUPP && linkErr != ENOSYS) return linkErr;
  // Neither is supported (FAT and the like): test, then rename.
  struct stat st {};
  // As a last resort the target is tested without following links; only when nothing answers to it
  // does a plain renameat run.
  if (::fstatat(dirFd, t, &st, AT_SYMLINK_NOFOLLOW) == 0) return sameFile() ? ontoItself() : EEXIST;
  return ::renameat(dirFd, f, dirFd, t) == 0 ? 0 : errno;
}

}  // namespace

// AT_FDCWD resolves both names from the current directory.
int RenameNoReplace(const std::string& from, const std::string& to) {
  return RenameNoReplaceAt(AT_FDCWD, from, to);
}

int RenameNoReplace(const Folder& folder, const std::string& from, const std::string& to) {
  return RenameNoReplaceAt(folder.Descriptor(), from, to);
}

// The bit is added only when the effective user owns the file. The mask 07777 keeps the other
// permission bits and drops the file-type bits; failures are ignored.
void MakeOwnerWritable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
  if ((st.st_mode & S_IWUSR) == 0 && st.st_uid == ::geteuid())
    ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

std::size_t MaxNameLength(const std::string& directory) {
  errno = 0;
  // pathconf returns -1 both on failure and when there is no limit; 255 is used in either case.
  const long max = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<std::size_t>(max) : 255;
}

bool FatLikeFileSystem(const Folder& folder) {
  struct statfs fs {};
  // A failure of fstatfs counts as not FAT-like. Otherwise f_type is compared with the three
  // constants below.
  if (::fstatfs(folder.Descriptor(), &fs) != 0) return false;
  constexpr long kMsdos = 0x4d44, kExfat = 0x2011BAB0, kFuse = 0x65735546;
  const long type = static_cast<long>(fs.f_type);
  return type == kMsdos || type == kExfat || type == kFuse;
}

}  // namespace tlm
