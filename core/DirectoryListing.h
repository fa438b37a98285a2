// The sorted list of the files of one directory that match the mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/NameTable.h"
#include "platform/FileSystem.h"

namespace tlm {

// The mask the window and tlm start with.
inline constexpr char kDefaultMask[] = "*.mp3";

// The absolute folder a path leads to, taken from base when relative; throws FileSystemError.
std::string ResolveDirectoryOrThrow(const std::string& base, const std::string& path);

class DirectoryListing {
 public:
  // Starts on the process's current directory (or on the given absolute folder) with the mask
  // "*.*", empty and unread.
  DirectoryListing();
  explicit DirectoryListing(std::string directory);

  // Notifications for the window: the busy pointer (true on, false off; always paired) and a
  // change of the selection.
  std::function<void(bool busy)> OnBusyChanged;
  std::function<void()> OnSelectionChanged;

  // The first read; before it mask and directory changes are only recorded.
  void CreateView();
  bool ViewCreated() const { return viewCreated_; }

  const std::string& Directory() const { return directory_; }
  const std::string& Mask() const { return mask_; }
  // The listed names as strings. The vector stays the same object across reads.
  const std::vector<std::string>& Names() const;
  std::size_t Count() const { return listed_.size(); }
  const std::string& Name(std::size_t index) const { return Names()[index]; }
  // A listed name without making the strings of Names().
  std::string_view NameView(std::size_t index) const {
    return std::string_view(nameBytes_).substr(listed_[index].Offset, listed_[index].Length);
  }
  std::optional<std::size_t> Selected() const { return selected_; }
  // How many times the listed names were made anew: each read (a failed read that emptied them
  // counts too), and each mask change that lists other names.
  std::uint64_t ReadCount() const { return readCount_; }

  // Every entry name the last read saw in the directory, listed or not (hidden files,
  // folders, other masks). Built on first use after each read.
  const NameTable& EntryNames() const;
  // A caller that only walks the listed names through NameView() turns this on: reads then
  // keep neither the other entry names (EntryNames() holds the listed names alone) nor the
  // strings of Names(), which are made on first use instead of at each read.
  void SetLean(bool lean) { lean_ = lean; }
  // A caller that walks the subfolders turns this on: reads then also keep the names of the
  // folder's subdirectories (not links to one) that are not hidden, in the folder's own order.
  void SetKeepSubfolders(bool keep) { keepSubfolders_ = keep; }
  const std::vector<std::string>& Subfolders() const { return subfolders_; }

  // Every operation that may fail throws FileSystemError and leaves the listing as it was
  // before the failing step. Relative paths are taken from Directory().
  // A mask change lists the names of the last read again while the folder is provably unchanged
  // since (see FolderState); otherwise it reads the folder.
  void SetMask(const std::string& mask);
  void ChangeDirectory(const std::string& path);
  // The same for a folder known to be absolute and free of links, "." and ".." (a subfolder
  // that a read of such a folder found): the path is not resolved again.
  void EnterResolvedDirectory(const std::string& path);
  void Refresh();

  void SelectName(const std::string& name);
  // Selection by the user (a click or the arrow keys); none clears it.
  void Select(std::optional<std::size_t> index);
  std::string SelectedName() const;
  std::string SelectedPath() const;

 private:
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
  // The folder's identity and times. Equal states of a folder whose modification time lay well
  // in the past when it was read mean no entry has been added, removed or renamed since.
  struct FolderState {
    std::uint64_t Device, Inode;
    std::int64_t ModifiedSeconds, ModifiedNanoseconds, ChangedSeconds, ChangedNanoseconds;
    bool operator==(const FolderState&) const = default;
    template <typename Stat>
    static FolderState Of(const Stat& folder);  // from the folder's struct stat
  };

  // Reads the folder; entered = its path was just resolved, so it is not checked again.
  void Read(bool entered = false);
  // Makes the resolved folder the listing's and reads it.
  void Enter(std::string resolved);
  // Lists the candidates of the last read that match the mask, when the folder is unchanged
  // since; false when the folder must be read instead.
  bool ListAgainWhileUnchanged();
  // Orders matching names by their sort keys (the listing's order), repeating names listed
  // more than once; 0 or an errno.
  static int SortListed(std::string_view nameBytes, std::vector<ListedName>& entries,
                        std::size_t listed);
  void NotifySelection();

  std::string directory_;
  std::string mask_ = "*.*";
  // The names the last read kept, back to back, each followed by a NUL: every entry name, or
  // only the listed ones when entry names are not kept.
  std::string nameBytes_;
  std::vector<ListedName> listed_;  // in listing order
  // The regular files of the last read that are not hidden, which a mask may list; kept while
  // entry names are (not in lean mode).
  std::vector<NameSpan> candidates_;
  // The folder as the last read found it, kept only when a later equal state proves it unchanged.
  std::optional<FolderState> settledState_;
  mutable std::vector<std::string> names_;
  mutable bool namesBuilt_ = false;
  std::optional<std::size_t> selected_;
  bool viewCreated_ = false;
  // The folder was resolved by ChangeDirectory before the first read, which need not check it.
  bool resolvedBeforeView_ = false;
  bool lean_ = false;
  bool keepSubfolders_ = false;
  std::vector<std::string> subfolders_;
  std::uint64_t readCount_ = 0;
  mutable NameTable entryNames_;
  mutable bool entryNamesBuilt_ = false;
};

}  // namespace tlm
