// The undo journal as an intent log, the history of a folder's runs, and undoing them.
#include "core/UndoJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "core/RenameSequence.h"
#include "formats/id3v1/ID3v1.h"
#include "formats/id3v2/ID3v2Write.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace tlm {

// The faces word the error; what() names only its subject, for a log.
UndoError::UndoError(UndoProblem problem, std::string subject, std::vector<std::string> dropped)
    : std::runtime_error("undo record: " + subject),
      Problem(problem),
      Subject(std::move(subject)),
      Dropped(std::move(dropped)) {}

namespace {

constexpr const char* kHeader = "tallowmere undo journal 2";
constexpr const char* kIntentEnd = "intent end";
constexpr const char* kRunEnd = "end";
constexpr const char* kUndoIncomplete = "undo incomplete";
constexpr std::size_t kMarksPerWrite = 512;
constexpr std::uint64_t kMaxJournalBytes = 256u << 20;
constexpr std::uint64_t kMaxOffset = std::uint64_t{1} << 62;  // beyond any file's length

// Names are bytes: anything that is not a visible ASCII character, and "%", becomes %XX.
void AppendEscaped(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F || b == '%') {
      out += '%';
      AppendHex(out, b, HexLetters::Upper);
    } else {
      out += c;
    }
  }
}

std::string Escape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  AppendEscaped(out, bytes);
  return out;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (text.size() - i < 3) return std::nullopt;
    const auto hi = HexDigitValue(text[i + 1]), lo = HexDigitValue(text[i + 2]);
    if (!hi || !lo) return std::nullopt;
    out += static_cast<char>(*hi * 16 + *lo);
    i += 2;
  }
  return out;
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
  std::string out;
  AppendHex(out, bytes);
  return out;
}

// The bytes of a hex text of exactly bytes.size() * 2 digits, into bytes.
bool FromHex(std::string_view text, std::span<std::uint8_t> bytes) {
  if (text.size() != bytes.size() * 2) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto hi = HexDigitValue(text[2 * i]), lo = HexDigitValue(text[2 * i + 1]);
    if (!hi || !lo) return false;
    bytes[i] = static_cast<std::uint8_t>(*hi * 16 + *lo);
  }
  return true;
}

// The ID3v2 head a tag write replaces: "v2:" and its bytes in hex (none for a file without an
// ID3v2 tag).
constexpr std::string_view kHeadPrefix = "v2:";
// The region a write of a file's own tag replaces: "n:OFFSET:OLDLENGTH:NEWLENGTH:" and the old
// bytes in hex (see NativeEdit).
constexpr std::string_view kNativePrefix = "n:";

// What tells that a directory entry, or the file behind it, is still the one the run saw.
using Identity = FileIdentity;

Identity IdentityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
          static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

std::optional<Identity> EntryIdentity(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

bool SameEntry(const std::optional<Identity>& now, const Identity& recorded) {
  return now && now->Device == recorded.Device && now->Inode == recorded.Inode;
}

// The same file with the same length. The modification time is recorded but not compared: a
// rename itself sets it on some file systems (FAT through FUSE).
bool Unchanged(const std::optional<Identity>& now, const Identity& recorded) {
  return SameEntry(now, recorded) && now->Size == recorded.Size;
}

// The absolute folder without links; empty when it is no folder or the path is relative.
std::string AbsoluteDirectory(const std::string& directory) {
  if (directory.empty() || directory.front() != '/') return {};
  return ResolveDirectory("/", directory).Path;
}

std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The stem every journal of a folder starts with.
std::string FolderStem(const std::string& absolute) {
  char stem[24];
  (void)std::snprintf(stem, sizeof stem, "%016llx-",
                      static_cast<unsigned long long>(Fnv1a(absolute)));
  return stem;
}

bool MakeFolders(const std::string& folder) {
  for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    const std::string prefix = folder.substr(0, pos);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return DirectoryExists(folder);
}

// The journals of a folder, oldest first, as (sequence number, path).
std::vector<std::pair<std::uint64_t, std::string>> FolderJournals(const std::string& journalFolder,
                                                                  const std::string& absolute) {
  const std::string stem = FolderStem(absolute);
  std::vector<std::pair<std::uint64_t, std::string>> found;
  EnumerateDirectory(journalFolder, [&](const DirectoryEntry& entry) {
    const std::string_view name = entry.Name;
    if (entry.Kind != EntryKind::RegularFile || !name.starts_with(stem) ||
        !name.ends_with(".journal"))
      return;
    const std::string_view number =
        name.substr(stem.size(), name.size() - stem.size() - std::string_view(".journal").size());
    if (number.empty() || number.size() > 12 ||
        number.find_first_not_of("0123456789") != std::string_view::npos)
      return;
    found.emplace_back(std::stoull(std::string(number)),
                       JoinPath(journalFolder, std::string(name)));
  });
  std::sort(found.begin(), found.end());
  return found;
}

UndoError CannotWrite(const std::string& path, int err) {
  UndoError error(UndoProblem::CannotWrite, path);
  error.Errno = err;
  return error;
}

// Holds the folder's lock: one run or undo of a folder at a time.
File LockFolder(const std::string& journalFolder, const std::string& absolute) {
  const std::string path = JoinPath(journalFolder, FolderStem(absolute) + "lock");
  auto lock = File::Create(path, File::Creation::Keep, 0600);
  if (!lock) throw CannotWrite(path, errno);
  if (!lock->TryLock()) throw UndoError(UndoProblem::Busy, absolute);
  return std::move(*lock);
}

// ---- reading a journal ----

// What tells, after the run's last write, that a file is still the one the run left: its
// length, change time and modification time ("C INDEX SIZE SECONDS NANOSECONDS MSECONDS
// MNANOSECONDS"), or where times move on rename (FAT-like folders) its length and a hash of the
// tag bytes the run wrote ("S INDEX SIZE HASH", the hash "-" when no tag was written).
struct AfterRun {
  std::int64_t Size = -1;
  bool ByTime = true;
  std::int64_t Seconds = 0, Nanoseconds = 0;  // change time
  std::int64_t Modified = 0, ModifiedNanoseconds = 0;
  std::optional<std::uint64_t> TagHash;
};

struct JournalEntry {
  std::int32_t Index = 0;
  std::string OldName, NewName;
  Identity Entry;                   // the directory entry (links not followed)
  std::optional<Identity> Content;  // the file a tag is written into
  bool TagAsked = false;
  std::optional<ID3v1Block> OldTag;  // the replaced tag, none when the tag was appended
  // The ID3v2 head the tag write replaced (empty when the file had no ID3v2 tag), when ID3v2 was
  // asked for.
  std::optional<std::vector<std::uint8_t>> OldHead;
  // The write of the file's own tag: the old region from Offset, and the lengths before and
  // after.
  struct NativeRegion {
    std::uint64_t Offset = 0, OldLength = 0, NewLength = 0;
    std::vector<std::uint8_t> Old;
  };
  std::optional<NativeRegion> Native;
  bool Done = false, TagSaved = false;
  bool TagUntouched = false;  // the tag asked for was not written: the file kept its bytes
  bool Verified = false;      // an undo found the file as the run left it, and went to work
  std::optional<AfterRun> After;
  std::vector<std::string> TemporaryNames;  // where the file may have passed through
  // The ID3v2 write grew the file: its head of OldHead->size() bytes gave way to NewLength
  // bytes in a file of Size bytes; the bytes below From had not moved (see HeadMoveLog).
  struct Growth {
    std::uint64_t NewLength = 0, Size = 0, From = 0;
    bool HeadNext = false;  // every byte had moved; the new head was being written
  };
  std::optional<Growth> Grown;
  // The growth was being taken back (by an undo, or by the run after a failed step): back to
  // Size bytes by Growth, the bytes below Done in place.
  struct Shrink {
    std::uint64_t Growth = 0, Size = 0, Done = 0;
  };
  std::optional<Shrink> Restore;
};

// Progress of an entry, from the marks.
enum EntryFlag : std::uint8_t {
  kDone = 1,
  kTagSaved = 2,
  kTagUntouched = 4,
  kBack = 8,  // put back by an undo that left others of the run
  kVerified = 16,
};

// A read journal: its text, and where each entry's intent line is in it. An entry is decoded
// from its line when it is needed, so that a record costs little beyond its own bytes.
struct Journal {
  std::string Text;
  std::string Directory;
  std::int64_t Time = 0;
  bool IntentComplete = false;
  bool Ended = false;           // the run came to its end
  bool UndoIncomplete = false;  // an undo left entries of it as they were
  struct LineSpan {
    std::uint32_t Offset = 0, Length = 0;
  };
  std::vector<LineSpan> Lines;        // each entry's intent line in Text, in run order
  std::vector<std::int32_t> Indexes;  // each entry's index, ascending
  std::vector<std::uint8_t> Flags;    // EntryFlag bits by entry
  std::vector<std::pair<std::size_t, std::string>> Temporary;  // (entry, name), in order
  std::vector<std::pair<std::size_t, JournalEntry::Growth>> Grown;
  std::vector<std::pair<std::size_t, JournalEntry::Shrink>> Restore;
  std::vector<std::pair<std::size_t, AfterRun>> After;

  std::size_t Count() const { return Lines.size(); }
  std::string_view Line(std::size_t position) const {
    return std::string_view(Text).substr(Lines[position].Offset, Lines[position].Length);
  }
};

// A name the journal may name: a plain name inside the folder.
bool PlainName(const std::string& name) {
  const std::optional<Outcome> refused = RefusalOfNewName(name);
  return refused != Outcome::IllegalName && refused != Outcome::NulInName;
}

// The words of a line, split at blanks, read without copies.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}

  std::optional<std::string_view> Next() {
    const std::size_t start = rest_.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
      rest_ = {};
      return std::nullopt;
    }
    rest_.remove_prefix(start);
    const std::size_t end = std::min(rest_.find_first_of(kBlanks), rest_.size());
    const std::string_view word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return word;
  }

  template <class Number>
  bool Read(Number& out) {
    const auto word = Next();
    if (!word) return false;
    const char* end = word->data() + word->size();
    const auto [at, error] = std::from_chars(word->data(), end, out);
    return error == std::errc{} && at == end;
  }

  // Nothing but blanks left on the line.
  bool Ended() { return !Next(); }

 private:
  static constexpr std::string_view kBlanks = " \t\r\v\f";
  std::string_view rest_;
};

