// The directory box's text: what the user types there, taken apart and applied to the listing.
#pragma once

#include <string>

#include "ui/FolderView.h"

namespace tlm {

// What a path text splits into before it is applied to the listing.
struct SplitPath {
  std::string DirectoryPart;  // as written in the text
  std::string FilePart;       // a file name, a mask, or empty
  std::string Directory;      // the folder the directory part leads to, absolute
};

// Splits a path text into directory part and file part; a last component that names a
// directory is taken into the directory part. Relative texts are taken from base, an absolute
// folder. Throws FileSystemError when a directory cannot be entered.
SplitPath SplitPathText(const std::string& text, const std::string& base);

// The long-name form of a directory box text: each component that exists stays as typed, a
// component that does not exist becomes empty, so a half-typed last part leaves the text ending
// in "/" after its parent. The part before the first "/" stays unchanged. Relative texts are
// taken from base.
std::string LongNameForm(const std::string& text, const std::string& base);

// Applies a path text to the listing: a folder lists it, a mask ("*", "?") lists its files, a
// file is selected (listed alone by its own name when the mask hides it). Relative texts are
// taken from the listed folder; the selected file's own path changes nothing. Throws
// FileSystemError and leaves the listing as it was before the failing step.
void ApplyPath(FolderView& listing, const std::string& text);

}  // namespace tlm
