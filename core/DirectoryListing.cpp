// Reading and ordering the listed files of a folder.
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

// Names and keys are found by 32-bit offsets, which bounds them (far beyond a folder's).
constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();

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

FolderListing::FolderState StateOf(const struct stat& folder) {
  return {static_cast<std::uint64_t>(folder.st_dev),
          static_cast<std::uint64_t>(folder.st_ino),
          folder.st_mtim.tv_sec,
          folder.st_mtim.tv_nsec,
          folder.st_ctim.tv_sec,
          folder.st_ctim.tv_nsec};
}

// Orders matching names by their sort keys (the listing's order), repeating names listed more
// than once; 0 or an errno.
template <typename Listed>
int SortListed(std::string_view all, std::vector<Listed>& entries, std::size_t listed) {
  const auto nameOf = [&](const Listed& entry) { return all.substr(entry.Offset, entry.Length); };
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
  std::sort(entries.begin(), entries.end(), [&](const Listed& a, const Listed& b) {
    const int c =
        keyBytes.substr(a.KeyBegin, a.KeyLength).compare(keyBytes.substr(b.KeyBegin, b.KeyLength));
    if (c != 0) return c < 0;
    return nameOf(a) < nameOf(b);
  });
  if (listed != entries.size()) {  // some names are listed more than once
    std::vector<Listed> copies;
    copies.reserve(listed);
    for (const Listed& entry : entries) copies.insert(copies.end(), entry.Copies, entry);
    entries = std::move(copies);
  }
  return 0;
}

}  // namespace

std::string ResolveDirectoryOrThrow(const std::string& base, const std::string& path) {
  ResolvedDirectory resolved = ResolveDirectory(base, path);
  if (resolved.Error != 0) throw FileSystemError::FromErrno(resolved.Error);
  return std::move(resolved.Path);
}

const std::vector<std::string>& FolderListing::Names() const {
  if (!namesBuilt_) {
    names_.reserve(listed_.size());
    for (std::size_t i = 0; i < listed_.size(); ++i) names_.emplace_back(NameView(i));
    namesBuilt_ = true;
  }
  return names_;
}