std::optional<Identity> ReadIdentity(Words& in) {
  Identity id;
  if (!in.Read(id.Device) || !in.Read(id.Inode) || !in.Read(id.Size) || !in.Read(id.Seconds) ||
      !in.Read(id.Nanoseconds))
    return std::nullopt;
  return id;
}

// "OFFSET:OLDLENGTH:NEWLENGTH:HEX" of a native region; none when it does not fit.
std::optional<JournalEntry::NativeRegion> DecodeNativeRegion(std::string_view text) {
  JournalEntry::NativeRegion region;
  for (std::uint64_t* number : {&region.Offset, &region.OldLength, &region.NewLength}) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto [at, error] = std::from_chars(text.data(), text.data() + colon, *number);
    if (error != std::errc{} || at != text.data() + colon || *number > kMaxOffset)
      return std::nullopt;
    text.remove_prefix(colon + 1);
  }
  region.Old.resize(text.size() / 2);
  // The old region runs to the old end when the length changes, and never past it.
  if (!FromHex(text, region.Old) || region.Offset > region.OldLength ||
      region.Old.size() > region.OldLength - region.Offset ||
      (region.OldLength != region.NewLength &&
       region.Old.size() != region.OldLength - region.Offset))
    return std::nullopt;
  return region;
}

// An intent line "R INDEX OLD NEW IDENTITY TAG [IDENTITY [v2:HEAD | n:REGION]]" as an entry
// without its progress; none when it does not fit.
std::optional<JournalEntry> DecodeIntent(std::string_view line) {
  Words in(line);
  JournalEntry entry;
  const auto kind = in.Next();
  if (!kind || *kind != "R" || !in.Read(entry.Index) || entry.Index < 0 || entry.Index > 10'000'000)
    return std::nullopt;
  const auto oldText = in.Next(), newText = in.Next();
  if (!oldText || !newText) return std::nullopt;
  auto oldName = Unescape(*oldText), newName = Unescape(*newText);
  const auto id = ReadIdentity(in);
  if (!oldName || !newName || !id || !PlainName(*oldName) || !PlainName(*newName))
    return std::nullopt;
  entry.OldName = std::move(*oldName);
  entry.NewName = std::move(*newName);
  entry.Entry = *id;
  const auto tag = in.Next();
  if (!tag) return std::nullopt;
  if (*tag != "-") {
    entry.TagAsked = true;
    entry.Content = ReadIdentity(in);
    if (!entry.Content) return std::nullopt;
    if (*tag != "none") {
      entry.OldTag.emplace();
      if (!FromHex(*tag, *entry.OldTag)) return std::nullopt;
    }
  }
  auto rest = in.Next();
  if (entry.TagAsked && rest && rest->starts_with(kNativePrefix)) {
    entry.Native = DecodeNativeRegion(rest->substr(kNativePrefix.size()));
    if (!entry.Native) return std::nullopt;
    rest = in.Next();
  } else if (entry.TagAsked && rest) {
    if (!rest->starts_with(kHeadPrefix)) return std::nullopt;
    const std::string_view hex = rest->substr(kHeadPrefix.size());
    entry.OldHead.emplace(hex.size() / 2);
    if (!FromHex(hex, *entry.OldHead)) return std::nullopt;
    rest = in.Next();
  }
  if (rest) return std::nullopt;
  return entry;
}

// The journal's entry at a position, with its progress.
JournalEntry DecodeEntry(const Journal& journal, std::size_t position) {
  JournalEntry entry = *DecodeIntent(journal.Line(position));  // checked when read
  const std::uint8_t flags = journal.Flags[position];
  entry.Done = (flags & kDone) != 0;
  entry.TagSaved = (flags & kTagSaved) != 0;
  entry.TagUntouched = (flags & kTagUntouched) != 0;
  entry.Verified = (flags & kVerified) != 0;
  for (const auto& [at, name] : journal.Temporary)
    if (at == position) entry.TemporaryNames.push_back(name);
  for (const auto& [at, growth] : journal.Grown)
    if (at == position) entry.Grown = growth;
  for (const auto& [at, shrink] : journal.Restore)
    if (at == position) entry.Restore = shrink;
  for (const auto& [at, after] : journal.After)
    if (at == position) entry.After = after;
  return entry;
}

// Whether a torn first bytes of a line could have become the expected line.
bool TornPrefix(std::string_view torn, std::string_view expected) {
  return expected.starts_with(torn) || torn.starts_with(expected);
}

