// Writing the undo journal of a rename run, and undoing the last run of a directory.
#include "core/UndoJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "core/DirectoryListing.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "tags/ID3v1.h"

namespace tlm {

namespace {

constexpr const char* kHeader = "tallowmere undo journal 1";

// Names are bytes: anything that is not a visible ASCII character, and "%", becomes %XX.
std::string Escape(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F || b == '%') {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (text.size() - i < 3) return std::nullopt;
    const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

std::string ToHex(const ID3v1Block& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const auto b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::optional<ID3v1Block> FromHex(const std::string& text) {
  if (text.size() != kID3v1BlockSize * 2) return std::nullopt;
  ID3v1Block bytes{};
  for (std::size_t i = 0; i < kID3v1BlockSize; ++i) {
    const int hi = HexValue(text[2 * i]), lo = HexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return bytes;
}

// Size and modification time: what tells that a file is still as the run left it.
struct FileStamp {
  std::int64_t Size = -1;
  std::int64_t Seconds = 0;
  std::int64_t Nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::int64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec),
                   static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

std::string StampText(const FileStamp& stamp) {
  return std::to_string(stamp.Size) + " " + std::to_string(stamp.Seconds) + " " +
         std::to_string(stamp.Nanoseconds);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string AbsoluteDirectory(const std::string& directory) {
  char resolved[PATH_MAX];
  if (!::realpath(directory.c_str(), resolved)) return {};
  return resolved;
}

std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

bool MakeFolders(const std::string& folder) {
  for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    const std::string prefix = folder.substr(0, pos);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return DirectoryExists(folder);
}

}  // namespace

std::string JournalPathFor(const std::string& journalFolder, const std::string& directory) {
  char name[40];
  std::snprintf(name, sizeof name, "undo-%016llx.txt",
                static_cast<unsigned long long>(Fnv1a(directory)));
  return JoinPath(journalFolder, name);
}

// ---- writing ----

UndoJournal UndoJournal::Begin(const std::string& journalFolder, const std::string& directoryText) {
  const std::string directory = AbsoluteDirectory(directoryText);
  if (directory.empty()) {
    throw UndoError("the folder " + directoryText + " does not exist");
  }
  if (!MakeFolders(journalFolder)) {
    throw UndoError("cannot create " + journalFolder);
  }
  const std::string path = JournalPathFor(journalFolder, directory);
  auto file = File::Create(path, File::Creation::Truncate, 0600);
  if (!file) {
    throw UndoError("cannot write " + path);
  }
  UndoJournal journal(std::move(*file), path, directory);
  if (!journal.Append(std::string(kHeader) + "\ndirectory " + Escape(directory) + "\n", true)) {
    throw UndoError("cannot write " + path);
  }
  return journal;
}

UndoJournal::UndoJournal(File file, std::string path, std::string directory)
    : file_(std::move(file)), path_(std::move(path)), directory_(std::move(directory)) {}

bool UndoJournal::Append(const std::string& line, bool sync) {
  return file_.WriteAll(line) == 0 && (!sync || file_.Sync());
}

bool UndoJournal::BeforeRename(const PlannedRename& entry) {
  const auto stamp = StampOf(JoinPath(directory_, entry.OldName));
  if (!stamp) return true;  // nothing there to rename: the rename fails by itself
  // No rename without its record on disk first.
  return Append("R " + std::to_string(entry.Index) + " " + Escape(entry.OldName) + " " +
                    Escape(entry.NewName) + " " + StampText(*stamp) + "\n",
                true);
}

void UndoJournal::AfterRename(const PlannedRename& entry, bool renamed) {
  if (renamed) Append("D " + std::to_string(entry.Index) + "\n", false);
}

void UndoJournal::BeforeTagSave(const PlannedRename& entry, const std::string& newPath) {
  std::string old = "none";
  if (const auto block = ReadID3v1Block(newPath); block && *block) old = ToHex(**block);
  Append("T " + std::to_string(entry.Index) + " " + old + "\n", true);
}

void UndoJournal::AfterTagSave(const PlannedRename& entry, const std::string& newPath, bool saved) {
  if (!saved) return;
  if (const auto stamp = StampOf(newPath))
    Append("S " + std::to_string(entry.Index) + " " + StampText(*stamp) + "\n", true);
}

// ---- undoing ----

namespace {

struct JournalEntry {
  std::string OldName, NewName;
  FileStamp Before;  // the file before its rename
  bool RenameDone = false;
  std::optional<std::string> OldTag;  // "none" or the replaced tag in hex
  std::optional<FileStamp> AfterTag;
};

struct ParsedJournal {
  std::string Directory;
  std::vector<JournalEntry> Entries;  // in run order
};

std::optional<FileStamp> ParseStamp(std::istringstream& in) {
  FileStamp stamp;
  if (!(in >> stamp.Size >> stamp.Seconds >> stamp.Nanoseconds)) return std::nullopt;
  return stamp;
}

// Strict: any line that does not fit makes the whole journal damaged.
std::optional<ParsedJournal> ParseJournal(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != kHeader) return std::nullopt;
  if (!std::getline(lines, line) || line.rfind("directory ", 0) != 0) return std::nullopt;
  const auto directory = Unescape(line.substr(10));
  if (!directory) return std::nullopt;
  ParsedJournal journal{*directory, {}};
  std::map<long, std::size_t> byIndex;
  if (!text.empty() && text.back() != '\n') return std::nullopt;  // a torn last record
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind, rest;
    long index = -1;
    if (!(in >> kind >> index) || index < 0) return std::nullopt;
    if (kind == "R") {
      std::string oldText, newText;
      if (!(in >> oldText >> newText) || byIndex.count(index)) return std::nullopt;
      const auto oldName = Unescape(oldText), newName = Unescape(newText);
      const auto stamp = ParseStamp(in);
      if (!oldName || !newName || !stamp) return std::nullopt;
      byIndex[index] = journal.Entries.size();
      JournalEntry entry;
      entry.OldName = *oldName;
      entry.NewName = *newName;
      entry.Before = *stamp;
      journal.Entries.push_back(std::move(entry));
      continue;
    }
    const auto it = byIndex.find(index);
    if (it == byIndex.end()) return std::nullopt;
    JournalEntry& entry = journal.Entries[it->second];
    if (kind == "D") {
      entry.RenameDone = true;
    } else if (kind == "T") {
      std::string tag;
      if (!(in >> tag) || (tag != "none" && !FromHex(tag))) return std::nullopt;
      entry.OldTag = tag;
    } else if (kind == "S") {
      entry.AfterTag = ParseStamp(in);
      if (!entry.AfterTag) return std::nullopt;
    } else {
      return std::nullopt;
    }
    if (in >> rest) return std::nullopt;
  }
  return journal;
}

// Puts back the 128 bytes the tag write replaced, or cuts the appended tag off.
bool RestoreTag(const std::string& path, const std::string& oldTag) {
  if (oldTag == "none") return RestoreID3v1Block(path, std::nullopt);
  const auto bytes = FromHex(oldTag);
  return bytes && RestoreID3v1Block(path, *bytes);
}

}  // namespace

std::optional<RunRecord> LastRunRecord(const std::string& journalFolder,
                                       const std::string& directory) {
  const std::string absolute = AbsoluteDirectory(directory);
  if (absolute.empty()) return std::nullopt;
  const std::string path = JournalPathFor(journalFolder, absolute);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  RunRecord record;
  record.Time = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("D ")) ++record.Renamed;  // a rename that was done
  return record;
}

bool HasUndoJournal(const std::string& journalFolder, const std::string& directory) {
  const std::string absolute = AbsoluteDirectory(directory);
  return !absolute.empty() && FileExists(JournalPathFor(journalFolder, absolute));
}

UndoResult UndoLastRun(const std::string& journalFolder, const std::string& directory) {
  UndoResult result;
  const std::string absolute = AbsoluteDirectory(directory);
  const std::string path = absolute.empty() ? "" : JournalPathFor(journalFolder, absolute);
  if (path.empty() || !FileExists(path)) {
    throw UndoError("There is no rename to undo in " + directory);
  }
  std::string text;
  {
    const auto file = File::Open(path, File::Mode::Read);
    const auto size = file ? file->Size() : std::nullopt;
    if (!size || *size > (64u << 20)) {
      throw UndoError("Can not read the undo journal " + path);
    }
    text.resize(*size);
    if (!file->ReadExactAt(0,
                           std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()))) {
      throw UndoError("Can not read the undo journal " + path);
    }
  }
  const auto journal = ParseJournal(text);
  if (!journal || journal->Directory != absolute) {
    throw UndoError("The undo journal " + path + " is damaged; nothing was undone");
  }

