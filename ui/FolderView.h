// The window's folder: the listing the file list shows, read once the window shows, and the
// file selected in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DirectoryListing.h"

namespace tlm {

class FolderView {
 public:
  // An absolute folder, listed with the mask "*.*" once shown.
  explicit FolderView(std::string directory);

  // The first read; before it mask and folder changes are only recorded.
  void Show();
  bool Shown() const { return shown_; }

  // The listing; the object stays the same for the view's life.
  const DirectoryListing& Listing() const { return listing_; }
  const std::string& Directory() const { return listing_.Directory(); }
  const std::string& Mask() const { return listing_.Mask(); }
  const std::vector<std::string>& Names() const { return listing_.Names(); }
  std::size_t Count() const { return listing_.Count(); }
  std::size_t FileCount() const { return listing_.Current().FileCount(); }
  std::string_view NameView(std::size_t index) const { return listing_.NameView(index); }
  const NameTable& EntryNames() const { return listing_.EntryNames(); }
  std::uint64_t ReadCount() const { return listing_.ReadCount(); }
  // Counts the changes of the names and of the selection: each read, each mask change that
  // lists other names and each selection (also one that finds no such name).
  std::uint64_t Changes() const { return changes_; }

  // As the listing's; a read clears the selection. Relative paths are taken from Directory().
  void SetMask(const std::string& mask);
  void ChangeDirectory(const std::string& path);
  void Refresh();

  void SelectName(const std::string& name);
  // Selection by the user (a click or the arrow keys); none clears it.
  void Select(std::optional<std::size_t> index);
  std::optional<std::size_t> Selected() const { return selected_; }
  std::string SelectedName() const;
  std::string SelectedPath() const;

 private:
  // Runs a listing change; a new read (also a failed one) clears the selection.
  template <typename Change>
  void Reading(Change change);

  DirectoryListing listing_;
  bool shown_ = false;
  std::optional<std::size_t> selected_;
  std::uint64_t changes_ = 0;
};

}  // namespace tlm
