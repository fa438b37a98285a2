// The sorted list of the files of one folder that match a mask: a read's value, and the cache
// that keeps the last one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/NameTable.h"
#include "platform/FileSystem.h"

namespace tlm {

// The mask the window and tlm start with.
inline constexpr char kDefaultMask[] = "*.mp3";
// Every audio format Tallowmere tags: MPEG audio and the formats with a tag of their own.
inline constexpr char kAllAudioMask[] = "*.mp3;*.flac;*.ogg;*.opus;*.m4a;*.wav;*.aiff";

// The absolute folder a path leads to, taken from base when relative; throws FileSystemError.
std::string ResolveDirectoryOrThrow(const std::string& base, const std::string& path);

struct ListingOptions {
  // Off for a caller that only walks the listed names through NameView(): the read then keeps
  // neither the other entry names (EntryNames() holds the listed names alone) nor the strings
  // of Names(), which are made on first use instead.
  bool KeepEntryNames = true;
  // Also keep the names of the folder's subdirectories (not links to one) that are not hidden,
  // in the folder's own order.
  bool KeepSubfolders = false;
};

// What one read of a folder found. Never changes once read; copies share the names.
class FolderListing {
 public:
  // The folder's identity and times. Equal states of a folder whose modification time lay well
  // in the past when it was read mean no entry has been added, removed or renamed since.
  struct FolderState {
    std::uint64_t Device, Inode;
    std::int64_t ModifiedSeconds, ModifiedNanoseconds, ChangedSeconds, ChangedNanoseconds;
    bool operator==(const FolderState&) const = default;
  };

  FolderListing() = default;  // lists nothing

  const std::string& Directory() const { return directory_; }
  const std::string& Mask() const { return mask_; }
  // The listed names as strings, in the listing's order.
  const std::vector<std::string>& Names() const;
  std::size_t Count() const { return listed_.size(); }
  const std::string& Name(std::size_t index) const { return Names()[index]; }
  // A listed name without making the strings of Names().
  std::string_view NameView(std::size_t index) const {
    return std::string_view(*bytes_).substr(listed_[index].Offset, listed_[index].Length);
  }
  // Every entry name the read saw in the folder, listed or not (hidden files, folders, other
  // masks), unless entry names were not kept. Built on first use.
  const NameTable& EntryNames() const;
  const std::vector<std::string>& Subfolders() const { return subfolders_; }
  // How many regular files that are not hidden the folder holds, listed or not.
  std::size_t FileCount() const { return fileCount_; }
  // The read's stamp: the folder's state when it proves the folder unchanged since, else none.
  const std::optional<FolderState>& Settled() const { return settled_; }

 private:
  friend class DirectoryListing;
  friend FolderListing ReadFolder(const std::string&, const std::string&, const ListingOptions&);

  // Where a listed name lies in the kept names; while a read sorts them, also how often the
  // name is listed and where its sort key lies.
  struct ListedName {
    std::uint32_t Offset;
    std::uint32_t Length;
    std::uint32_t Copies;
    std::uint32_t KeyBegin;
    std::uint32_t KeyLength;
  };
  struct NameSpan {
    std::uint32_t Offset;
    std::uint32_t Length;
  };

  std::string directory_;
  std::string mask_;
  // The names the read kept, back to back, each followed by a NUL: every entry name, or only
  // the listed ones when entry names are not kept.
  std::shared_ptr<const std::string> bytes_ = std::make_shared<const std::string>();
  std::vector<ListedName> listed_;  // in listing order
  // The regular files of the read that are not hidden, which another mask may list; kept with
  // a settled state only.
  std::vector<NameSpan> candidates_;
  std::optional<FolderState> settled_;
  std::vector<std::string> subfolders_;
  std::size_t fileCount_ = 0;
  bool keepEntryNames_ = true;
  mutable std::vector<std::string> names_;
  mutable bool namesBuilt_ = false;
  mutable NameTable entryNames_;
  mutable bool entryNamesBuilt_ = false;
};

// Reads an absolute folder free of links, "." and ".." and lists the regular files that are
// not hidden and match the mask ("*.mp3;*.ogg": a name is listed once for each part it
// matches). Throws FileSystemError.
FolderListing ReadFolder(const std::string& directory, const std::string& mask,
                         const ListingOptions& options = {});

// The last listing of a folder, kept so that a mask change while the folder is provably
// unchanged lists its names again without reading it.
class DirectoryListing {
 public:
  // Unread until the first Refresh(); the folder is absolute.
  explicit DirectoryListing(std::string directory, std::string mask = "*.*",
                            ListingOptions options = {});

  const FolderListing& Current() const { return current_; }
  const std::string& Directory() const { return directory_; }
  const std::string& Mask() const { return mask_; }
  const std::vector<std::string>& Names() const { return current_.Names(); }
  std::size_t Count() const { return current_.Count(); }
  const std::string& Name(std::size_t index) const { return current_.Name(index); }
  std::string_view NameView(std::size_t index) const { return current_.NameView(index); }
  const NameTable& EntryNames() const { return current_.EntryNames(); }
  const std::vector<std::string>& Subfolders() const { return current_.Subfolders(); }
  // How many times the listed names were made anew: each read (a failed read that emptied them
  // counts too), and each mask change that lists other names.
  std::uint64_t ReadCount() const { return readCount_; }

  // Every operation that may fail throws FileSystemError and leaves the listing as it was
  // before the failing step.
  // A mask change lists the names of the last read again while the folder is provably unchanged
  // since; otherwise it reads the folder. The same mask reads nothing.
  void SetMask(const std::string& mask);
  // Reads an absolute folder; the folder listed already reads nothing.
  void ChangeDirectory(const std::string& path);
  // The same for a folder known to be absolute and free of links, "." and ".." (a subfolder
  // that a read of such a folder found): the path is not resolved again.
  void EnterResolvedDirectory(const std::string& path);
  void Refresh();

 private:
  // Reads the folder; entered = its path was just resolved, so it is not checked again.
  void Read(bool entered = false);
  void Enter(std::string resolved);
  // Lists the candidates of the last read that match the mask, when the folder is unchanged
  // since; false when the folder must be read instead.
  bool ListAgainWhileUnchanged();

  std::string directory_;
  std::string mask_;
  ListingOptions options_;
  FolderListing current_;
  std::uint64_t readCount_ = 0;
};

}  // namespace tlm