// The intent is strict: any line of it that does not fit makes the journal damaged, and a
// record cut before its end (even inside its first lines) belongs to a run that renamed
// nothing. The marks after it only tell progress; a torn last mark is ignored.
std::optional<Journal> ParseJournal(std::string text) {
  Journal journal;
  journal.Text = std::move(text);
  const std::string_view all = journal.Text;
  std::size_t pos = 0;
  bool whole = false;  // the line read last ended with its line feed
  const auto nextLine = [&](std::string_view& line) {
    if (pos >= all.size()) return false;
    std::size_t end = all.find('\n', pos);
    whole = end != std::string_view::npos;
    if (!whole) end = all.size();
    line = all.substr(pos, end - pos);
    pos = whole ? end + 1 : end;
    return true;
  };
  const auto cut = [&journal] { return std::optional<Journal>(std::move(journal)); };

  std::string_view line;
  if (!nextLine(line)) return cut();
  if (!whole)
    return TornPrefix(line, kHeader) && line.size() <= std::string_view(kHeader).size()
               ? cut()
               : std::nullopt;
  if (line != kHeader) return std::nullopt;
  if (!nextLine(line)) return cut();
  if (!whole && TornPrefix(line, "directory ")) return cut();
  if (!line.starts_with("directory ")) return std::nullopt;
  const auto directory = Unescape(line.substr(10));
  if (!directory || directory->empty() || directory->front() != '/') return std::nullopt;
  journal.Directory = *directory;
  if (!nextLine(line)) return cut();
  if (!whole && TornPrefix(line, "time ")) return cut();
  if (!line.starts_with("time ")) return std::nullopt;
  const auto time = ParseInteger(line.substr(5));
  if (!time) return std::nullopt;
  journal.Time = *time;

  while (nextLine(line)) {
    if (line == kIntentEnd) {
      journal.IntentComplete = true;
      break;
    }
    if (!whole) return cut();  // torn: the run never started
    const auto entry = DecodeIntent(line);
    if (!entry || (!journal.Indexes.empty() && entry->Index <= journal.Indexes.back()))
      return std::nullopt;
    journal.Lines.push_back({static_cast<std::uint32_t>(line.data() - all.data()),
                             static_cast<std::uint32_t>(line.size())});
    journal.Indexes.push_back(entry->Index);
  }
  if (!journal.IntentComplete) return cut();
  journal.Flags.assign(journal.Count(), 0);

  // Only the entries that a mark names are decoded again.
  const auto positionOf = [&](std::int64_t index) -> std::optional<std::size_t> {
    const auto at = std::lower_bound(journal.Indexes.begin(), journal.Indexes.end(), index);
    if (at == journal.Indexes.end() || *at != index) return std::nullopt;
    return static_cast<std::size_t>(at - journal.Indexes.begin());
  };
  const auto oldHeadLength = [&](std::size_t position) -> std::optional<std::size_t> {
    const auto entry = DecodeIntent(journal.Line(position));
    if (!entry->OldHead) return std::nullopt;
    return entry->OldHead->size();
  };
  while (nextLine(line)) {
    if (!whole) break;  // a torn last mark
    if (line == kRunEnd) {
      journal.Ended = true;
      continue;
    }
    if (line == kUndoIncomplete) {
      journal.UndoIncomplete = true;
      continue;
    }
    Words in(line);
    const auto kind = in.Next();
    std::int64_t index = -1;
    if (!kind || kind->size() != 1 || !in.Read(index)) return std::nullopt;
    const auto position = positionOf(index);
    if (!position) return std::nullopt;
    const std::size_t at = *position;
    std::uint8_t& flags = journal.Flags[at];
    switch ((*kind)[0]) {
      case 'D':
        flags |= kDone;
        break;
      case 'T':
        flags |= kTagSaved;
        break;
      case 'F':
        flags |= kTagUntouched;
        break;
      case 'B':
        flags |= kBack;
        break;
      case 'V':
        flags |= kVerified;
        break;
      case 'M': {
        const auto nameText = in.Next();
        if (!nameText) return std::nullopt;
        auto name = Unescape(*nameText);
        if (!name || !PlainName(*name)) return std::nullopt;
        journal.Temporary.emplace_back(at, std::move(*name));
        break;
      }
      case 'C':
      case 'S': {
        AfterRun after;
        after.ByTime = (*kind)[0] == 'C';
        if (!in.Read(after.Size) || after.Size < 0) return std::nullopt;
        if (after.ByTime) {
          if (!in.Read(after.Seconds) || !in.Read(after.Nanoseconds) || !in.Read(after.Modified) ||
              !in.Read(after.ModifiedNanoseconds))
            return std::nullopt;
        } else {
          const auto hash = in.Next();
          if (!hash) return std::nullopt;
          if (*hash != "-") {
            std::uint64_t value = 0;
            const char* end = hash->data() + hash->size();
            const auto [stop, error] = std::from_chars(hash->data(), end, value, 16);
            if (error != std::errc{} || stop != end) return std::nullopt;
            after.TagHash = value;
          }
        }
        if (!in.Ended()) return std::nullopt;
        journal.After.emplace_back(at, after);
        break;
      }
      case 'G': {
        JournalEntry::Growth growth;
        std::uint64_t oldLength = 0;
        const auto head = oldHeadLength(at);
        const bool grownBefore = std::any_of(journal.Grown.begin(), journal.Grown.end(),
                                             [at](const auto& grown) { return grown.first == at; });
        if (!in.Read(oldLength) || !in.Read(growth.NewLength) || !in.Read(growth.Size) ||
            !in.Read(growth.From) || !in.Ended() || growth.NewLength > kMaxOffset ||
            growth.Size > kMaxOffset || !head || grownBefore || oldLength != *head ||
            growth.NewLength <= oldLength || growth.From < oldLength || growth.From > growth.Size)
          return std::nullopt;
        journal.Grown.emplace_back(at, growth);
        break;
      }
      case 'H': {
        const auto grown = std::find_if(journal.Grown.begin(), journal.Grown.end(),
                                        [at](const auto& g) { return g.first == at; });
        if (!in.Ended() || grown == journal.Grown.end()) return std::nullopt;
        grown->second.HeadNext = true;
        break;
      }
      case 'U': {
        JournalEntry::Shrink shrink;
        const auto head = oldHeadLength(at);
        if (!in.Read(shrink.Growth) || !in.Read(shrink.Size) || !in.Read(shrink.Done) ||
            !in.Ended() || !head || shrink.Growth > kMaxOffset || shrink.Size > kMaxOffset ||
            shrink.Growth == 0 || shrink.Size < *head || shrink.Done > shrink.Size + shrink.Growth)
          return std::nullopt;
        journal.Restore.emplace_back(at, shrink);
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return journal;
}

// A journal's bytes. Its first bytes must be the start of a journal and its length below the
// limit before the rest is read: a foreign or oversized file costs no more than a look.
std::optional<std::string> ReadJournalText(const std::string& path) {
  auto file = File::Open(path, File::Mode::Read);
  const auto size = file ? file->Size() : std::nullopt;
  if (!size || *size > kMaxJournalBytes) return std::nullopt;
  const std::string_view header = kHeader;
  std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(*size, header.size() + 1)),
                   '\0');
  const auto bytes = [](std::string& s, std::size_t from) {
    return std::span(reinterpret_cast<std::uint8_t*>(s.data()) + from, s.size() - from);
  };
  if (!file->ReadExactAt(0, bytes(text, 0))) return std::nullopt;
  if (!TornPrefix(text, std::string(header) + "\n")) return text;  // refused by its shape
  if (text.size() == *size) return text;
  const std::size_t first = text.size();
  text.resize(static_cast<std::size_t>(*size));
  if (!file->ReadExactAt(first, bytes(text, first))) return std::nullopt;
  return text;
}

// The file behind a name of the folder, never reached through a link out of it: a link is
// followed only to a plain name of the same folder, and no further.
std::optional<File> OpenInFolder(const Folder& folder, const std::string& name, File::Mode mode) {
  auto file = File::OpenIn(folder, name, mode, File::Links::Refuse);
  if (file || errno != ELOOP) return file;
  std::array<char, 4096> target{};
  const ssize_t length =
      ::readlinkat(folder.Descriptor(), name.c_str(), target.data(), target.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
  const std::string plain(target.data(), static_cast<std::size_t>(length));
  if (!PlainName(plain)) return std::nullopt;
  return File::OpenIn(folder, plain, mode, File::Links::Refuse);
}

// A hash of the tag bytes a file ends and starts with: its last 128 bytes and its ID3v2 tag.
std::optional<std::uint64_t> TagBytesHash(const Folder& folder, const std::string& name) {
  const auto file = OpenInFolder(folder, name, File::Mode::Read);
  const auto size = file ? file->Size() : std::nullopt;
  if (!size) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(*size, kID3v1BlockSize)),
                    '\0');
  if (!file->ReadExactAt(*size - bytes.size(),
                         std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size())))
    return std::nullopt;
  if (const auto head = ReadID3v2Head(*file)) bytes.append(head->begin(), head->end());
  return Fnv1a(bytes);
}

