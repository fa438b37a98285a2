// Fixtures of the preview tests: a folder whose names collide, and random edits of title lines
// as the titles box makes them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/NameTable.h"
#include "core/RenameCheck.h"

namespace tlm::test {

// A folder whose titles collide: titles that name listed files (chains and swaps), other
// entries of the folder, each other, hidden and empty names, names with "/".
class CollidingFolder {
 public:
  explicit CollidingFolder(std::size_t files) {
    for (std::size_t i = 0; i < files; ++i)
      listing_.push_back("t" + std::to_string(i % 7) + ".mp3");
    // Sorted as a listing would be, one name listed twice (two mask parts match it).
    std::sort(listing_.begin(), listing_.end());
    listing_.erase(std::unique(listing_.begin(), listing_.end()), listing_.end());
    if (!listing_.empty()) listing_.push_back(listing_.back());
    others_ = {"cover.jpg", "x.mp3.part", ".hidden.mp3", "t9.mp3", "Folder"};
    for (const std::string& name : listing_) entryNames_.Set(name, 1);
    for (const std::string& name : others_) entryNames_.Set(name, 1);
  }

  const std::vector<std::string>& Listing() const { return listing_; }
  DirectoryState State(bool writable = true) const {
    DirectoryState state;
    state.EntryNames = &entryNames_;
    state.Writable = writable;
    state.MaxNameLength = 12;
    return state;
  }

 private:
  std::vector<std::string> listing_;
  std::vector<std::string> others_;
  NameTable entryNames_;
};

inline std::vector<std::string_view> Views(const std::vector<std::string>& lines) {
  return std::vector<std::string_view>(lines.begin(), lines.end());
}

// Random edits as the titles box makes them: typing and deleting in a line, a new line, lines
// deleted, lines pasted, and undo of an earlier edit.
class Editor {
 public:
  explicit Editor(unsigned seed) : random_(seed) {}

  struct Edit {
    std::size_t First = 0, Removed = 0;
    std::vector<std::string> Added;
  };

  Edit Next(std::vector<std::string>& lines) {
    history_.push_back(lines);
    Edit edit;
    const std::size_t count = lines.size();
    edit.First = Pick(count + 1);
    switch (Pick(6)) {
      case 0:  // a character typed
        if (edit.First < count) {
          std::string line = lines[edit.First];
          line.insert(Pick(line.size() + 1), 1, "tx9. /"[Pick(6)]);
          edit = {edit.First, 1, {line}};
        }
        break;
      case 1:  // a character deleted
        if (edit.First < count && !lines[edit.First].empty()) {
          std::string line = lines[edit.First];
          line.erase(Pick(line.size()), 1);
          edit = {edit.First, 1, {line}};
        }
        break;
      case 2:  // a new line: the line splits at the caret
        if (edit.First < count) {
          const std::string& line = lines[edit.First];
          const std::size_t at = Pick(line.size() + 1);
          edit = {edit.First, 1, {line.substr(0, at), line.substr(at)}};
        } else {
          edit.Added = {""};
        }
        break;
      case 3:  // lines deleted, or joined
        edit.Removed = std::min(count - edit.First, Pick(4));
        if (edit.Removed > 1 && Pick(2) == 0)
          edit.Added = {lines[edit.First] + lines[edit.First + edit.Removed - 1]};
        break;
      case 4:  // lines pasted
        for (std::size_t n = Pick(5) + 1; n > 0; --n) edit.Added.push_back(Title());
        edit.Removed = std::min(count - edit.First, Pick(2));
        break;
      default:  // undo of the last few edits
        if (history_.size() > 1) {
          history_.pop_back();
          const std::size_t back = std::min(history_.size(), Pick(3) + 1);
          const std::vector<std::string> earlier = history_[history_.size() - back];
          history_.resize(history_.size() - back);
          return Difference(lines, earlier);
        }
        break;
    }
    return edit;
  }

  static void Apply(const Edit& edit, std::vector<std::string>& lines) {
    const auto at = lines.begin() + static_cast<std::ptrdiff_t>(edit.First);
    lines.erase(at, at + static_cast<std::ptrdiff_t>(edit.Removed));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(edit.First), edit.Added.begin(),
                 edit.Added.end());
  }

  std::string Title() {
    static const char* const kTitles[] = {"t0", "t1", "t2",  "t9",  "cover",           "",
                                          " ",  ".x", "a/b", "t0 ", "long title here", "t3",
                                          "t4"};
    return kTitles[Pick(std::size(kTitles))];
  }

 private:
  // The one replaced range that turns `from` into `to`, as the box reports an undo.
  static Edit Difference(const std::vector<std::string>& from, const std::vector<std::string>& to) {
    std::size_t head = 0;
    while (head < from.size() && head < to.size() && from[head] == to[head]) ++head;
    std::size_t tail = 0;
    while (tail < from.size() - head && tail < to.size() - head &&
           from[from.size() - 1 - tail] == to[to.size() - 1 - tail])
      ++tail;
    return {head, from.size() - head - tail,
            std::vector<std::string>(to.begin() + static_cast<std::ptrdiff_t>(head),
                                     to.end() - static_cast<std::ptrdiff_t>(tail))};
  }

  std::size_t Pick(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  std::mt19937 random_;
  std::vector<std::vector<std::string>> history_;
};

}  // namespace tlm::test
