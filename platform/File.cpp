// POSIX implementation of File.
#include "platform/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <limits>

namespace tlm {

namespace {
// Largest value off_t can hold, as an unsigned number. Every position and count is checked against
// it before the cast to off_t, so no offset wraps to a negative value.
constexpr std::uint64_t kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
}

// open is retried while a signal interrupts it (EINTR). Any other failure returns empty, with
// errno left as open set it. O_CLOEXEC keeps the descriptor out of programs started through exec.
std::optional<File> File::Open(const std::string& path, Mode mode) {
  const int flags = (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  int fd;
  do {
    fd = ::open(path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  return File(fd);
}

// Keep adds neither O_EXCL nor O_TRUNC, so an existing file is opened with its contents. The
// permissions take effect only when the file is created. O_NOFOLLOW makes a symbolic link as the
// last component fail.
std::optional<File> File::Create(const std::string& path, Creation creation, unsigned permissions) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW |
                    (creation == Creation::Exclusive  ? O_EXCL
                     : creation == Creation::Truncate ? O_TRUNC
                                                      : 0);
  int fd;
  do {
    fd = ::open(path.c_str(), flags, static_cast<mode_t>(permissions));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  return File(fd);
}

// The name is resolved against the folder's descriptor through openat, so a change to the path
// above the folder does not change which file is reached.
std::optional<File> File::OpenIn(const Folder& folder, const std::string& name, Mode mode,
                                 Links links) {
  const int flags = (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC |
                    (links == Links::Refuse ? O_NOFOLLOW : 0);
  int fd;
  do {
    fd = ::openat(folder.Descriptor(), name.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  return File(fd);
}

// O_DIRECTORY makes a path that is not a directory fail with ENOTDIR.
std::optional<Folder> Folder::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return Folder(fd);
}

// The source is left holding -1, so its destructor closes nothing.
Folder::Folder(Folder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

// The self-move test matters: closing fd_ first would otherwise close the very descriptor being
// taken over.
Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

bool Folder::StatEntry(const std::string& name, struct stat& out) const {
  return ::fstatat(fd_, name.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0;
}

File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

// Close() releases the descriptor held now before taking the other's; any error from that close is
// dropped.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

File::~File() { Close(); }

// fd_ becomes -1 even when close fails, so a second Close or the destructor never closes the
// number again after it may have been reused.
int File::Close() noexcept {
  if (fd_ < 0) return 0;
  const int result = ::close(fd_) == 0 ? 0 : errno;
  fd_ = -1;
  return result;
}

// A negative st_size is treated as an unknown length.
std::optional<std::uint64_t> File::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || st.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

// A count of 0 reaches posix_fadvise as length 0, which covers everything from pos to the end of
// the file.
void File::WillNeed(std::uint64_t pos, std::size_t count) const {
  if (pos > kMaxOffset || count > kMaxOffset) return;
  // Only a hint: a failure changes nothing but the timing.
  (void)::posix_fadvise(fd_, static_cast<off_t>(pos), static_cast<off_t>(count),
                        POSIX_FADV_WILLNEED);
}

// pread may return fewer bytes than asked, so the loop repeats until out is full or pread returns
// 0 at the end. An error after some bytes were read still returns empty, and the bytes read so far
// are not reported.
std::optional<std::size_t> File::ReadAt(std::uint64_t pos, std::span<std::uint8_t> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    // The test is written as pos > kMaxOffset - done so that the sum pos + done cannot overflow.
    if (pos > kMaxOffset - done) return std::nullopt;
    const ssize_t n =
        ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(pos + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool File::ReadExactAt(std::uint64_t pos, std::span<std::uint8_t> out) const {
  const auto got = ReadAt(pos, out);
  return got && *got == out.size();
}

namespace {

// Calls write(done) until every one of size bytes is written: 0, or the errno of the failure.
template <typename WriteFrom>
int WriteEvery(std::size_t size, WriteFrom write) {
  // A write that returns 0 would make the loop spin forever, so it is reported as EIO.
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

// The size and the end position are both checked before anything is written. A failure partway can
// leave the first bytes of data written.
bool File::WriteAt(std::uint64_t pos, std::span<const std::uint8_t> data) {
  if (data.size() > kMaxOffset || pos > kMaxOffset - data.size()) return false;
  return WriteEvery(data.size(), [&](std::size_t done) {
           return ::pwrite(fd_, data.data() + done, data.size() - done,
                           static_cast<off_t>(pos + done));
         }) == 0;
}

// A plain write advances the descriptor's position, so successive calls place their bytes one
// after another.
int File::WriteAll(std::string_view bytes) {
  return WriteEvery(bytes.size(), [&](std::size_t done) {
    return ::write(fd_, bytes.data() + done, bytes.size() - done);
  });
}

bool File::SetPermissions(unsigned permissions) {
  return ::fchmod(fd_, static_cast<mode_t>(permissions)) == 0;
}

// A smaller size cuts the file; a larger one extends it with zero bytes.
bool File::Truncate(std::uint64_t size) {
  if (size > kMaxOffset) return false;
  return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

bool File::Stat(struct stat& out) const { return ::fstat(fd_, &out) == 0; }

// LOCK_NB makes a lock held elsewhere return false at once instead of waiting.
bool File::TryLock() { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

bool File::Sync() { return ::fsync(fd_) == 0; }

bool File::SyncData() { return ::fdatasync(fd_) == 0; }

}  // namespace tlm