RunRecord RecordOf(const Journal& journal) {
  RunRecord record;
  record.Time = journal.Time;
  for (std::size_t i = 0; i < journal.Count(); ++i) {
    const std::uint8_t flags = journal.Flags[i];
    // After an undo that left some, what it left.
    if (journal.UndoIncomplete ? (flags & kBack) != 0 || (flags & (kDone | kTagSaved)) == 0
                               : (flags & kDone) == 0)
      continue;
    if (record.Renames == 0) {
      const JournalEntry entry = DecodeEntry(journal, i);
      record.FirstOld = entry.OldName;
      record.FirstNew = entry.NewName;
    }
    ++record.Renames;
  }
  if (journal.UndoIncomplete) record.NotRestored = record.Renames;
  return record;
}

template <class Number>
void AppendNumber(std::string& out, Number value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// A progress mark: "KIND INDEX" and, for a temporary name, " NAME".
void AppendMark(std::string& out, char kind, std::int32_t index, std::string_view argument) {
  out += kind;
  out += ' ';
  out += std::to_string(index);
  if (!argument.empty()) {
    out += ' ';
    out += argument;
  }
  out += '\n';
}

// What a file is after the last write to it ("C ..." or "S ..."; see AfterRun).
void AppendAfterRun(std::string& marks, const Folder& folder, bool fatLike, std::int32_t index,
                    const std::string& name, const struct stat& st, bool tagged) {
  std::string line(fatLike ? "S " : "C ");
  AppendNumber(line, index);
  line += ' ';
  AppendNumber(line, static_cast<std::int64_t>(st.st_size));
  line += ' ';
  if (!fatLike) {
    AppendNumber(line, static_cast<std::int64_t>(st.st_ctim.tv_sec));
    line += ' ';
    AppendNumber(line, static_cast<std::int64_t>(st.st_ctim.tv_nsec));
    line += ' ';
    AppendNumber(line, static_cast<std::int64_t>(st.st_mtim.tv_sec));
    line += ' ';
    AppendNumber(line, static_cast<std::int64_t>(st.st_mtim.tv_nsec));
  } else if (const auto hash = tagged ? TagBytesHash(folder, name) : std::nullopt) {
    char hex[16];
    line.append(hex, std::to_chars(hex, hex + sizeof hex, *hash, 16).ptr);
  } else {
    line += '-';
  }
  line += '\n';
  marks += line;
}

// Writes every byte at pos, or appended at the end for none; false on failure.
bool WriteFully(int fd, std::string_view bytes, std::optional<off_t> pos) {
  while (!bytes.empty()) {
    const ssize_t n = pos ? ::pwrite(fd, bytes.data(), bytes.size(), *pos)
                          : ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    if (pos) *pos += n;
  }
  return true;
}

// The progress of one entry's head move in its journal. A move starts with a line ("G INDEX
// OLD NEW SIZE FROM" for a growth, "U INDEX GROWTH SIZE DONE" for taking one back) whose last
// number is a field of fixed width, overwritten in place by each further step, so that the
// journal grows by a line per move and not per piece. Each line and each field is one write,
// done before the step it tells; the field never crosses a page, so a kill cannot tear it.
class JournalMoveLog : public HeadMoveLog {
 public:
  // `lock` guards the journal's writes when another thread adds marks; `watch` is called
  // before and after each record (tests stop there).
  JournalMoveLog(int journal, std::mutex* lock, std::int32_t index,
                 std::function<void()> watch = {})
      : journal_(journal), lock_(lock), index_(index), watch_(std::move(watch)) {}

  bool Growing(std::uint64_t oldLength, std::uint64_t newLength, std::uint64_t size) override {
    return Start('G', {oldLength, newLength, size}, size);
  }
  bool Moving(std::uint64_t from) override { return Update(from); }
  bool HeadNext() override {
    std::string line;
    AppendMark(line, 'H', index_, {});
    return Record([&] { return WriteFully(journal_, line, std::nullopt); });
  }
  bool ShrinkStarted(std::uint64_t growth, std::uint64_t size, std::uint64_t done) override {
    return Start('U', {growth, size}, done);
  }
  bool Shrunk(std::uint64_t done) override { return Update(done); }

 private:
  static constexpr std::size_t kFieldWidth = 20;
  static constexpr std::uint64_t kPage = 4096;

  template <class Write>
  bool Record(const Write& write) {
    if (watch_) watch_();
    bool written = false;
    {
      std::unique_lock<std::mutex> held;
      if (lock_) held = std::unique_lock(*lock_);
      written = write();
    }
    if (watch_) watch_();
    return written;
  }

  static std::string Field(std::uint64_t value) {
    char digits[kFieldWidth + 1];
    (void)std::snprintf(digits, sizeof digits, "%020llu", static_cast<unsigned long long>(value));
    return digits;
  }

  bool Start(char kind, std::initializer_list<std::uint64_t> numbers, std::uint64_t value) {
    return Record([&] {
      const off_t end = ::lseek(journal_, 0, SEEK_END);
      if (end < 0) return false;
      std::string line(1, kind);
      line += ' ';
      AppendNumber(line, index_);
      for (const std::uint64_t number : numbers) {
        line += ' ';
        AppendNumber(line, number);
      }
      line += ' ';
      auto at = static_cast<std::uint64_t>(end) + line.size();
      if (at / kPage != (at + kFieldWidth - 1) / kPage) {
        const std::uint64_t blanks = kPage - at % kPage;
        line.append(static_cast<std::size_t>(blanks), ' ');
        at += blanks;
      }
      line += Field(value);
      line += '\n';
      if (!WriteFully(journal_, line, std::nullopt)) return false;
      field_ = static_cast<off_t>(at);
      return true;
    });
  }

  bool Update(std::uint64_t value) {
    if (!field_) return false;
    return Record([&] { return WriteFully(journal_, Field(value), *field_); });
  }

  const int journal_;
  std::mutex* const lock_;
  const std::int32_t index_;
  const std::function<void()> watch_;
  std::optional<off_t> field_;  // where the current move's field is
};

}  // namespace

// ---- writing ----

namespace {

// How many files a run keeps open from its record to its tag writes: half of what the process
// may open, the rest being reopened at their rename.
std::size_t HeldFileBudget() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<std::size_t>(std::min<rlim_t>(limit.rlim_cur / 2, 1u << 20));
}

void AppendIdentity(std::string& out, const Identity& id) {
  for (const std::uint64_t part : {id.Device, id.Inode}) {
    out += ' ';
    AppendNumber(out, part);
  }
  for (const std::int64_t part : {id.Size, id.Seconds, id.Nanoseconds}) {
    out += ' ';
    AppendNumber(out, part);
  }
}

// The intent lines of a run: each entry's identity and, with tags, what its tag write will
// replace. The files are examined by two threads for a large run; each writes its own share.
class IntentRecords {
 public:
  IntentRecords(const RenamePlan& plan, const Folder& folder,
                const std::optional<TagFields>& fields, std::size_t budget)
      : plan_(plan),
        folder_(folder),
        fields_(fields),
        tags_(fields.has_value()),
        id3v2_(fields && fields->ID3v2),
        budget_(budget) {}

  void Gather() {
    const std::size_t count = plan_.Entries.size();
    constexpr std::size_t kShareForASecondThread = 2048;
    if (count < kShareForASecondThread) {
      shares_.emplace_back(0, count);
      GatherShare(shares_[0]);
      return;
    }
    shares_.emplace_back(0, count / 2);
    shares_.emplace_back(count / 2, count);
    std::thread second([this] { GatherShare(shares_[1]); });
    GatherShare(shares_[0]);
    second.join();
  }

  std::size_t TextSize() const {
    std::size_t size = 0;
    for (const Share& share : shares_) size += share.Text.size();
    return size;
  }
  // Writes the lines in plan order; 0 or an errno.
  int WriteTo(File& file) const {
    for (const Share& share : shares_)
      if (const int err = file.WriteAll(share.Text); err != 0) return err;
    return 0;
  }

  std::vector<std::optional<Identity>> TakeRecorded() const {
    std::vector<std::optional<Identity>> recorded;
    for (const Share& share : shares_)
      for (const auto& [index, id] : share.Recorded) {
        const auto i = static_cast<std::size_t>(index);
        if (recorded.size() <= i) recorded.resize(i + 1);
        recorded[i] = id;
      }
    return recorded;
  }

