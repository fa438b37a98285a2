// The preview kept up to date line by line.
#include "core/LivePreview.h"

#include <algorithm>

#include "core/NameTable.h"

namespace tlm {

LivePreview::Span LivePreview::AppendTitleLine(std::string_view line) {
  const Span span{static_cast<std::uint32_t>(titlesArena_.size()),
                  static_cast<std::uint32_t>(line.size())};
  titlesArena_.append(line);
  liveTitleBytes_ += line.size();
  return span;
}

std::uint32_t LivePreview::Intern(std::string_view name, std::size_t hash, bool listed) {
  const auto [id, added] = slots_.FindOrAdd(
      hash, [&](std::uint32_t n) { return NameOf(n) == name; },
      static_cast<std::uint32_t>(names_.size()),
      [this](std::uint32_t n) { return nameHashes_[n]; });
  if (!added) {
    if (listed) inDirectory_[id] = directory_.EntryNames != nullptr;
    return id;
  }
  names_.push_back(
      {static_cast<std::uint32_t>(namesArena_.size()), static_cast<std::uint32_t>(name.size())});
  namesArena_.append(name);
  nameHashes_.push_back(hash);
  // A listed name is one the listing saw in the directory.
  inDirectory_.push_back(directory_.EntryNames &&
                         (listed || directory_.EntryNames->Find(name, hash) != nullptr));
  firstTaker_.push_back(kNone);
  firstFreer_.push_back(kNone);
  return id;
}

std::uint32_t LivePreview::MakeNewName(std::size_t entry) {
  nameScratch_.clear();
  const std::string_view base =
      TitleBase(TitleLineOf(entry), options_.TrimLeft, options_.TrimRight);
  prefix_[entry] = static_cast<std::uint8_t>(
      AppendNewName(nameScratch_, entry, base, OldName(entry), options_.Numbering,
                    NumberDigits(options_.NumberWidth, fileName_.size())));
  return Intern(nameScratch_, NameTable::Hash(nameScratch_), false);
}

// Pushes the entry onto the front of the doubly linked list of entries whose new name is
// newName_[entry]; newName_[entry] must already be set.
void LivePreview::LinkTaker(std::size_t entry) {
  const std::uint32_t id = newName_[entry];
  const std::uint32_t next = firstTaker_[id];
  prevTaker_[entry] = kNone;
  nextTaker_[entry] = next;
  if (next != kNone) prevTaker_[next] = static_cast<std::uint32_t>(entry);
  firstTaker_[id] = static_cast<std::uint32_t>(entry);
}

// Finds the list head through newName_[entry], so it must run before that id is replaced.
void LivePreview::UnlinkTaker(std::size_t entry) {
  const std::uint32_t prev = prevTaker_[entry], next = nextTaker_[entry];
  if (prev != kNone)
    nextTaker_[prev] = next;
  else
    firstTaker_[newName_[entry]] = next;
  if (next != kNone) prevTaker_[next] = prev;
}

// The title arena starts empty, so its bytes are exactly the live ones.
void LivePreview::Rebuild(const std::vector<std::string>* listing,
                          std::span<const std::string_view> titles, const Options& options,
                          const DirectoryState& directory) {
  options_ = options;
  directory_ = directory;
  titlesArena_.clear();
  liveTitleBytes_ = 0;
  titleLines_.clear();
  titleLines_.reserve(titles.size());
  for (const std::string_view line : titles) titleLines_.push_back(AppendTitleLine(line));
  Reindex(listing, true);
}

void LivePreview::Reconfigure(const std::vector<std::string>* listing, const Options& options,
                              const DirectoryState& directory) {
  options_ = options;
  directory_ = directory;
  Reindex(listing, true);
}

// Without a listing, the old name buffer, spans and file ids are moved or copied before the clears
// below, so the listed names can still be read while the buffer is rebuilt.
void LivePreview::Reindex(const std::vector<std::string>* listing, bool predict) {
  // Without a new listing, the names are taken again from the old buffer.
  std::string oldNames;
  if (!listing) oldNames.swap(namesArena_);
  const std::vector<Span> oldSpans = listing ? std::vector<Span>() : names_;
  const std::vector<std::uint32_t> oldFileNames =
      listing ? std::vector<std::uint32_t>() : fileName_;
  const auto listed = [&](std::size_t file) {
    if (listing) return std::string_view((*listing)[file]);
    const Span span = oldSpans[oldFileNames[file]];
    return std::string_view(oldNames).substr(span.Offset, span.Length);
  };
  const std::size_t files = listing ? listing->size() : fileName_.size();
  // Title line i pairs with file i: 10 files and 12 lines give 10 entries, and the last 2 lines
  // pair with no file.
  const std::size_t entries = std::min(files, titleLines_.size());
  namesArena_.clear();
  names_.clear();
  nameHashes_.clear();
  inDirectory_.clear();
  firstTaker_.clear();
  firstFreer_.clear();
  // Room for files + entries ids, the most distinct names there can be.
  slots_.Reset(files + entries);

  // The slots are far apart in memory: each is fetched a few names ahead of its use.
  constexpr std::size_t kAhead = 16;
  const auto prefetch = [this](std::size_t hash) { slots_.Prefetch(hash); };
  fileName_.resize(files);
  nextFreer_.resize(files);
  hashes_.resize(files);
  // All hashes come first so that the loop below can prefetch the slot kAhead files ahead.
  for (std::size_t file = 0; file < files; ++file) hashes_[file] = NameTable::Hash(listed(file));
  for (std::size_t file = 0; file < files; ++file) {
    if (file + kAhead < files) prefetch(hashes_[file + kAhead]);
    const std::uint32_t id = Intern(listed(file), hashes_[file], true);
    fileName_[file] = id;
    // Files go on the front of their name's freer list, so a list runs from the highest file index
    // down; duplicate listed names share one id and one list.
    nextFreer_[file] = firstFreer_[id];
    firstFreer_[id] = static_cast<std::uint32_t>(file);
  }
  newName_.resize(entries);
  prefix_.resize(entries);
  nextTaker_.resize(entries);
  prevTaker_.resize(entries);
  // The new names a block at a time: made and hashed, then interned.
  std::vector<std::size_t> ends;
  // Blocks of 64 entries: every name of the block is built into nameScratch_, hashed and its slot
  // prefetched, and only then interned; ends holds where each name stops.
  for (std::size_t block = 0; block < entries; block += kAhead * 4) {
    const std::size_t blockEnd = std::min(entries, block + kAhead * 4);
    nameScratch_.clear();
    ends.clear();
    // The file hashes are no longer needed, so the buffer is reused for the block's name hashes.
    hashes_.clear();
    for (std::size_t entry = block; entry < blockEnd; ++entry) {
      const std::size_t start = nameScratch_.size();
      const std::string_view base =
          TitleBase(TitleLineOf(entry), options_.TrimLeft, options_.TrimRight);
      prefix_[entry] = static_cast<std::uint8_t>(
          AppendNewName(nameScratch_, entry, base, OldName(entry), options_.Numbering,
                        NumberDigits(options_.NumberWidth, fileName_.size())));
      ends.push_back(nameScratch_.size());
      hashes_.push_back(NameTable::Hash(std::string_view(nameScratch_).substr(start)));
      prefetch(hashes_.back());
    }
    std::size_t start = 0;
    for (std::size_t entry = block; entry < blockEnd; ++entry) {
      const std::size_t k = entry - block;
      newName_[entry] =
          Intern(std::string_view(nameScratch_).substr(start, ends[k] - start), hashes_[k], false);
      start = ends[k];
      LinkTaker(entry);
    }
  }
  entryMark_.assign(entries, 0);
  nameMark_.assign(names_.size(), 0);
  mark_ = 0;
  // A call without prediction keeps status_, willFail_ and changedRows_ as they were; row numbers
  // do not change.
  if (!predict) return;
  PredictAll();
  changedRows_.clear();
}

const std::vector<std::size_t>& LivePreview::ReplaceTitleLines(
    std::size_t first, std::size_t removed, std::span<const std::string_view> added) {
  changedRows_.clear();
  const std::size_t lines = titleLines_.size();
  // Out-of-range arguments are clamped: with 5 lines, first 7 and removed 2 become first 5 and
  // removed 0.
  first = std::min(first, lines);
  removed = std::min(removed, lines - first);
  // The removed lines' bytes stay in the arena but are no longer counted as live.
  for (std::size_t line = first; line < first + removed; ++line)
    liveTitleBytes_ -= titleLines_[line].Length;
  // An equal count keeps every later line in place; otherwise the spans after `first` shift.
  if (added.size() == removed) {
    for (std::size_t k = 0; k < added.size(); ++k)
      titleLines_[first + k] = AppendTitleLine(added[k]);
  } else {
    const auto at = titleLines_.begin() + static_cast<std::ptrdiff_t>(first);
    titleLines_.erase(at, at + static_cast<std::ptrdiff_t>(removed));
    std::vector<Span> spans;
    spans.reserve(added.size());
    for (const std::string_view line : added) spans.push_back(AppendTitleLine(line));
    titleLines_.insert(titleLines_.begin() + static_cast<std::ptrdiff_t>(first), spans.begin(),
                       spans.end());
  }

  // The entries whose title changed: the replaced lines, or every later one when lines moved.
  const std::size_t oldEntries = newName_.size();
  const std::size_t newEntries = std::min(Rows(), titleLines_.size());
  const std::size_t from = first;
  // With an equal count, only the replaced entries change. Otherwise every later entry's title has
  // moved: with 100 files and 50 lines, inserting one line at 10 gives from 10 and to max(50, 51)
  // = 51.
  const std::size_t to = added.size() == removed ? std::min(first + removed, newEntries)
                                                 : std::max(oldEntries, newEntries);
  seedNames_.clear();
  previousNames_.clear();
  // Each old name is kept for comparison and as a seed, and is unlinked while newName_ still holds
  // it.
  for (std::size_t entry = from; entry < std::min(to, oldEntries); ++entry) {
    previousNames_.push_back(newName_[entry]);
    seedNames_.push_back(newName_[entry]);
    UnlinkTaker(entry);
  }
  // Entries lost when the entry count shrinks take their failures out of willFail_.
  for (std::size_t entry = newEntries; entry < oldEntries; ++entry)
    if (IsFailure(status_[entry])) --willFail_;
  newName_.resize(newEntries);
  prefix_.resize(newEntries);
  nextTaker_.resize(newEntries);
  prevTaker_.resize(newEntries);
  status_.resize(newEntries, Outcome::NoTitle);
  entryMark_.resize(newEntries, 0);
  // New entries start as NoTitle and get a name only here.
  for (std::size_t entry = from; entry < std::min(to, newEntries); ++entry) {
    newName_[entry] = MakeNewName(entry);
    LinkTaker(entry);
    seedNames_.push_back(newName_[entry]);
  }
  for (std::size_t entry = from; entry < to; ++entry) {
    // A row changed when it became or stopped being an entry, or when its name id differs; the
    // short circuit reads previousNames_ only for entries that existed before.
    seedNames_.push_back(fileName_[entry]);
    const bool wasEntry = entry < oldEntries, isEntry = entry < newEntries;
    if (wasEntry != isEntry || (isEntry && previousNames_[entry - from] != newName_[entry]))
      changedRows_.push_back(entry);
  }

  // More than kBatch moved entries: everything is predicted again and every row is reported.
  if (to - std::min(from, to) > kBatch) {
    // Lines moved under many entries: every row may change.
    PredictAll();
    changedRows_.clear();
    for (std::size_t row = 0; row < Rows(); ++row) changedRows_.push_back(row);
    CompactWhenWasteful();
    return changedRows_;
  }
  // Only entries reachable through the old, new and file names of the range are predicted again.
  // Predict adds rows whose status changed, so a row can appear twice until the sort and unique.
  CollectLinked(seedNames_, linked_);
  Predict(linked_);
  std::sort(changedRows_.begin(), changedRows_.end());
  changedRows_.erase(std::unique(changedRows_.begin(), changedRows_.end()), changedRows_.end());
  // Compaction keeps row numbers and leaves changedRows_ untouched, so the returned rows stay
  // right.
  CompactWhenWasteful();
  return changedRows_;
}

void LivePreview::PredictAll() {
  const std::size_t entries = newName_.size();
  // Statuses and willFail_ start from zero so that Predict's before/after difference counts every
  // failure once.
  status_.assign(entries, Outcome::NoTitle);
  willFail_ = 0;
  // Whole groups of linked entries at a time, in run order within each batch, so that the
  // rule's tables stay small.
  NextMark();
  linked_.clear();
  const auto predictBatch = [this] {
    std::sort(linked_.begin(), linked_.end());
    Predict(linked_);
    linked_.clear();
  };
  // An entry already reached by an earlier walk under this mark belongs to a group that is already
  // collected. A group is always completed before the size check, so no group is split across
  // batches.
  for (std::size_t entry = 0; entry < entries; ++entry) {
    if (entryMark_[entry] == mark_) continue;
    seedNames_.assign({newName_[entry], fileName_[entry]});
    Link(seedNames_, linked_);
    if (linked_.size() >= kBatch) predictBatch();
  }
  predictBatch();
}

void LivePreview::NextMark() {
  // Names interned since the last call need a mark slot. When the counter wraps to 0, every mark
  // is cleared so that no stale value equals the new mark.
  nameMark_.resize(names_.size(), 0);
  if (++mark_ == 0) {
    std::fill(entryMark_.begin(), entryMark_.end(), 0);
    std::fill(nameMark_.begin(), nameMark_.end(), 0);
    mark_ = 1;
  }
}

void LivePreview::CollectLinked(std::vector<std::uint32_t>& seedNames,
                                std::vector<std::uint32_t>& entries) {
  entries.clear();
  NextMark();
  Link(seedNames, entries);
  std::sort(entries.begin(), entries.end());
}

// A depth-first walk over names: a name leads to the entries taking it as their new name and to
// the files freeing it, and each entry reached adds its own two names. Example: with entry 0
// renaming a to b and entry 1 renaming b to c, seed b reaches both. Marks keep each name and entry
// to one visit per mark.
void LivePreview::Link(std::vector<std::uint32_t>& seedNames, std::vector<std::uint32_t>& entries) {
  const std::size_t entryCount = newName_.size();
  const auto visit = [&](std::uint32_t entry) {
    if (entryMark_[entry] == mark_) return;
    entryMark_[entry] = mark_;
    entries.push_back(entry);
    seedNames.push_back(newName_[entry]);
    seedNames.push_back(fileName_[entry]);
  };
  while (!seedNames.empty()) {
    const std::uint32_t name = seedNames.back();
    seedNames.pop_back();
    if (nameMark_[name] == mark_) continue;
    nameMark_[name] = mark_;
    for (std::uint32_t entry = firstTaker_[name]; entry != kNone; entry = nextTaker_[entry])
      visit(entry);
    for (std::uint32_t file = firstFreer_[name]; file != kNone; file = nextFreer_[file])
      if (file < entryCount) visit(file);
  }
}

// The views in `present` point into namesArena_ and are used only during this call.
void LivePreview::Predict(const std::vector<std::uint32_t>& entries) {
  runNames_.clear();
  // The rule asks the directory only about the entries' own names: a table of those that are
  // in it stays small, where the directory's own table is large and far apart in memory.
  NameTable present(entries.size() * 2);
  for (const std::uint32_t entry : entries) {
    runNames_.push_back({OldName(entry), NewName(entry)});
    for (const std::uint32_t name : {fileName_[entry], newName_[entry]})
      if (inDirectory_[name]) present.Set(NameOf(name), nameHashes_[name], 1);
  }
  DirectoryState directory = directory_;
  // The small table replaces the directory's entry names only when the directory has them.
  if (directory.EntryNames) directory.EntryNames = &present;
  const std::vector<Outcome> predicted = PredictRenameRun(runNames_, directory);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::uint32_t entry = entries[k];
    const Outcome status =
        PreviewStatus(runNames_[k], NewBase(entry), predicted[k], options_.TagsOn);
    const Outcome before = status_[entry];
    // Only changed statuses update willFail_ and get reported.
    if (status == before) continue;
    willFail_ +=
        static_cast<std::int32_t>(IsFailure(status)) - static_cast<std::int32_t>(IsFailure(before));
    status_[entry] = status;
    changedRows_.push_back(entry);
  }
}

