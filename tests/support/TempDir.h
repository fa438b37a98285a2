// A temporary directory for file tests, removed with everything in it when the object dies.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tlm::test {

// Owns one folder made under the system's temporary directory. Tests build paths in it with
// operator/, and the folder goes with everything in it when the object is destroyed.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tlm-test-XXXXXX").string();
    // mkdtemp fills in the X's of the pattern in place, so it gets the string's own buffer. On
    // failure the constructor throws, so no object is left to clean up.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // Restore permissions a test may have taken away, so that removal succeeds.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      // Only directories get the owner's rights added back, since without them their entries could
      // not be listed or removed.
      if (it->is_directory(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    // The iterator never visits the top folder itself, so its rights are restored on their own.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    // Every step takes an error_code, so a failure leaves files behind instead of throwing from
    // the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  // Copies are deleted because two owners would both remove the same folder.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file with the given bytes and returns its full path.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string full = *this / name;
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open or write shows in the stream's state after the write and becomes an exception
    // naming the path.
    if (!out) throw std::runtime_error("cannot write " + full);
    return full;
  }
  std::string Write(const std::string& name, const std::string& text) const {
    return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }

  // A file that cannot be opened reads as an empty vector.
  static std::vector<std::uint8_t> Read(const std::string& full) {
    std::ifstream in(full, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

}  // namespace tlm::test
