// The settings store: path lookup, typed values, loading and the atomic write.
#include "app/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace tlm {

namespace {

// The root element's name; PathNames puts it first in every path, so all values are addressed
// below this one element.
constexpr std::string_view kRootName = "Configuration";

// The limit in whole mebibytes for the "larger than" message: kMaxSettingsBytes is 1 << 20, so the
// shift gives 1.
constexpr auto kMaxSettingsMiB = static_cast<std::int64_t>(kMaxSettingsBytes >> 20);

// Why a read or write failed: an errno, or a reason of its own (with its arguments set).
// A file that does not parse: the parser's error.
SettingsError Failed(SettingsProblem problem, const std::string& file, SettingsReason reason,
                     int err = 0, const SettingsError* parse = nullptr) {
  // Stays empty for SettingsReason::None, and for Malformed without a parser error, so the message
  // then ends in ": ".
  std::string why;
  switch (reason) {
    case SettingsReason::System:
      why = FileSystemError::MessageForErrno(err);
      break;
    case SettingsReason::NotRegularFile:
      why = "not a regular file";
      break;
    case SettingsReason::TooLarge:
      why = "larger than " + std::to_string(kMaxSettingsMiB) + " MiB";
      break;
    case SettingsReason::Malformed:
      if (parse) why = parse->what();
      break;
    case SettingsReason::None:
      break;
  }
  // The message is the direction, the quoted path and the reason, e.g. Can not read the settings
  // file "/c/tlm.xml": not a regular file; the fields repeat these parts so a caller can build its
  // own text.
  SettingsError error(
      std::string(problem == SettingsProblem::CannotWrite ? "Can not write" : "Can not read") +
      " the settings file \"" + file + "\": " + why);
  error.Problem = problem;
  error.Reason = reason;
  error.File = file;
  error.Errno = err;
  error.LimitMiB = kMaxSettingsMiB;
  // Only a parse failure carries a line and a detail; every other error leaves those fields as
  // SettingsError's constructor set them.
  if (parse) {
    error.Line = parse->Line;
    error.Detail = parse->Detail;
  }
  return error;
}

// An errno selects SettingsReason::System and the system's message; the overload with a reason
// passes errno 0.
SettingsError ReadError(const std::string& file, int err) {
  return Failed(SettingsProblem::CannotRead, file, SettingsReason::System, err);
}

SettingsError ReadError(const std::string& file, SettingsReason reason) {
  return Failed(SettingsProblem::CannotRead, file, reason);
}

SettingsError WriteError(const std::string& file, int err) {
  return Failed(SettingsProblem::CannotWrite, file, SettingsReason::System, err);
}

// ASCII-only rule: every byte at 0x80 or above fails it, so ElementName turns any non-ASCII
// character into "_".
bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == ':' || c == '_';
}

// One segment of a path under the name rule; white space is refused.
std::string ElementName(std::string_view segment) {
  std::string name;
  // i advances by Utf8CharLength, and only the lead byte c is tested, so each character adds one
  // name character rather than one per byte.
  for (std::size_t i = 0; i < segment.size();) {
    const char c = segment[i];
    // White space is tested before the mapping to "_", so it is refused rather than renamed; the
    // error's Detail is the whole segment.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      SettingsError error("Invalid element name \"" + std::string(segment) + "\"");
      error.Problem = SettingsProblem::InvalidElementName;
      error.Detail = segment;
      throw error;
    }
    const std::size_t length = Utf8CharLength(segment, i);
    name += IsNameChar(c) ? c : '_';
    i += length;
  }
  return name;
}

// The element names of "Configuration\" + path.
std::vector<std::string> PathNames(std::string_view path) {
  // The root comes first so that Find and FindOrCreate can start at the document root, e.g.
  // "frmMain\ShowCmd" gives Configuration, frmMain, ShowCmd.
  std::vector<std::string> names{std::string(kRootName)};
  while (!path.empty()) {
    const std::size_t sep = path.find('\\');
    const std::string_view segment = path.substr(0, sep);
    // Empty segments from leading, trailing or doubled separators are skipped, so "\a\\b\" gives
    // the same names as "a\b".
    if (!segment.empty()) names.push_back(ElementName(segment));
    // npos means that segment was the last one; emptying the view ends the loop.
    path = sep == std::string_view::npos ? std::string_view() : path.substr(sep + 1);
  }
  return names;
}

template <typename Element>
Element* Child(Element& parent, const std::string& name) {
  for (auto& child : parent.Children)
    if (child.Name == name) return &child;
  return nullptr;
}

// A new file that is removed again unless it was kept.
class TempFile {
 public:
  TempFile(std::string path, File file) : path_(std::move(path)), file_(std::move(file)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  // Closing comes before the unlink; without Keep the temporary is removed on every way out of
  // Flush, an exception included.
  ~TempFile() {
    file_.Close();
    if (!kept_) ::unlink(path_.c_str());
  }
  File& Written() { return file_; }
  const std::string& Path() const { return path_; }
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  File file_;
  bool kept_ = false;
};

}  // namespace