void LivePreview::CompactWhenWasteful() {
  constexpr std::size_t kSlack = 1 << 16;
  // Every referenced name is a file's name or an entry's new name, so their sum bounds the live
  // ids. Example: 1000 files and 1000 entries allow up to 69,536 names before compaction.
  const std::size_t liveNames = Rows() + newName_.size();
  if (names_.size() <= 2 * liveNames + kSlack &&
      titlesArena_.size() <= 2 * liveTitleBytes_ + kSlack)
    return;
  std::string titles;
  titles.reserve(liveTitleBytes_);
  // Live lines are copied in order into a new buffer and their offsets are rewritten.
  for (Span& span : titleLines_) {
    const std::string_view line = std::string_view(titlesArena_).substr(span.Offset, span.Length);
    span.Offset = static_cast<std::uint32_t>(titles.size());
    titles.append(line);
  }
  titlesArena_.swap(titles);
  // Rebuilds the names from the current ones, dropping ids nothing refers to, without predicting.
  Reindex(nullptr, false);
}

std::string_view LivePreview::Line(std::size_t row) const {
  // Rows past the entries show the file's own name.
  return row < newName_.size() ? NewName(row) : NameOf(fileName_[row]);
}

Outcome LivePreview::Status(std::size_t row) const {
  return row < status_.size() ? status_[row] : Outcome::NoTitle;
}

std::string_view LivePreview::NewBase(std::size_t entry) const {
  const std::string_view name = NewName(entry);
  const std::size_t extension = NameExtensionView(OldName(entry)).size();
  // Cuts the prefix bytes from the front and the old name's extension length from the end: "01
  // Song.mp3" with prefix 3 and an extension of length 4 gives substr(3, 11 - 3 - 4), which is
  // "Song".
  return name.substr(prefix_[entry], name.size() - prefix_[entry] - extension);
}

RenamePlan LivePreview::Plan() const {
  RenamePlan plan;
  plan.Entries.reserve(newName_.size());
  for (std::size_t entry = 0; entry < newName_.size(); ++entry)
    plan.Entries.push_back({static_cast<std::int32_t>(entry), std::string(OldName(entry)),
                            std::string(NewBase(entry)), std::string(NewName(entry))});
  // Files beyond the entries appear only as unpaired names.
  for (std::size_t file = newName_.size(); file < Rows(); ++file)
    plan.UnpairedNames.emplace_back(NameOf(fileName_[file]));
  return plan;
}

}  // namespace tlm
