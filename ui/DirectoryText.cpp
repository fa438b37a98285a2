// Taking the directory box's text apart.
#include "ui/DirectoryText.h"

#include "platform/FileSystem.h"

namespace tlm {

namespace {

// A file part containing * or ? is treated as a mask, not a file name.
bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

}  // namespace

SplitPath SplitPathText(const std::string& text, const std::string& base) {
  SplitPath result{text, {}, {}};
  std::string& dir = result.DirectoryPart;
  std::string& file = result.FilePart;

  // For "music/a.mp3", file is "a.mp3" and dir is "music". For "/a", the dir size 2 is the file
  // size + 1, so dir becomes "/". For "a.mp3", which has no slash, dir falls back to base. For
  // "music/", file is empty and dir becomes "music".
  const std::size_t lastSlash = dir.rfind('/');
  file = lastSlash == std::string::npos ? dir : dir.substr(lastSlash + 1);
  if (dir.size() == file.size() + 1) {
    dir = "/";
  } else if (dir.size() > file.size()) {
    dir.resize(dir.size() - file.size() - 1);
  } else {
    dir = base;
  }

  std::string folder = ResolveDirectoryOrThrow(base, dir);
  // A plain last part that names no existing file is treated as a folder. It is entered, which
  // throws if that fails, and appended to the directory part, leaving no file part.
  if (!file.empty() && !HasWildcard(file) && !FileExists(JoinPath(folder, file))) {
    folder = ResolveDirectoryOrThrow(folder, file);
    if (dir != "/") dir += '/';
    dir += file;
    file.clear();
  }
  result.Directory = std::move(folder);
  return result;
}

void ApplyPath(FolderView& listing, const std::string& text) {
  // Empty text, or the text of the file already selected, changes nothing.
  if (text.empty() || text == listing.SelectedPath()) return;
  const SplitPath split = SplitPathText(text, listing.Directory());
  listing.ChangeDirectory(split.Directory);
  if (HasWildcard(split.FilePart)) {
    listing.SetMask(split.FilePart);
  } else if (!split.FilePart.empty()) {
    listing.SelectName(split.FilePart);
    if (!FileExists(JoinPath(listing.Directory(), split.FilePart)))
      throw FileSystemError::InvalidFileName(text);
    // The file exists but the current mask hides it, so the file's own name becomes the mask and
    // it is listed alone.
    if (!listing.Selected()) {
      listing.SetMask(split.FilePart);
      listing.SelectName(split.FilePart);
    }
  }
}

// Each component is checked against the path up to its end. If "a" and "a/b" exist but "a/b/x"
// does not, "a/b/x" gives "a/b/". An empty component keeps only its slash.
std::string LongNameForm(const std::string& text, const std::string& base) {
  const std::size_t first = text.find('/');
  if (first == std::string::npos) return text;
  std::string result = text.substr(0, first);
  std::size_t pos = first;
  while (pos != std::string::npos) {
    const std::size_t next = text.find('/', pos + 1);
    const std::string part =
        text.substr(pos + 1, next == std::string::npos ? next : next - pos - 1);
    const std::string upTo = AbsolutePath(base, text.substr(0, next));
    result += '/';
    if (!part.empty() && (DirectoryExists(upTo) || FileExists(upTo))) result += part;
    pos = next;
  }
  return result;
}

}  // namespace tlm