SettingsEnvironment SettingsEnvironment::FromProcess(const std::string& startDirectory) {
  // An unset variable and an empty one both give "", which every caller below treats as not set.
  const auto get = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value ? value : "";
  };
  SettingsEnvironment environment{get("TALLOWMERE_SETTINGS"), get("XDG_CONFIG_HOME"), get("HOME"),
                                  get("XDG_STATE_HOME")};
  // Resolved against the folder the program started in, so a later change of the current directory
  // does not move the settings file.
  if (!environment.SettingsOverride.empty())
    environment.SettingsOverride = AbsolutePath(startDirectory, environment.SettingsOverride);
  // Only when HOME is unset or empty is the password database of the real user id asked; if that
  // gives nothing, Home stays empty.
  if (environment.Home.empty()) {
    const struct passwd* entry = ::getpwuid(::getuid());
    if (entry && entry->pw_dir) environment.Home = entry->pw_dir;
  }
  return environment;
}

namespace {

// "tlm.xml" beside the program when it is there already.
std::string PortableSettingsFile(const std::string& programFolder) {
  // An empty folder means ProgramFolder could not tell, and portable mode is then off.
  if (programFolder.empty()) return {};
  const std::string path = JoinPath(programFolder, kSettingsFileName);
  // Portable mode is chosen only by a file that already exists; nothing here creates one.
  return FileExists(path) ? path : std::string();
}

// An XDG base folder: the variable when it is absolute, else the default under home.
std::string XdgFolder(const std::string& variable, const std::string& home, const char* fallback) {
  // A relative or empty value is ignored: XDG_CONFIG_HOME "cfg" with home "/home/u" gives
  // JoinPath("/home/u", ".config").
  return variable.starts_with('/') ? variable : JoinPath(home, fallback);
}

// "/c/tlm.xml" gives "/c" and "/tlm.xml" gives "/", the slash being kept only for the root folder.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string SettingsFilePath(const std::string& programFolder,
                             const SettingsEnvironment& environment) {
  // Precedence: the override, then an existing portable file, then the XDG configuration folder.
  if (!environment.SettingsOverride.empty()) return environment.SettingsOverride;
  if (std::string portable = PortableSettingsFile(programFolder); !portable.empty())
    return portable;
  return XdgFolder(environment.XdgConfigHome, environment.Home, ".config") + "/tallowmere/" +
         kSettingsFileName;
}

std::string StateFolderPath(const std::string& programFolder,
                            const SettingsEnvironment& environment) {
  // The same two tests as the first two branches of SettingsFilePath, so the undo state follows
  // the settings file whenever its place was chosen by the override or by portable mode.
  if (!environment.SettingsOverride.empty() || !PortableSettingsFile(programFolder).empty())
    return FolderOf(SettingsFilePath(programFolder, environment));
  return XdgFolder(environment.XdgStateHome, environment.Home, ".local/state") + "/tallowmere";
}

void SettingsStore::Load() {
  // Reset before anything can throw: a failed Load leaves an empty tree, and loadFailed_ stays
  // true on every throwing path, which keeps Flush from overwriting a file that could not be read.
  document_ = XmlDocument();
  readOnly_ = false;
  loadFailed_ = true;  // until the end is reached
  struct stat st {};
  if (::stat(fileName_.c_str(), &st) != 0) {
    const int err = errno;
    // A missing file or a missing folder on its path counts as a first run: an empty, writable
    // tree that Flush creates later; any other error, such as EACCES, throws.
    if (err != ENOENT && err != ENOTDIR) throw ReadError(fileName_, err);
    loadFailed_ = false;
    return;
  }
  if (!S_ISREG(st.st_mode)) throw ReadError(fileName_, SettingsReason::NotRegularFile);
  // Checked here and again while reading, since the file may grow between stat and the read.
  if (st.st_size > static_cast<off_t>(kMaxSettingsBytes))
    throw ReadError(fileName_, SettingsReason::TooLarge);
  // Read-only when the owner's write bit is clear even if access allows writing, or when access
  // refuses it.
  const bool readOnly = (st.st_mode & S_IWUSR) == 0 || ::access(fileName_.c_str(), W_OK) != 0;

  std::optional<File> file = File::Open(fileName_, File::Mode::Read);
  if (!file) throw ReadError(fileName_, errno);
  std::string bytes;
  std::vector<std::uint8_t> chunk(64 * 1024);
  // Reads 64 KiB chunks at explicit offsets until ReadAt returns 0 bytes.
  for (std::uint64_t pos = 0;;) {
    const std::optional<std::size_t> n = file->ReadAt(pos, chunk);
    if (!n) throw ReadError(fileName_, errno);
    if (*n == 0) break;
    // Tested before appending, so with the 1 MiB limit a file that reaches 1 MiB plus one byte
    // fails here.
    if (bytes.size() + *n > kMaxSettingsBytes) throw ReadError(fileName_, SettingsReason::TooLarge);
    bytes.append(reinterpret_cast<const char*>(chunk.data()), *n);
    pos += *n;
  }
  try {
    document_ = ParseSettingsXml(bytes);
  } catch (const SettingsError& e) {
    // The parser's error is wrapped so the message names the file; its line and detail are copied
    // over.
    throw Failed(SettingsProblem::CannotRead, fileName_, SettingsReason::Malformed, 0, &e);
  }
  // Set only on success, so readOnly_ is false after any failed Load and only loadFailed_ blocks
  // Flush.
  readOnly_ = readOnly;
  loadFailed_ = false;
}