  // The planned writes of the files' own tags, by entry index.
  std::vector<std::optional<NativeEdit>> TakeNativeEdits() { return TakeByIndex(&Share::Edits); }

  std::vector<std::optional<FileOpenedForTag>> TakeHeldFiles() { return TakeByIndex(&Share::Held); }

 private:
  struct Share {
    Share(std::size_t first, std::size_t end) : First(first), End(end) {}
    std::size_t First, End;
    std::string Text;
    std::vector<std::pair<std::int32_t, Identity>> Recorded;
    std::vector<std::pair<std::int32_t, FileOpenedForTag>> Held;
    std::vector<std::pair<std::int32_t, NativeEdit>> Edits;
  };

  // What the shares hold of some entries, moved out into a vector by entry index.
  template <class Value>
  std::vector<std::optional<Value>> TakeByIndex(
      std::vector<std::pair<std::int32_t, Value>> Share::*member) {
    std::vector<std::optional<Value>> byIndex;
    for (Share& share : shares_)
      for (auto& [index, value] : share.*member) {
        const auto i = static_cast<std::size_t>(index);
        if (byIndex.size() <= i) byIndex.resize(i + 1);
        byIndex[i] = std::move(value);
      }
    return byIndex;
  }

  void GatherShare(Share& share) const {
    share.Text.reserve((share.End - share.First) * (tags_ ? 400 : 100));
    const std::size_t holdable = budget_ / shares_.size();
    for (std::size_t i = share.First; i < share.End; ++i) {
      const PlannedRename& entry = plan_.Entries[i];
      if (RefusalOfNewName(entry.NewName)) continue;
      if (!tags_) {
        struct stat st {};
        if (!folder_.StatEntry(entry.OldName, st)) continue;  // the rename fails by itself
        AppendEntry(share, entry, IdentityOf(st), "-");
        continue;
      }
      // A plain file opened for its tag serves for both identities; a link is examined twice.
      std::optional<File> file =
          File::OpenIn(folder_, entry.OldName, File::Mode::ReadWrite, File::Links::Refuse);
      struct stat entryStat {
      }, fileStat{};
      const bool writable = file.has_value();
      if (file) {
        if (!file->Stat(entryStat)) continue;
        fileStat = entryStat;
      } else {
        if (!folder_.StatEntry(entry.OldName, entryStat)) continue;
        file = File::OpenIn(folder_, entry.OldName, File::Mode::Read);
        if (file && !file->Stat(fileStat)) file.reset();
      }
      // The tag goes into the file behind the name; what it will replace is kept.
      std::string tag = "-";
      const auto size = static_cast<std::uint64_t>(fileStat.st_size);
      bool tagged = false;
      if (file) {
        if (const auto block = ReadID3v1Block(*file, size)) {
          tagged = block->has_value();
          tag = tagged ? ToHex(**block) : std::string("none");
          AppendIdentity(tag, IdentityOf(fileStat));
          // A file with a tag of its own gets that written whatever the ID3v2 choice; the run
          // is handed the write planned here, so that it writes what is recorded.
          if (NativeFormatOf(*file) != NativeFormat::None) {
            const auto count = static_cast<std::int32_t>(plan_.Entries.size());
            NativeEdit edit = PlanNativeTagWrite(
                *file, NativeTextsFor(entry, *fields_, static_cast<std::int32_t>(i) + 1, count));
            if (edit.Kept == NativeKept::None) AppendNativeRegion(tag, edit);
            share.Edits.emplace_back(entry.Index, std::move(edit));
          } else if (const auto head = id3v2_ ? ReadID3v2Head(*file) : std::nullopt) {
            // A damaged ID3v2 tag gets no write, and so nothing to keep.
            tag += ' ';
            tag += kHeadPrefix;
            tag += ToHex(*head);
          }
        }
      }
      AppendEntry(share, entry, IdentityOf(entryStat), tag);
      // Opened read-write without following a link: the very file the run renames.
      if (writable && file && tag != "-" && share.Held.size() < holdable)
        share.Held.emplace_back(entry.Index, FileOpenedForTag{std::move(*file), {size, tagged}});
    }
  }

  static void AppendEntry(Share& share, const PlannedRename& entry, const Identity& id,
                          std::string_view tag) {
    std::string& text = share.Text;
    text += "R ";
    AppendNumber(text, entry.Index);
    text += ' ';
    AppendEscaped(text, entry.OldName);
    text += ' ';
    AppendEscaped(text, entry.NewName);
    AppendIdentity(text, id);
    text += ' ';
    text += tag;
    text += '\n';
    share.Recorded.emplace_back(entry.Index, id);
  }

  static void AppendNativeRegion(std::string& out, const NativeEdit& edit) {
    out += ' ';
    out += kNativePrefix;
    for (const std::uint64_t number : {edit.Offset, edit.OldLength, edit.NewLength}) {
      AppendNumber(out, number);
      out += ':';
    }
    AppendHex(out, edit.OldRegion);
  }

  const RenamePlan& plan_;
  const Folder& folder_;
  const std::optional<TagFields>& fields_;
  const bool tags_;
  const bool id3v2_;  // the ID3v2 head each tag write replaces is kept too
  const std::size_t budget_;
  std::vector<Share> shares_;
};

}  // namespace

UndoJournal UndoJournal::Begin(const std::string& journalFolder, const std::string& directory,
                               const RenamePlan& plan, const std::optional<TagFields>& tags) {
  const std::string absolute = AbsoluteDirectory(directory);
  if (absolute.empty()) throw UndoError(UndoProblem::FolderMissing, directory);
  if (!MakeFolders(journalFolder)) throw UndoError(UndoProblem::CannotCreate, journalFolder);
  File lock = LockFolder(journalFolder, absolute);

  std::string text = std::string(kHeader) + "\ndirectory " + Escape(absolute) + "\ntime " +
                     std::to_string(static_cast<std::int64_t>(std::time(nullptr))) + "\n";
  const std::optional<Folder> folder = Folder::Open(absolute);
  if (!folder) throw UndoError(UndoProblem::FolderUnreadable, directory);
  IntentRecords records(plan, *folder, tags, HeldFileBudget());
  records.Gather();
  const std::string end = std::string(kIntentEnd) + "\n";
  if (text.size() + records.TextSize() + end.size() > kMaxJournalBytes / 2) {
    UndoError error(UndoProblem::TooLarge, directory);
    error.Limit = static_cast<std::int64_t>(kMaxJournalBytes / 2 >> 20);
    throw error;
  }

  // The newest runs stay; a new sequence number above every kept one.
  auto journals = FolderJournals(journalFolder, absolute);
  while (journals.size() >= kKeptRuns) {
    ::unlink(journals.front().second.c_str());
    journals.erase(journals.begin());
  }
  std::uint64_t sequence = journals.empty() ? 1 : journals.back().first + 1;
  std::optional<File> file;
  std::string path;
  for (int attempt = 0; !file; ++attempt, ++sequence) {
    char name[40];
    (void)std::snprintf(name, sizeof name, "%06llu.journal",
                        static_cast<unsigned long long>(sequence));
    path = JoinPath(journalFolder, FolderStem(absolute) + name);
    file = File::Create(path, File::Creation::Exclusive, 0600);
    if (!file && (errno != EEXIST || attempt > 100)) throw CannotWrite(path, errno);
  }
  int err = file->WriteAll(text);
  if (err == 0) err = records.WriteTo(*file);
  if (err == 0) err = file->WriteAll(end);
  if (err != 0 || !file->Sync()) {
    const int why = err != 0 ? err : errno;
    file->Close();
    ::unlink(path.c_str());
    throw CannotWrite(path, why);
  }
  UndoJournal journal(std::move(*file), std::move(lock), path, absolute, tags && tags->ID3v2,
                      records.TakeRecorded(), records.TakeHeldFiles());
  journal.nativeEdits_ = records.TakeNativeEdits();
  return journal;
}

