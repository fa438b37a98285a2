// The preview of a rename plan, kept up to date as title lines change: an edit predicts again
// only the entries that the changed lines reach through the names they share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/HashSlots.h"
#include "core/Outcome.h"
#include "core/RenameCheck.h"
#include "core/RenamePlan.h"

namespace tlm {

class LivePreview {
 public:
  struct Options {
    std::int32_t TrimLeft = 0;
    std::int32_t TrimRight = 0;
    bool Numbering = false;
    bool TagsOn = false;
    std::int32_t NumberWidth = kDefaultNumberWidth;
  };

  // Builds everything afresh; the listed names are copied. The directory's entry names, which
  // hold the listed ones, are read at every edit, not copied: they must stay as they are until
  // the next Rebuild or Reconfigure.
  void Rebuild(const std::vector<std::string>& listing, std::span<const std::string_view> titles,
               const Options& options, const DirectoryState& directory) {
    Rebuild(&listing, titles, options, directory);
  }
  // The same with the listed names kept when none are given.
  void Rebuild(const std::vector<std::string>* listing, std::span<const std::string_view> titles,
               const Options& options, const DirectoryState& directory);

  // The same title lines under new options, a new listing (none: the same) or a new state of
  // the directory: every entry is made and predicted again.
  void Reconfigure(const std::vector<std::string>* listing, const Options& options,
                   const DirectoryState& directory);

  // Lines [first, first + removed) of the titles give way to `added`. Returns the preview rows
  // whose text or status changed, ascending; valid until the next call.
  const std::vector<std::size_t>& ReplaceTitleLines(std::size_t first, std::size_t removed,
                                                    std::span<const std::string_view> added);

  // One row per listed file: the entries' new names, then the files without a title.
  std::size_t Rows() const { return fileName_.size(); }
  std::size_t TitleCount() const { return titleLines_.size(); }
  std::size_t EntryCount() const { return newName_.size(); }
  std::string_view TitleLine(std::size_t line) const { return TitleLineOf(line); }
  std::string_view Line(std::size_t row) const;
  Outcome Status(std::size_t row) const;
  std::int32_t WillFail() const { return willFail_; }

  std::string_view OldName(std::size_t entry) const { return NameOf(fileName_[entry]); }
  std::string_view NewName(std::size_t entry) const { return NameOf(newName_[entry]); }
  // The new name without number prefix and extension.
  std::string_view NewBase(std::size_t entry) const;

  const DirectoryState& Directory() const { return directory_; }
  // The plan the preview shows, as the run takes it.
  RenamePlan Plan() const;

 private:
  struct Span {
    std::uint32_t Offset = 0;
    std::uint32_t Length = 0;
  };
  static constexpr std::uint32_t kNone = UINT32_MAX;

  std::string_view NameOf(std::uint32_t id) const {
    return std::string_view(namesArena_).substr(names_[id].Offset, names_[id].Length);
  }
  std::string_view TitleLineOf(std::size_t line) const {
    return std::string_view(titlesArena_)
        .substr(titleLines_[line].Offset, titleLines_[line].Length);
  }
  Span AppendTitleLine(std::string_view line);
  // The id of a name, added when new; `listed` for a name of the listing.
  std::uint32_t Intern(std::string_view name, std::size_t hash, bool listed);
  // The entry's new name from its title line, interned.
  std::uint32_t MakeNewName(std::size_t entry);
  void LinkTaker(std::size_t entry);
  void UnlinkTaker(std::size_t entry);
  // Names and index afresh from the title lines and the listing (none: the listed names kept);
  // predicts every entry when asked, else the statuses stay.
  void Reindex(const std::vector<std::string>* listing, bool predict);
  // Every entry linked to the seed names, in run order.
  void CollectLinked(std::vector<std::uint32_t>& seedNames, std::vector<std::uint32_t>& entries);
  // Adds the entries linked to the seed names that no walk since the last mark has reached.
  void Link(std::vector<std::uint32_t>& seedNames, std::vector<std::uint32_t>& entries);
  void NextMark();
  // Every entry, a batch of whole groups of linked entries at a time.
  void PredictAll();
  static constexpr std::size_t kBatch = 1024;
  // Predicts the given entries (ascending, closed under shared names) and records their status.
  void Predict(const std::vector<std::uint32_t>& entries);
  // Drops the bytes of names and title lines that nothing refers to any more.
  void CompactWhenWasteful();

  Options options_;
  DirectoryState directory_;

  // The title lines, back to back in one buffer.
  std::string titlesArena_;
  std::vector<Span> titleLines_;
  std::size_t liveTitleBytes_ = 0;

  // Every name of the listing and of the entries, once, with an id: an open-addressing table
  // over one buffer of bytes. Per name, the first entry that takes it and the first file that
  // frees it; the lists go on through the entries and files.
  std::string namesArena_;
  std::vector<Span> names_;
  std::vector<std::size_t> nameHashes_;
  std::vector<std::uint8_t> inDirectory_;  // per name: in the directory before the run
  HashSlots slots_;
  std::vector<std::uint32_t> firstTaker_;
  std::vector<std::uint32_t> firstFreer_;

  std::vector<std::uint32_t> fileName_;   // per listed file
  std::vector<std::uint32_t> nextFreer_;  // per listed file
  std::vector<std::uint32_t> newName_;    // per entry
  std::vector<std::uint8_t> prefix_;      // per entry: bytes of the number prefix
  std::vector<std::uint32_t> nextTaker_, prevTaker_;
  std::vector<Outcome> status_;
  std::int32_t willFail_ = 0;

  // Reused between edits.
  std::string nameScratch_;
  std::vector<std::size_t> hashes_;
  std::vector<std::uint32_t> entryMark_, nameMark_;
  std::uint32_t mark_ = 0;
  std::vector<std::uint32_t> seedNames_, linked_, previousNames_;
  std::vector<RunNames> runNames_;
  std::vector<std::size_t> changedRows_;
};

}  // namespace tlm