void SettingsStore::Flush() {
  // Both cases return without an error; the file is then left as it was.
  if (readOnly_ || loadFailed_) return;
  namespace fs = std::filesystem;
  const std::string bytes = WriteSettingsXml(document_);

  std::error_code ec;
  fs::path target(fileName_);
  // weakly_canonical resolves the link chain, so rename replaces the target and the link stays; if
  // resolving fails, the link's own path is used as the target.
  if (fs::is_symlink(target, ec)) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  fs::path folder = target.parent_path();
  // A bare file name has no parent folder; "." puts the temporary in the current directory beside
  // the target.
  if (folder.empty()) folder = ".";
  // Creates the folder on a first run, e.g. ~/.config/tallowmere; a failure is reported against
  // fileName_, not the folder.
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) throw WriteError(fileName_, ec.value());
  }

  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  // An existing file's permission bits, special bits included, are kept; a new file asks for 0666,
  // which the umask then narrows.
  const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
  // The temporary is hidden, in the target's folder so rename works within one file system, and
  // named by process id and attempt, e.g. "/c/.tlm.xml.4321-0.tmp".
  const std::string stem = (folder / ("." + target.filename().string() + ".")).string() +
                           std::to_string(::getpid()) + "-";
  std::optional<TempFile> temp;
  // Exclusive creation never reuses a file: on EEXIST the next number is tried until attempt 100,
  // and any other error throws at once.
  for (int attempt = 0; !temp; ++attempt) {
    const std::string path = stem + std::to_string(attempt) + ".tmp";
    if (auto file = File::Create(path, File::Creation::Exclusive, mode)) {
      temp.emplace(path, std::move(*file));
    } else if (errno != EEXIST || attempt >= 100) {
      throw WriteError(fileName_, errno);
    }
  }
  File& file = temp->Written();
  // Failure is ignored; the write goes on with the mode the umask left.
  if (exists) (void)file.SetPermissions(mode);  // the umask may have cut bits
  // Each step runs only when the ones before succeeded, and the first errno is kept; the sync puts
  // the new bytes on disk before rename gives them the file's name.
  int err = file.WriteAll(bytes);
  if (err == 0 && !file.Sync()) err = errno;
  if (err == 0) err = file.Close();
  // rename replaces the target in one step; until it succeeds the old file is untouched and the
  // destructor removes the temporary.
  if (err == 0 && ::rename(temp->Path().c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) throw WriteError(fileName_, err);
  // After the rename the temporary's name no longer exists, so the destructor must not unlink that
  // path.
  temp->Keep();
}

const XmlElement* SettingsStore::Find(std::string_view path) const {
  const std::vector<std::string> names = PathNames(path);
  const XmlElement* element = &document_.Root;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The root is skipped only when its name matches; a root with another name makes the search
    // look for a child "Configuration" below it.
    if (i == 0 && element->Name == names[0]) continue;  // the root itself
    element = Child(*element, names[i]);
    if (!element) return nullptr;
  }
  return element;
}

XmlElement& SettingsStore::FindOrCreate(std::string_view path) {
  const std::vector<std::string> names = PathNames(path);
  XmlElement* element = &document_.Root;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i == 0 && element->Name == names[0]) continue;
    XmlElement* child = Child(*element, names[i]);
    if (!child) {
      // The vector may reallocate here, but only the new back() pointer is kept, so no stale
      // pointer is used.
      element->Children.push_back(XmlElement{names[i], {}, {}, {}});
      child = &element->Children.back();
    }
    element = child;
  }
  return *element;
}

bool SettingsStore::ValueStored(std::string_view path) const { return Find(path) != nullptr; }

int SettingsStore::ReadInteger(std::string_view path, int defaultValue) const {
  const XmlElement* element = Find(path);
  if (!element) return defaultValue;
  // ParseInteger's failure, empty text included, gives -1, so a stored "-1" and a non-number read
  // alike.
  const auto value = ParseInteger(element->Value);
  if (!value) return -1;
  // The 64-bit value keeps its low 32 bits: 4294967297 reads as 1.
  return static_cast<int>(static_cast<std::int32_t>(*value));
}

std::string SettingsStore::ReadString(std::string_view path, std::string_view defaultValue) const {
  const XmlElement* element = Find(path);
  // An element with empty text gives "", not the default.
  return std::string(element ? std::string_view(element->Value) : defaultValue);
}

void SettingsStore::WriteInteger(std::string_view path, int value) {
  WriteString(path, std::to_string(value));
}

void SettingsStore::WriteString(std::string_view path, std::string_view value) {
  // Writes to a read-only file are dropped so the tree keeps matching the file; after a failed
  // Load readOnly_ is false, so writes change the tree while Flush still writes nothing.
  if (readOnly_) return;
  FindOrCreate(path).Value = value;
}

}  // namespace tlm