UndoJournal::UndoJournal(File file, File lock, std::string path, std::string directory, bool id3v2,
                         std::vector<std::optional<Identity>> recorded,
                         std::vector<std::optional<FileOpenedForTag>> heldFiles)
    : file_(std::move(file)),
      lock_(std::move(lock)),
      path_(std::move(path)),
      directory_(std::move(directory)),
      id3v2_(id3v2),
      recorded_(std::move(recorded)),
      heldFiles_(std::move(heldFiles)) {}

std::optional<NativeEdit> UndoJournal::NativeEditFor(const PlannedRename& entry) {
  const auto index = static_cast<std::size_t>(entry.Index);
  if (index >= recorded_.size() || !recorded_[index]) return std::nullopt;
  if (index < nativeEdits_.size() && nativeEdits_[index]) {
    std::optional<NativeEdit> edit = std::move(nativeEdits_[index]);
    nativeEdits_[index].reset();
    return edit;
  }
  // Not such a file when it was recorded: nothing of its own tag may be written unrecorded.
  NativeEdit none;
  none.Kept = NativeKept::NotTagged;
  return none;
}

std::optional<FileOpenedForTag> UndoJournal::FileForTag(const PlannedRename& entry) {
  const auto index = static_cast<std::size_t>(entry.Index);
  if (index >= heldFiles_.size() || !heldFiles_[index]) return std::nullopt;
  std::optional<FileOpenedForTag> file = std::move(heldFiles_[index]);
  heldFiles_[index].reset();
  return file;
}

std::unique_ptr<HeadMoveLog> UndoJournal::MoveLogFor(const PlannedRename& entry) {
  const auto index = static_cast<std::size_t>(entry.Index);
  if (!id3v2_ || index >= recorded_.size() || !recorded_[index]) return nullptr;
  return std::make_unique<JournalMoveLog>(file_.Descriptor(), writing_.get(), entry.Index);
}

bool UndoJournal::BeforeRename(const PlannedRename& entry) {
  const auto index = static_cast<std::size_t>(entry.Index);
  if (index < recorded_.size() && recorded_[index]) return true;
  // Not in the record: only a name that is gone may go on (its rename fails by itself).
  return !EntryIdentity(JoinPath(directory_, entry.OldName));
}

void UndoJournal::Mark(char kind, std::int32_t index, std::string_view argument) {
  AppendMark(marks_, kind, index, argument);
  if (marks_.size() >= kMarksPerWrite * 8) FlushMarks();
}

void UndoJournal::FlushMarks() {
  // Marks only tell progress; undo reads the disk, so a failed write loses nothing.
  const std::lock_guard held(*writing_);
  (void)file_.WriteAll(marks_);
  marks_.clear();
}

bool UndoJournal::BeforeTemporaryName(const PlannedRename& entry, const std::string& name) {
  // Synced before the move, so that undo finds the file there whenever the run stops.
  AppendMark(marks_, 'M', entry.Index, Escape(name));
  const std::lock_guard held(*writing_);
  const int err = file_.WriteAll(marks_);
  marks_.clear();
  return err == 0 && file_.Sync();
}

void UndoJournal::AfterRename(const PlannedRename& entry, bool renamed) {
  if (renamed) Mark('D', entry.Index);
}

void UndoJournal::AfterTagSave(const PlannedRename& entry, bool saved) {
  if (saved) Mark('T', entry.Index);
}

void UndoJournal::TagLeftAlone(const PlannedRename& entry) { Mark('F', entry.Index); }

void UndoJournal::RunFinished(const RenameSummary& summary) {
  const auto unlock = [this] { lock_.Close(); };
  bool changed = false;
  for (const auto& outcome : summary.Outcomes)
    changed =
        changed || (outcome.Renamed && outcome.OldName != outcome.NewName) || outcome.TagSaved;
  if (!changed) {
    file_.Close();
    ::unlink(path_.c_str());
    unlock();
    return;
  }
  // What each file is after the run's last write to it: one look per entry, in the last write.
  // A file the run only renamed is, where renames keep modification times, as Begin saw it: one
  // look at the first such file tells, and the others are taken from the record.
  if (const auto folder = Folder::Open(directory_)) {
    const bool fatLike = FatLikeFileSystem(*folder);
    std::optional<bool> renamesKeepTimes;
    if (fatLike) renamesKeepTimes = false;
    for (const auto& outcome : summary.Outcomes) {
      const auto index = static_cast<std::size_t>(outcome.Index);
      if (!outcome.Renamed || index >= recorded_.size() || !recorded_[index]) continue;
      const Identity& before = *recorded_[index];
      struct stat st {};
      if (!outcome.TagSaved && renamesKeepTimes.value_or(false)) {
        // The change time is not known without a look; none matches 0, so the modification
        // time decides.
        st.st_size = static_cast<off_t>(before.Size);
        st.st_mtim = {static_cast<time_t>(before.Seconds), static_cast<long>(before.Nanoseconds)};
      } else if (!folder->StatEntry(outcome.NewName, st)) {
        continue;
      } else if (!outcome.TagSaved && !renamesKeepTimes) {
        renamesKeepTimes = IdentityOf(st) == before;
      }
      AppendAfterRun(marks_, *folder, fatLike, outcome.Index, outcome.NewName, st,
                     outcome.TagSaved);
    }
  }
  marks_ += std::string(kRunEnd) + "\n";
  FlushMarks();
  const std::lock_guard held(*writing_);
  (void)file_.Sync();
  unlock();
}

// ---- undoing ----

namespace {

// Whether the file at the entry's new name is as the run left it after its last write (an
// inode number reused for another file of the same length is not).
bool AsTheRunLeftIt(const Folder& folder, const JournalEntry& entry) {
  if (!entry.After || entry.Verified) return true;
  const AfterRun& after = *entry.After;
  struct stat st {};
  if (!folder.StatEntry(entry.NewName, st) || st.st_size != after.Size) return false;
  // A file moved away and back has a new change time but the same modification time; a file
  // written since, or a new one, has neither.
  if (after.ByTime)
    return (st.st_ctim.tv_sec == after.Seconds && st.st_ctim.tv_nsec == after.Nanoseconds) ||
           (st.st_mtim.tv_sec == after.Modified && st.st_mtim.tv_nsec == after.ModifiedNanoseconds);
  return !after.TagHash || TagBytesHash(folder, entry.NewName) == after.TagHash;
}

// Readies an entry whose file bears `at` (the new name, or a temporary one) for its way back:
// checks it is the recorded file and puts back the tag bytes the run replaced, telling the log
// each step of moving the audio back. Renamed when the file may go back.
// A file whose tag the run left alone only goes back by name.
Outcome PrepareUndo(const Folder& folder, const JournalEntry& entry, const std::string& at,
                    const Identity& found, HeadMoveLog& log) {
  if (!entry.TagAsked || entry.TagUntouched || at != entry.NewName)
    return Unchanged(found, entry.Entry) ? Outcome::Renamed : Outcome::FileChanged;
  // The tag went into the file behind the name: put back what it replaced, in that very file.
  auto file = OpenInFolder(folder, at, File::Mode::ReadWrite);
  struct stat st {};
  if (!file || !file->Stat(st)) return Outcome::TagNotRestored;
  const Identity now = IdentityOf(st);
  const Identity& was = *entry.Content;
  if (now.Device != was.Device || now.Inode != was.Inode) return Outcome::FileChanged;
  const auto restored = [](bool done) { return done ? Outcome::Renamed : Outcome::TagNotRestored; };
  const auto nowSize = static_cast<std::uint64_t>(now.Size);
  const auto wasSize = static_cast<std::uint64_t>(was.Size);
  if (const auto& native = entry.Native) {
    // Whatever part of the write was done, the file's length lies between the two.
    const auto [low, high] = std::minmax(native->OldLength, native->NewLength);
    if (wasSize != native->OldLength || nowSize < low || nowSize > high)
      return Outcome::FileChanged;
    return restored(RestoreNativeRegion(*file, native->Offset, native->Old, native->OldLength));
  }
  const auto& grown = entry.Grown;
  if (entry.OldHead) {
    const std::vector<std::uint8_t>& head = *entry.OldHead;
    if (const auto& back = entry.Restore) {
      // A growth was being taken back: that goes on from its last step. Its ID3v1 tag was put
      // back before it started.
      const std::uint64_t end = back->Size, growth = back->Growth;
      const bool fits = nowSize == end + growth || nowSize == end ||
                        (back->Done >= end && nowSize > end && nowSize < end + growth);
      if (end != wasSize || !fits) return Outcome::FileChanged;
      return restored(ShrinkBack(*file, head, growth, end, back->Done, &log));
    }
    if (grown && !grown->HeadNext) {
      // The growth stopped before the new head: only the audio moved, and no ID3v1 tag was
      // written. The bytes from where it stood on go back down.
      const std::uint64_t growth = grown->NewLength - head.size();
      const bool moved = grown->From < grown->Size;
      const bool fits = moved ? nowSize == grown->Size + growth
                              : nowSize >= grown->Size && nowSize <= grown->Size + growth;
      if (grown->Size != wasSize || !fits) return Outcome::FileChanged;
      return restored(ShrinkBack(*file, head, growth, grown->Size, grown->From + growth, &log));
    }
  }
  // An ID3v2 write changes the file's length by the difference of the tags at its start. After
  // a growth that reached its head that is known whatever the head's bytes now say.
  std::int64_t size = now.Size;
  if (entry.OldHead) {
    std::uint64_t headLength = 0;
    if (grown) {
      if (grown->Size != wasSize) return Outcome::FileChanged;
      headLength = grown->NewLength;
    } else if (const auto length = ID3v2HeadLength(*file)) {
      headLength = *length;
    } else {
      return Outcome::FileChanged;
    }
    size -=
        static_cast<std::int64_t>(headLength) - static_cast<std::int64_t>(entry.OldHead->size());
  }
  const bool appended = !entry.OldTag && size == was.Size + std::int64_t{kID3v1BlockSize};
  if (size != was.Size && !appended) return Outcome::FileChanged;
  if ((appended || entry.OldTag) && !RestoreID3v1Block(*file, entry.OldTag))
    return Outcome::TagNotRestored;
  if (!entry.OldHead) return Outcome::Renamed;
  if (grown)
    return restored(ShrinkBack(*file, *entry.OldHead, grown->NewLength - entry.OldHead->size(),
                               wasSize, entry.OldHead->size(), &log));
  return restored(RestoreID3v2Head(*file, *entry.OldHead, &log));
}

// The run's folder, where files go back; temporary names are recorded in the journal first.
class UndoFolder : public RenameSpace {
 public:
  UndoFolder(const Folder& folder, File& journal, UndoResult& result)
      : folder_(folder), journal_(journal), result_(result) {}

