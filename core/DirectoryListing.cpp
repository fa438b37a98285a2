// Reading, ordering and selecting the listed files of a directory.
#include "core/DirectoryListing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string_view>
#include <type_traits>

#include "core/Collation.h"
#include "platform/FileSystem.h"

namespace tlm {

namespace {

constexpr std::size_t kBusyFromPosition = 100;
// Names and keys are found by 32-bit offsets, which bounds them (far beyond a folder's).
constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// The absolute folder a path leads to, taken from base when relative; throws FileSystemError.
std::string ResolveDirectoryOrThrow(const std::string& base, const std::string& path) {
  ResolvedDirectory resolved = ResolveDirectory(base, path);
  if (resolved.Error != 0) throw FileSystemError::FromErrno(resolved.Error);
  return std::move(resolved.Path);
}

// Sets the busy pointer when asked and always puts it back.
class BusyScope {
 public:
  explicit BusyScope(const std::function<void(bool)>& notify) : notify_(notify) {}
  ~BusyScope() {
    if (on_ && notify_) notify_(false);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  void Start() {
    if (!on_ && notify_) notify_(true);
    on_ = true;
  }

 private:
  const std::function<void(bool)>& notify_;
  bool on_ = false;
};

// Adds a matching name to the listing under way, as often as it is listed; the busy pointer
// comes on once the listing passes kBusyFromPosition names.
template <typename Listed>
void AddListed(std::vector<Listed>& entries, std::size_t& listed, BusyScope& busy,
               const std::type_identity_t<Listed>& entry) {
  entries.push_back(entry);
  if (listed <= kBusyFromPosition && listed + entry.Copies > kBusyFromPosition) busy.Start();
  listed += entry.Copies;
}

std::vector<std::string_view> SplitMask(std::string_view mask) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t semi = mask.find(';', start);
    parts.push_back(mask.substr(start, semi == std::string_view::npos ? semi : semi - start));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return parts;
}

std::vector<WildcardMask> MaskParts(const std::string& mask) {
  std::vector<WildcardMask> parts;
  for (const auto part : SplitMask(mask))
    if (!part.empty()) parts.emplace_back(part);
  return parts;
}

// How often a regular file's name is listed: once for each part of the mask it matches.
std::uint32_t CopiesListed(std::string_view name, const std::vector<WildcardMask>& parts) {
  std::uint32_t copies = 0;
  for (const auto& part : parts)
    if (part.Matches(name)) ++copies;
  return copies;
}

std::int64_t RealTimeSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

}  // namespace

template <typename Stat>
DirectoryListing::FolderState DirectoryListing::FolderState::Of(const Stat& folder) {
  return {static_cast<std::uint64_t>(folder.st_dev),
          static_cast<std::uint64_t>(folder.st_ino),
          folder.st_mtim.tv_sec,
          folder.st_mtim.tv_nsec,
          folder.st_ctim.tv_sec,
          folder.st_ctim.tv_nsec};
}

DirectoryListing::DirectoryListing() : DirectoryListing(CurrentDirectory()) {}

DirectoryListing::DirectoryListing(std::string directory) : directory_(std::move(directory)) {
  if (directory_.empty()) directory_ = "/";
}

void DirectoryListing::CreateView() {
  viewCreated_ = true;
  Read(resolvedBeforeView_);
}

void DirectoryListing::Read(bool entered) {
  if (!viewCreated_) return;
  // A folder that cannot be entered keeps the names it had.
  if (!entered) ResolveDirectoryOrThrow("/", directory_);
  const std::vector<WildcardMask> parts = MaskParts(mask_);

  std::vector<ListedName> entries;  // one per matching name, in directory order
  std::vector<NameSpan> candidates;
  std::vector<std::string> subfolders;
  std::size_t listed = 0;
  std::string bytes;  // the kept names, each followed by a NUL
  const bool keepAll = !lean_;
  // Taken before the folder's state: whatever changes the folder later shows in a later state.
  const std::int64_t readStart = RealTimeSeconds();
  // The folder's own size bounds its names: reserve once rather than copy while growing.
  // Reserved pages that stay unused cost nothing.
  struct stat folder {};
  const bool stated = ::stat(directory_.c_str(), &folder) == 0;
  if (stated && folder.st_size > 0) {
    const auto size = std::min<std::size_t>(static_cast<std::size_t>(folder.st_size), 256u << 20);
    bytes.reserve(size);
    entries.reserve(size / 32);
    if (keepAll) candidates.reserve(size / 32);
  }
  bool kindsThroughLinks = false;
  BusyScope busy(OnBusyChanged);

  int err = EnumerateDirectory(directory_, [&](const DirectoryEntry& entry) {
    const std::string_view name = entry.Name;
    kindsThroughLinks = kindsThroughLinks || entry.KindThroughLink;
    if (keepSubfolders_ && entry.Kind == EntryKind::Directory && name.front() != '.')
      subfolders.emplace_back(name);
    const bool candidate = entry.Kind == EntryKind::RegularFile && name.front() != '.';
    const std::uint32_t copies = candidate ? CopiesListed(name, parts) : 0;
    if (copies == 0 && !keepAll) return;
    const auto offset = static_cast<std::uint32_t>(bytes.size());
    bytes.append(name);
    bytes.push_back('\0');
    if (candidate && keepAll)
      candidates.push_back({offset, static_cast<std::uint32_t>(name.size())});
    if (copies == 0) return;
    AddListed(entries, listed, busy,
              {offset, static_cast<std::uint32_t>(name.size()), copies, 0, 0});
  });
  if (err == 0 && bytes.size() > kMaxBytes) err = EOVERFLOW;
  if (err == 0) err = SortListed(bytes, entries, listed);

  ++readCount_;
  listed_.clear();
  candidates_.clear();
  subfolders_.clear();
  settledState_.reset();
  names_.clear();
  namesBuilt_ = false;
  selected_.reset();
  entryNames_ = NameTable();
  entryNamesBuilt_ = false;
  if (err != 0) {
    // A listing that cannot be read must not keep names of another state.
    nameBytes_.clear();
    NotifySelection();
    throw FileSystemError::FromErrno(err);
  }

  listed_ = std::move(entries);
  nameBytes_ = std::move(bytes);
  subfolders_ = std::move(subfolders);
  if (keepAll && stated && !kindsThroughLinks) {
    const FolderState state = FolderState::Of(folder);
    // A change after the read sets the modification time to its own time, give or take the
    // clock's grain (FAT keeps two seconds): unequal to a time well before the read. A time close
    // to the read may be shared by a later change, so such a state proves nothing.
    constexpr std::int64_t kTimeGrain = 3;
    if (state.ModifiedSeconds < readStart - kTimeGrain) {
      candidates_ = std::move(candidates);
      settledState_ = state;
    }
  }
  if (!lean_) Names();
  NotifySelection();
}

bool DirectoryListing::ListAgainWhileUnchanged() {
  if (!viewCreated_ || !settledState_) return false;
  struct stat folder {};
  if (::stat(directory_.c_str(), &folder) != 0 || FolderState::Of(folder) != *settledState_)
    return false;

  const std::vector<WildcardMask> parts = MaskParts(mask_);
  const std::string_view all(nameBytes_);
  std::vector<ListedName> entries;
  std::size_t listed = 0;
  BusyScope busy(OnBusyChanged);
  for (const NameSpan& span : candidates_) {
    const std::uint32_t copies = CopiesListed(all.substr(span.Offset, span.Length), parts);
    if (copies == 0) continue;
    AddListed(entries, listed, busy, {span.Offset, span.Length, copies, 0, 0});
  }
  if (const int err = SortListed(all, entries, listed); err != 0) return false;
  const auto sameName = [](const ListedName& a, const ListedName& b) {
    return a.Offset == b.Offset && a.Length == b.Length;
  };
  if (std::equal(entries.begin(), entries.end(), listed_.begin(), listed_.end(), sameName))
    return true;  // the same names: nothing to tell

  ++readCount_;
  listed_ = std::move(entries);
  names_.clear();
  namesBuilt_ = false;
  selected_.reset();
  if (!lean_) Names();
  NotifySelection();
  return true;
}

int DirectoryListing::SortListed(std::string_view all, std::vector<ListedName>& entries,
                                 std::size_t listed) {
  const auto nameOf = [&](const ListedName& entry) {
    return all.substr(entry.Offset, entry.Length);
  };
  // Sort keys, each record told where its own lies, so a comparison reads no other table.
  std::string keys;
  Collation::ForEnvironment().AppendSortKeys(
      keys, entries.size(), [&](std::size_t i) { return nameOf(entries[i]); },
      [&](std::size_t i, std::size_t begin, std::size_t end) {
        entries[i].KeyBegin = static_cast<std::uint32_t>(begin);
        entries[i].KeyLength = static_cast<std::uint32_t>(end - begin);
      });
  if (keys.size() > kMaxBytes) return EOVERFLOW;
  const std::string_view keyBytes(keys);
  std::sort(entries.begin(), entries.end(), [&](const ListedName& a, const ListedName& b) {
    const int c =
        keyBytes.substr(a.KeyBegin, a.KeyLength).compare(keyBytes.substr(b.KeyBegin, b.KeyLength));
    if (c != 0) return c < 0;
    return nameOf(a) < nameOf(b);
  });
  if (listed != entries.size()) {  // some names are listed more than once
    std::vector<ListedName> copies;
    copies.reserve(listed);
    for (const ListedName& entry : entries) copies.insert(copies.end(), entry.Copies, entry);
    entries = std::move(copies);
  }
  return 0;
}

const std::vector<std::string>& DirectoryListing::Names() const {
  if (!namesBuilt_) {
    names_.reserve(listed_.size());
    for (std::size_t i = 0; i < listed_.size(); ++i) names_.emplace_back(NameView(i));
    namesBuilt_ = true;
  }
  return names_;
}

const NameTable& DirectoryListing::EntryNames() const {
  if (!entryNamesBuilt_) {
    const std::string_view bytes(nameBytes_);
    entryNames_ = NameTable(listed_.size() * 2);
    for (std::size_t start = 0; start < bytes.size();) {
      const std::size_t end = bytes.find('\0', start);
      entryNames_.Set(bytes.substr(start, end - start), 1);
      start = end + 1;
    }
    entryNamesBuilt_ = true;
  }
  return entryNames_;
}

void DirectoryListing::NotifySelection() {
  if (OnSelectionChanged) OnSelectionChanged();
}

void DirectoryListing::SetMask(const std::string& mask) {
  if (mask == mask_) return;
  const std::string old = mask_;
  mask_ = mask;
  try {
    if (!ListAgainWhileUnchanged()) Read();
  } catch (...) {
    mask_ = old;
    throw;
  }
}

void DirectoryListing::Refresh() { Read(); }

void DirectoryListing::ChangeDirectory(const std::string& path) {
  if (path == directory_) return;
  Enter(ResolveDirectoryOrThrow(directory_, path));
}

void DirectoryListing::EnterResolvedDirectory(const std::string& path) {
  if (path == directory_) return;
  if (::access(path.c_str(), X_OK) != 0) throw FileSystemError::FromErrno(errno);
  Enter(path);
}

void DirectoryListing::Enter(std::string resolved) {
  directory_ = std::move(resolved);
  resolvedBeforeView_ = !viewCreated_;
  Read(true);
}

SplitPath SplitPathText(const std::string& text, const std::string& base) {
  SplitPath result{text, {}, {}};
  std::string& dir = result.DirectoryPart;
  std::string& file = result.FilePart;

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
  if (!file.empty() && !HasWildcard(file) && !FileExists(JoinPath(folder, file))) {
    folder = ResolveDirectoryOrThrow(folder, file);
    if (dir != "/") dir += '/';
    dir += file;
    file.clear();
  }
  result.Directory = std::move(folder);
  return result;
}

void DirectoryListing::ApplyPath(const std::string& text) {
  if (text.empty() || text == SelectedPath()) return;
  const SplitPath split = SplitPathText(text, directory_);
  ChangeDirectory(split.Directory);
  if (HasWildcard(split.FilePart)) {
    SetMask(split.FilePart);
  } else if (!split.FilePart.empty()) {
    SelectName(split.FilePart);
    if (!FileExists(JoinPath(directory_, split.FilePart)))
      throw FileSystemError::InvalidFileName(text);
    if (!selected_) {
      SetMask(split.FilePart);
      SelectName(split.FilePart);
    }
  }
}

void DirectoryListing::SelectName(const std::string& name) {
  if (selected_ && NameView(*selected_) == name) return;
  selected_.reset();
  const std::size_t n = Count();
  for (std::size_t step = 1; step <= n; ++step) {
    const std::size_t i = step % n;
    if (NameView(i) == name) {
      selected_ = i;
      break;
    }
  }
  NotifySelection();
}

void DirectoryListing::Select(std::optional<std::size_t> index) {
  if (index && *index >= Count()) index.reset();
  if (index == selected_) return;
  selected_ = index;
  NotifySelection();
}

std::string DirectoryListing::SelectedName() const {
  return selected_ ? std::string(NameView(*selected_)) : std::string();
}

std::string DirectoryListing::SelectedPath() const {
  const std::string name = SelectedName();
  return name.empty() ? name : JoinPath(directory_, name);
}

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
