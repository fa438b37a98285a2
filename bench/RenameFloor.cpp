// The floor of a rename run as a whole process: renames "t%05d.mp3" to "Song %d.mp3" in a
// folder with the no-replace system call, and with --tags writes 128 bytes at each file's end
// through a descriptor opened before the rename.
//   bench_RenameFloor [--tags] FOLDER COUNT
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  int arg = 1;
  const bool tags = argc > arg && std::strcmp(argv[arg], "--tags") == 0;
  if (tags) ++arg;
  if (argc - arg != 2) {
    std::fprintf(stderr, "usage: bench_RenameFloor [--tags] FOLDER COUNT\n");
    return 2;
  }
  const std::string folder = argv[arg];
  const long count = std::strtol(argv[arg + 1], nullptr, 10);
  std::array<char, 128> block{};
  std::memcpy(block.data(), "TAG", 3);
  int failed = 0;
  for (long i = 0; i < count; ++i) {
    char from[32], to[32];
    std::snprintf(from, sizeof from, "t%05ld.mp3", i);
    std::snprintf(to, sizeof to, "Song %ld.mp3", i);
    const std::string oldPath = folder + "/" + from, newPath = folder + "/" + to;
    const int fd = tags ? ::open(oldPath.c_str(), O_RDWR | O_CLOEXEC) : -1;
    if (::syscall(SYS_renameat2, AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), 1u) != 0)
      ++failed;
    if (fd >= 0) {
      struct stat st {};
      if (::fstat(fd, &st) != 0 || ::pwrite(fd, block.data(), block.size(), st.st_size) != 128)
        ++failed;
      ::close(fd);
    }
  }
  std::printf("Files processed: %ld\nFiles renamed: %ld\n", count, count - failed);
  return failed == 0 ? 0 : 1;
}