  // The entry's line in the result.
  std::size_t Add(const JournalEntry& entry) {
    result_.Outcomes.push_back({entry.OldName, entry.NewName});
    indexOfLine_.push_back(entry.Index);
    identityOfLine_.push_back(entry.Entry);
    return result_.Outcomes.size() - 1;
  }

  // The entry's file goes back from `at` to its old name.
  void AddStep(const JournalEntry& entry, std::size_t line, const std::string& at) {
    steps_.push_back({at, entry.OldName});
    indexOfStep_.push_back(entry.Index);
    lineOfStep_.push_back(line);
  }

  void Run() { RunRenameSequence(steps_, *this); }

  int Rename(std::size_t, std::string_view from, std::string_view to) override {
    return RenameNoReplace(folder_, std::string(from), std::string(to));
  }

  std::optional<std::string_view> TemporaryName(std::size_t step) override {
    const std::int32_t index = indexOfStep_[step];
    auto name = FreeTemporaryName(
        "undo-", index,
        [this](const std::string& n) {
          struct stat st {};
          return folder_.StatEntry(n, st);
        },
        FatLikeFileSystem(folder_));
    if (!name) return std::nullopt;
    std::string mark;
    AppendMark(mark, 'M', index, Escape(*name));
    if (journal_.WriteAll(mark) != 0 || !journal_.Sync()) return std::nullopt;
    return temporaryNames_.emplace_back(std::move(*name));
  }

  void Finished(std::size_t step, Outcome outcome, int) override {
    if (outcome == Outcome::TargetExists || outcome == Outcome::NameTaken)
      outcome = Outcome::OldNameTaken;
    Settle(lineOfStep_[step], outcome);
  }

  void Settle(std::size_t line, Outcome outcome) {
    UndoOutcome& undone = result_.Outcomes[line];
    undone.Result = outcome;
    undone.Undone = outcome == Outcome::Renamed;
    ++result_.Processed;
    if (undone.Undone) ++result_.Undone;
  }

  // The entries put back: their old names and identities.
  std::vector<std::pair<std::string, Identity>> PutBack() const {
    std::vector<std::pair<std::string, Identity>> back;
    for (std::size_t line = 0; line < result_.Outcomes.size(); ++line)
      if (result_.Outcomes[line].Undone)
        back.emplace_back(result_.Outcomes[line].OldName, identityOfLine_[line]);
    return back;
  }

  // The marks of the entries put back ("B INDEX"), for a journal that stays.
  std::string BackMarks() const {
    std::string marks;
    for (std::size_t line = 0; line < result_.Outcomes.size(); ++line)
      if (result_.Outcomes[line].Undone) AppendMark(marks, 'B', indexOfLine_[line], {});
    return marks;
  }

 private:
  const Folder& folder_;
  File& journal_;
  UndoResult& result_;
  std::vector<RenameStep> steps_;
  std::vector<std::int32_t> indexOfStep_;
  std::vector<std::size_t> lineOfStep_;
  std::vector<std::int32_t> indexOfLine_;
  std::vector<Identity> identityOfLine_;
  std::deque<std::string> temporaryNames_;
};

// Appends the marks and sync them; false when the disk refused.
bool Record(File& journal, std::string_view marks) {
  return marks.empty() || (journal.WriteAll(marks) == 0 && journal.Sync());
}

// The run before the one undone finds its files as this undo put them back, under the names
// it gave them: what it recorded of them after its last write is renewed, since the later run
// and its undo changed it.
void RenewAfterRun(const std::string& path, const std::string& absolute, const Folder& folder,
                   const std::vector<std::pair<std::string, Identity>>& putBack) {
  if (putBack.empty()) return;
  auto text = ReadJournalText(path);
  if (!text || !text->ends_with('\n')) return;
  const auto journal = ParseJournal(std::move(*text));
  if (!journal || !journal->IntentComplete || journal->Directory != absolute ||
      journal->After.empty())
    return;
  std::unordered_map<std::string_view, const Identity*> byName;
  for (const auto& [name, id] : putBack) byName.emplace(name, &id);
  const bool fatLike = FatLikeFileSystem(folder);
  std::string marks;
  for (const auto& [position, after] : journal->After) {
    const JournalEntry entry = DecodeEntry(*journal, position);
    const auto found = byName.find(entry.NewName);
    struct stat st {};
    if (found == byName.end() || found->second->Device != entry.Entry.Device ||
        found->second->Inode != entry.Entry.Inode || !folder.StatEntry(entry.NewName, st))
      continue;
    AppendAfterRun(marks, folder, fatLike, entry.Index, entry.NewName, st,
                   (journal->Flags[position] & kTagSaved) != 0);
  }
  auto file = File::Open(path, File::Mode::ReadWrite);
  if (file && ::lseek(file->Descriptor(), 0, SEEK_END) >= 0) (void)Record(*file, marks);
}

}  // namespace