const NameTable& FolderListing::EntryNames() const {
  if (!entryNamesBuilt_) {
    const std::string_view bytes(*bytes_);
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

FolderListing ReadFolder(const std::string& directory, const std::string& mask,
                         const ListingOptions& options) {
  using ListedName = FolderListing::ListedName;
  const std::vector<WildcardMask> parts = MaskParts(mask);
  FolderListing result;
  result.directory_ = directory.empty() ? std::string("/") : directory;
  result.mask_ = mask;
  result.keepEntryNames_ = options.KeepEntryNames;

  std::vector<ListedName> entries;  // one per matching name, in directory order
  std::vector<FolderListing::NameSpan> candidates;
  std::vector<std::string> subfolders;
  std::size_t listed = 0;
  std::string bytes;  // the kept names, each followed by a NUL
  const bool keepAll = options.KeepEntryNames;
  // Taken before the folder's state: whatever changes the folder later shows in a later state.
  const std::int64_t readStart = RealTimeSeconds();
  // The folder's own size bounds its names: reserve once rather than copy while growing.
  // Reserved pages that stay unused cost nothing.
  struct stat folder {};
  const bool stated = ::stat(result.directory_.c_str(), &folder) == 0;
  if (stated && folder.st_size > 0) {
    const auto size = std::min<std::size_t>(static_cast<std::size_t>(folder.st_size), 256u << 20);
    bytes.reserve(size);
    entries.reserve(size / 32);
    if (keepAll) candidates.reserve(size / 32);
  }
  bool kindsThroughLinks = false;

  int err = EnumerateDirectory(result.directory_, [&](const DirectoryEntry& entry) {
    const std::string_view name = entry.Name;
    kindsThroughLinks = kindsThroughLinks || entry.KindThroughLink;
    if (options.KeepSubfolders && entry.Kind == EntryKind::Directory && name.front() != '.')
      subfolders.emplace_back(name);
    const bool candidate = entry.Kind == EntryKind::RegularFile && name.front() != '.';
    if (candidate) ++result.fileCount_;
    const std::uint32_t copies = candidate ? CopiesListed(name, parts) : 0;
    if (copies == 0 && !keepAll) return;
    const auto offset = static_cast<std::uint32_t>(bytes.size());
    bytes.append(name);
    bytes.push_back('\0');
    if (candidate && keepAll)
      candidates.push_back({offset, static_cast<std::uint32_t>(name.size())});
    if (copies == 0) return;
    entries.push_back({offset, static_cast<std::uint32_t>(name.size()), copies, 0, 0});
    listed += copies;
  });
  if (err == 0 && bytes.size() > kMaxBytes) err = EOVERFLOW;
  if (err == 0) err = SortListed(bytes, entries, listed);
  if (err != 0) throw FileSystemError::FromErrno(err);

  result.listed_ = std::move(entries);
  result.bytes_ = std::make_shared<const std::string>(std::move(bytes));
  result.subfolders_ = std::move(subfolders);
  if (keepAll && stated && !kindsThroughLinks) {
    const FolderListing::FolderState state = StateOf(folder);
    // A change after the read sets the modification time to its own time, give or take the
    // clock's grain (FAT keeps two seconds): unequal to a time well before the read. A time close
    // to the read may be shared by a later change, so such a state proves nothing.
    constexpr std::int64_t kTimeGrain = 3;
    if (state.ModifiedSeconds < readStart - kTimeGrain) {
      result.candidates_ = std::move(candidates);
      result.settled_ = state;
    }
  }
  if (keepAll) result.Names();
  return result;
}

DirectoryListing::DirectoryListing(std::string directory, std::string mask, ListingOptions options)
    : directory_(std::move(directory)), mask_(std::move(mask)), options_(options) {
  if (directory_.empty()) directory_ = "/";
}

void DirectoryListing::Read(bool entered) {
  // A folder that cannot be entered keeps the names it had.
  if (!entered) ResolveDirectoryOrThrow("/", directory_);
  ++readCount_;
  try {
    current_ = ReadFolder(directory_, mask_, options_);
  } catch (...) {
    // A listing that cannot be read must not keep names of another state.
    current_ = FolderListing();
    throw;
  }
}

bool DirectoryListing::ListAgainWhileUnchanged() {
  if (!current_.settled_ || current_.directory_ != directory_) return false;
  struct stat folder {};
  if (::stat(directory_.c_str(), &folder) != 0 || StateOf(folder) != *current_.settled_)
    return false;

  using ListedName = FolderListing::ListedName;
  const std::vector<WildcardMask> parts = MaskParts(mask_);
  const std::string_view all(*current_.bytes_);
  std::vector<ListedName> entries;
  std::size_t listed = 0;
  for (const FolderListing::NameSpan& span : current_.candidates_) {
    const std::uint32_t copies = CopiesListed(all.substr(span.Offset, span.Length), parts);
    if (copies == 0) continue;
    entries.push_back({span.Offset, span.Length, copies, 0, 0});
    listed += copies;
  }
  if (const int err = SortListed(all, entries, listed); err != 0) return false;
  const auto sameName = [](const ListedName& a, const ListedName& b) {
    return a.Offset == b.Offset && a.Length == b.Length;
  };
  // The cache's own listing: told the new mask and names in place rather than copied.
  current_.mask_ = mask_;
  if (std::equal(entries.begin(), entries.end(), current_.listed_.begin(), current_.listed_.end(),
                 sameName))
    return true;  // the same names: nothing to tell
  ++readCount_;
  current_.listed_ = std::move(entries);
  current_.names_.clear();
  current_.namesBuilt_ = false;
  if (options_.KeepEntryNames) current_.Names();
  return true;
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
  Enter(ResolveDirectoryOrThrow("/", path));
}

void DirectoryListing::EnterResolvedDirectory(const std::string& path) {
  if (path == directory_) return;
  if (::access(path.c_str(), X_OK) != 0) throw FileSystemError::FromErrno(errno);
  Enter(path);
}

void DirectoryListing::Enter(std::string resolved) {
  directory_ = std::move(resolved);
  Read(true);
}

}  // namespace tlm
