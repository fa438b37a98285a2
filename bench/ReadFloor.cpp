// Floor for `tlm info`: walks directories and reads only the bytes the MPEG analysis needs from
// each *.mp3 file (ID3v2 header and tag, ID3v1 block, first window, tail window), in one open.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The size of both the first window after the tag and the tail window; one buffer is reused for
// both reads.
constexpr std::size_t kWindow = 3458;

// The running total of bytes read from all files, printed with the file count.
std::uint64_t checksum = 0;
std::size_t files = 0;

bool EndsWithMp3(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view ext = name.substr(name.size() - 4);
  // Only "m" and "p" match in either case, through the ASCII lowercase bit, so "a.MP3" matches.
  return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 'm' && (ext[2] | 0x20) == 'p' &&
         ext[3] == '3';
}

std::size_t ReadAt(int fd, std::uint8_t* out, std::size_t size, std::uint64_t pos) {
  const ssize_t n = ::pread(fd, out, size, static_cast<off_t>(pos));
  // An error and end of file both count as zero bytes read; a short read is not retried.
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void ReadFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  // A file under 128 bytes, or one whose fstat fails, is opened and closed but not counted.
  if (::fstat(fd, &st) == 0 && st.st_size >= 128) {
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::vector<std::uint8_t> buffer(kWindow);
    std::uint8_t head[10] = {};
    ReadAt(fd, head, 10, 0);
    std::uint64_t tag = 0;
    if (std::memcmp(head, "ID3", 3) == 0) {
      // Four 7-bit size bytes plus the 10-byte header: bytes 0,0,2,1 give 10 + 256 + 1 = 267. A
      // size past the end of the file resets tag to 0, so the first window starts at offset 0.
      tag = 10 + (std::uint64_t{head[6]} << 21 | std::uint64_t{head[7]} << 14 |
                  std::uint64_t{head[8]} << 7 | head[9]);
      if (tag > size) tag = 0;
      std::vector<std::uint8_t> body(static_cast<std::size_t>(tag > 10 ? tag - 10 : 0));
      checksum += ReadAt(fd, body.data(), body.size(), 10);
    }
    std::uint8_t v1[128];
    checksum += ReadAt(fd, v1, sizeof v1, size - 128);
    const std::size_t got = ReadAt(fd, buffer.data(), kWindow, tag);
    const auto end = buffer.begin() + static_cast<long>(got);
    const bool vbr = std::search(buffer.begin(), end, "Xing", "Xing" + 4) != end ||
                     std::search(buffer.begin(), end, "VBRI", "VBRI" + 4) != end;
    checksum += got;
    // Without a Xing or VBRI header in the first window, the tail window is read too, ending
    // before the last 128 bytes when they start with "TAG".
    if (!vbr) {
      const std::uint64_t audioEnd = size - (std::memcmp(v1, "TAG", 3) == 0 ? 128 : 0);
      const std::uint64_t from = audioEnd > kWindow ? audioEnd - kWindow : 0;
      checksum += ReadAt(fd, buffer.data(), static_cast<std::size_t>(audioEnd - from), from);
    }
    ++files;
  }
  ::close(fd);
}

void Walk(const std::string& directory) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return;
  std::vector<std::string> subdirectories;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    const std::string path = directory + "/" + std::string(name);
    // Only entries that report DT_DIR are walked into. Subdirectories are walked after closedir,
    // so only one directory stream is open at a time.
    if (entry->d_type == DT_DIR) {
      subdirectories.push_back(path);
    } else if (EndsWithMp3(name)) {
      ReadFile(path);
    }
  }
  ::closedir(dir);
  for (const auto& sub : subdirectories) Walk(sub);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) Walk(argv[i]);
  std::printf("%zu files, checksum %llu\n", files, static_cast<unsigned long long>(checksum));
  return 0;
}