  // A rename whose record was synced but whose completion was not: the disk tells.
  std::vector<const JournalEntry*> done;
  for (const auto& entry : journal->Entries) {
    const std::string newPath = JoinPath(absolute, entry.NewName);
    const std::string oldPath = JoinPath(absolute, entry.OldName);
    const bool happened =
        entry.RenameDone || (!Exists(oldPath) && StampOf(newPath) == std::optional(entry.Before));
    if (happened && entry.OldName != entry.NewName) done.push_back(&entry);
  }
  bool anyPresent = false;
  for (const auto* entry : done)
    anyPresent = anyPresent || Exists(JoinPath(absolute, entry->NewName));
  if (!done.empty() && !anyPresent) {
    throw UndoError("The undo journal belongs to files that no longer exist; nothing was undone");
  }

  result.Processed = static_cast<std::int32_t>(done.size());
  for (auto it = done.rbegin(); it != done.rend(); ++it) {
    const JournalEntry& entry = **it;
    const std::string newPath = JoinPath(absolute, entry.NewName);
    const std::string oldPath = JoinPath(absolute, entry.OldName);
    UndoOutcome outcome;
    outcome.OldName = entry.OldName;
    outcome.NewName = entry.NewName;
    const bool tagWritten = entry.OldTag.has_value() && entry.AfterTag.has_value();
    const auto now = StampOf(newPath);
    if (!now) {
      outcome.Result = Outcome::FileVanished;
    } else if (*now != (tagWritten ? *entry.AfterTag : entry.Before)) {
      outcome.Result = Outcome::FileChanged;
    } else if (Exists(oldPath)) {
      outcome.Result = Outcome::OldNameTaken;
    } else if (tagWritten && !RestoreTag(newPath, *entry.OldTag)) {
      outcome.Result = Outcome::TagNotRestored;
    } else if (const int err = RenameNoReplace(newPath, oldPath); err != 0) {
      outcome.Result = err == EEXIST ? Outcome::TargetExists : Outcome::PermissionDenied;
    } else {
      outcome.Undone = true;
      ++result.Undone;
    }
    result.Outcomes.push_back(std::move(outcome));
  }
  ::unlink(path.c_str());
  return result;
}

}  // namespace tlm
