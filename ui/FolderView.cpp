// The window's folder and its selection.
#include "ui/FolderView.h"

#include "platform/FileSystem.h"

namespace tlm {

// The directory string is handed to the listing as is. Nothing is read until Show, so the listing
// starts out empty.
FolderView::FolderView(std::string directory) : listing_(std::move(directory)) {}

template <typename Change>
void FolderView::Reading(Change change) {
  // The read count is taken before the change. Only a change that advanced it, meaning one that
  // started a new read, clears the selection and counts as a change.
  const std::uint64_t reads = listing_.ReadCount();
  const auto cleared = [&] {
    if (listing_.ReadCount() == reads) return;
    selected_.reset();
    ++changes_;
  };
  try {
    change();
  } catch (...) {
    cleared();
    throw;
  }
  cleared();
}

void FolderView::Show() {
  shown_ = true;
  Reading([&] { listing_.Refresh(); });
}

void FolderView::SetMask(const std::string& mask) {
  if (!shown_) {
    // Before Show the listing is only rebuilt, unread. The change count stays as it is.
    listing_ = DirectoryListing(listing_.Directory(), mask);
    return;
  }
  Reading([&] { listing_.SetMask(mask); });
}

void FolderView::ChangeDirectory(const std::string& path) {
  if (path == Directory()) return;
  if (!shown_) {
    listing_ = DirectoryListing(ResolveDirectoryOrThrow(Directory(), path), Mask());
    return;
  }
  Reading([&] { listing_.ChangeDirectory(AbsolutePath(Directory(), path)); });
}

void FolderView::Refresh() {
  if (shown_) Reading([&] { listing_.Refresh(); });
}

void FolderView::SelectName(const std::string& name) {
  if (selected_ && NameView(*selected_) == name) return;
  selected_.reset();
  const std::size_t n = Count();
  for (std::size_t step = 1; step <= n; ++step) {
    // The search starts at index 1 and tries 0 last. With n = 3 the order is 1, 2, 0, so for the
    // names a, b, a the index 2 is chosen. With n = 0 the loop never runs, so there is no modulo
    // by zero.
    const std::size_t i = step % n;
    if (NameView(i) == name) {
      selected_ = i;
      break;
    }
  }
  ++changes_;
}

void FolderView::Select(std::optional<std::size_t> index) {
  // An index past the end is treated as no selection.
  if (index && *index >= Count()) index.reset();
  if (index == selected_) return;
  selected_ = index;
  ++changes_;
}

std::string FolderView::SelectedName() const {
  return selected_ ? std::string(NameView(*selected_)) : std::string();
}

std::string FolderView::SelectedPath() const {
  const std::string name = SelectedName();
  // An empty name means nothing is selected, so the result is empty rather than the bare
  // directory.
  return name.empty() ? name : JoinPath(Directory(), name);
}

}  // namespace tlm
