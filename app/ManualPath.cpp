// Finds the program file's folder and the manual beside it or in the installed layout.
#include "app/ManualPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace tlm {

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder part of a path with a trailing "/": "/a/b/" and "/a/b" both give "/a/".
std::string ParentFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return folder == "." || folder.empty() ? "../" : "./";
  return folder.substr(0, slash + 1);
}

}  // namespace

std::string ProgramFolder() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    const auto length = static_cast<std::size_t>(n);
    if (length < buffer.size()) {
      const std::string program(buffer.data(), length);
      const std::size_t slash = program.rfind('/');
      return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
    }
    if (buffer.size() >= 1 << 20) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::string ManualPath(const std::string& programFolder) {
  std::string folder = programFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::string beside = folder + kManualName;
  if (IsRegularFile(beside)) return beside;
  std::string installed = ParentFolder(folder) + "share/tallowmere/" + kManualName;
  if (IsRegularFile(installed)) return installed;
  return beside;
}

}  // namespace tlm