UndoResult UndoLastRun(const std::string& journalFolder, const std::string& directory,
                       const std::function<void()>& atMoveStep) {
  const std::string absolute = AbsoluteDirectory(directory);
  if (absolute.empty() || !DirectoryExists(journalFolder))
    throw UndoError(UndoProblem::NothingToUndo, directory);
  const File lock = LockFolder(journalFolder, absolute);

  // The newest record with a whole intent; those cut before it belong to runs that renamed
  // nothing, and go.
  auto journals = FolderJournals(journalFolder, absolute);
  std::optional<Journal> journal;
  std::string path;
  std::vector<std::string> dropped;
  while (!journals.empty() && !journal) {
    path = journals.back().second;
    journals.pop_back();
    auto text = ReadJournalText(path);
    if (!text) throw UndoError(UndoProblem::JournalUnreadable, path, dropped);
    journal = ParseJournal(std::move(*text));
    if (!journal || (journal->IntentComplete && journal->Directory != absolute))
      throw UndoError(UndoProblem::JournalDamaged, path, dropped);
    if (!journal->IntentComplete) {
      ::unlink(path.c_str());
      dropped.push_back(path);
      journal.reset();
    }
  }
  if (!journal) throw UndoError(UndoProblem::NothingToUndo, directory, dropped);
  const std::optional<Folder> folder = Folder::Open(absolute);
  if (!folder) throw UndoError(UndoProblem::FolderUnreadable, directory, dropped);

  // Where each entry's file is now, found by its recorded identity, never by name alone.
  const auto identityAt = [&](const std::string& name) -> std::optional<Identity> {
    struct stat st {};
    if (!folder->StatEntry(name, st)) return std::nullopt;
    return IdentityOf(st);
  };
  struct Found {
    std::string At;
    Identity Seen;
  };
  const auto locate = [&](const JournalEntry& entry) -> std::optional<Found> {
    if (auto atNew = identityAt(entry.NewName); SameEntry(atNew, entry.Entry))
      return Found{entry.NewName, *atNew};
    for (const std::string& name : entry.TemporaryNames)
      if (auto at = identityAt(name); SameEntry(at, entry.Entry)) return Found{name, *at};
    if (auto atOld = identityAt(entry.OldName); SameEntry(atOld, entry.Entry))
      return Found{entry.OldName, *atOld};
    return std::nullopt;
  };

  // First every entry is looked at; nothing changes yet. An entry whose
  // file is not found is reported, unless the run never changed it or an undo put it back.
  // An entry not found costs a position only.
  constexpr std::size_t kNotFound = ~std::size_t{0};
  struct Step {
    std::size_t Position;
    std::size_t Work = kNotFound;  // the entry and its file, in `work`
    bool LeftAsIs = false;         // not as the run left it
  };
  std::vector<Step> steps;
  std::vector<std::pair<JournalEntry, Found>> work;
  // anyTaken: a name of an entry not found holds another file (swapped, replaced).
  bool anyPresent = false, anyLeft = false, anyTaken = false;
  // Looked at in run order: FUSE file systems may number files in the order they are looked up.
  for (std::size_t i = 0; i < journal->Count(); ++i) {
    const std::uint8_t flags = journal->Flags[i];
    if ((flags & kBack) != 0) continue;
    const bool changed = (flags & (kDone | kTagSaved)) != 0 || !journal->Ended;
    JournalEntry entry = DecodeEntry(*journal, i);
    auto where = locate(entry);
    if (!where) {
      if (changed) steps.push_back({i});
      anyLeft = anyLeft || changed;
      anyTaken = anyTaken || (changed && (identityAt(entry.NewName) || identityAt(entry.OldName)));
      continue;
    }
    anyPresent = true;
    const bool sameName = entry.OldName == entry.NewName;
    if (where->At == entry.OldName && !sameName) {
      // Never renamed, or put back by an undo that stopped: that counts as undone.
      if (entry.Done) {
        steps.push_back({i, work.size()});
        work.emplace_back(std::move(entry), std::move(*where));
      }
      continue;
    }
    if (sameName && (!entry.TagAsked || entry.TagUntouched)) continue;  // never changed
    const bool leftAsIs = where->At == entry.NewName && !AsTheRunLeftIt(*folder, entry);
    steps.push_back({i, work.size(), leftAsIs});
    work.emplace_back(std::move(entry), std::move(*where));
  }
  std::reverse(steps.begin(), steps.end());
  // A run whose files are all gone, with none of its names taken by other files, is not
  // applied: the folder is not the one it renamed. Files swapped or replaced are reported one by
  // one. After an undo that left some and finds none of them, they are reported and the record
  // goes, so that the runs before it can be undone.
  if (!anyPresent && anyLeft && !anyTaken && !journal->UndoIncomplete)
    throw UndoError(UndoProblem::FilesGone, {}, dropped);

  // What undo records goes after the last whole line: a torn one is cut first, lest it join
  // the next. The files found as the run left them are marked before any is touched, since
  // undo's own writes change what the run recorded of them.
  const std::uint64_t whole = journal->Text.rfind('\n') + 1;  // 0 without any line
  auto journalFile = File::Open(path, File::Mode::ReadWrite);
  if (!journalFile || (journalFile->Size() != whole && !journalFile->Truncate(whole)) ||
      ::lseek(journalFile->Descriptor(), 0, SEEK_END) < 0)
    throw UndoError(UndoProblem::JournalUnwritable, path, dropped);
  std::string verified;
  for (const Step& step : steps) {
    if (step.Work == kNotFound || step.LeftAsIs) continue;
    const auto& [entry, where] = work[step.Work];
    if (entry.After && !entry.Verified && where.At == entry.NewName)
      AppendMark(verified, 'V', entry.Index, {});
  }
  if (!Record(*journalFile, verified))
    throw UndoError(UndoProblem::JournalUnwritable, path, dropped);

  UndoResult result;
  result.Dropped = std::move(dropped);
  UndoFolder undo(*folder, *journalFile, result);
  // Last rename first; a name another entry still holds is waited for.
  for (Step& step : steps) {
    if (step.Work == kNotFound) {
      // Only the position was kept: the entry is read again for its report.
      const JournalEntry entry = DecodeEntry(*journal, step.Position);
      undo.Settle(undo.Add(entry),
                  identityAt(entry.NewName) ? Outcome::FileChanged : Outcome::FileVanished);
      continue;
    }
    const auto& [entry, where] = work[step.Work];
    const std::string& at = where.At;
    const std::size_t line = undo.Add(entry);
    const bool sameName = entry.OldName == entry.NewName;
    if (at == entry.OldName && !sameName) {
      undo.Settle(line, Outcome::Renamed);
      continue;
    }
    if (step.LeftAsIs) {
      undo.Settle(line, Outcome::FileChanged);
      continue;
    }
    JournalMoveLog log(journalFile->Descriptor(), nullptr, entry.Index, atMoveStep);
    const Outcome ready = PrepareUndo(*folder, entry, at, where.Seen, log);
    if (ready != Outcome::Renamed || sameName)
      undo.Settle(line, ready);
    else
      undo.AddStep(entry, line, at);
  }
  undo.Run();
  if (!journals.empty()) RenewAfterRun(journals.back().second, absolute, *folder, undo.PutBack());
  // What was not put back stays the newest of the history; the next undo tries only that.
  if (result.Undone == result.Processed || (!anyPresent && journal->UndoIncomplete)) {
    journalFile->Close();
    ::unlink(path.c_str());
  } else {
    (void)Record(*journalFile, undo.BackMarks() + kUndoIncomplete + "\n");
  }
  return result;
}

std::vector<RunRecord> UndoHistory(const std::string& journalFolder, const std::string& directory) {
  std::vector<RunRecord> history;
  const std::string absolute = AbsoluteDirectory(directory);
  if (absolute.empty() || !DirectoryExists(journalFolder)) return history;
  auto journals = FolderJournals(journalFolder, absolute);
  for (auto it = journals.rbegin(); it != journals.rend(); ++it) {
    auto text = ReadJournalText(it->second);
    const auto journal = text ? ParseJournal(std::move(*text)) : std::nullopt;
    if (journal && journal->IntentComplete && journal->Directory == absolute)
      history.push_back(RecordOf(*journal));
  }
  return history;
}

std::optional<RunRecord> LastRunRecord(const std::string& journalFolder,
                                       const std::string& directory) {
  auto history = UndoHistory(journalFolder, directory);
  if (history.empty()) return std::nullopt;
  return std::move(history.front());
}

bool HasUndoJournal(const std::string& journalFolder, const std::string& directory) {
  const std::string absolute = AbsoluteDirectory(directory);
  return !absolute.empty() && DirectoryExists(journalFolder) &&
         !FolderJournals(journalFolder, absolute).empty();
}

}  // namespace tlm
