// Dry-run prediction of a rename run.
#include "core/RenameCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>

#include "core/RenameSequence.h"
#include "formats/id3v2/ID3v2Write.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace tlm {

namespace {

// True only when both stats succeed, `a` is a directory, and both paths reach the same device and
// inode. A different text for the same folder, such as a trailing slash or a symlink, still
// matches.
bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The warnings' rules, for the preview's marks and for the warning texts.
bool TitleCutInTag(std::string_view newBase) {
  // The byte size is tested first: a base of no more bytes than kTextCapacity cannot hold more
  // characters than that, so CharCount runs only on longer bases.
  return newBase.size() > TID3v1::kTextCapacity && CharCount(newBase) > TID3v1::kTextCapacity;
}

}  // namespace

// The state keeps a pointer to entryNames, so the table must outlive it. A rename inside the
// listed directory needs both write and search permission there, hence W_OK | X_OK.
DirectoryState InspectDirectoryText(const std::string& directoryText,
                                    const std::string& listedDirectory,
                                    const NameTable& entryNames) {
  DirectoryState state;
  state.EntryNames = &entryNames;
  state.TextMatchesListing = SameDirectory(directoryText, listedDirectory);
  state.Writable = ::access(listedDirectory.c_str(), W_OK | X_OK) == 0;
  state.MaxNameLength = MaxNameLength(listedDirectory);
  return state;
}

namespace {

// The folder as the listing saw it, changed by the simulated renames.
class SimulatedFolder : public RenameSpace {
 public:
  SimulatedFolder(const DirectoryState& state, std::size_t steps,
                  const std::vector<std::size_t>& entryOfStep, std::vector<Outcome>& outcomes)
      : state_(state), changed_(steps * 2), entryOfStep_(entryOfStep), outcomes_(outcomes) {}

  // Checks run in the order a real rename fails: a missing source gives ENOENT, an occupied target
  // EEXIST, then an unwritable folder EACCES. On success the source is marked absent and the
  // target present, overriding the listing.
  int Rename(std::size_t, std::string_view from, std::string_view to) override {
    const std::size_t fromHash = NameTable::Hash(from), toHash = NameTable::Hash(to);
    if (!Present(from, fromHash)) return ENOENT;
    if (Present(to, toHash)) return EEXIST;
    if (!state_.Writable) return EACCES;
    changed_.Set(from, fromHash, kAbsent);
    changed_.Set(to, toHash, kPresent);
    return 0;
  }

  // "\x01" plus the step number, with '_' appended until no simulated name holds it. The names
  // live in a deque, whose elements stay in place as more are added, so the returned view stays
  // valid.
  std::optional<std::string_view> TemporaryName(std::size_t step) override {
    std::string name = "\x01" + std::to_string(step);
    while (Present(name, NameTable::Hash(name))) name += '_';
    return temporaryNames_.emplace_back(std::move(name));
  }

  // The step index maps back to its entry, so outcomes stay in plan order.
  void Finished(std::size_t step, Outcome outcome, int) override {
    outcomes_[entryOfStep_[step]] = outcome;
  }

 private:
  static constexpr std::uint8_t kAbsent = 0, kPresent = 1;

  // A name the simulated renames touched is judged by changed_. Any other name falls back to the
  // listing, and a null listing holds nothing.
  bool Present(std::string_view name, std::size_t hash) const {
    if (const std::uint8_t* value = changed_.Find(name, hash)) return *value == kPresent;
    return state_.EntryNames && state_.EntryNames->Find(name, hash) != nullptr;
  }

  const DirectoryState& state_;
  NameTable changed_;  // names whose presence the simulated renames changed
  std::deque<std::string> temporaryNames_;
  const std::vector<std::size_t>& entryOfStep_;
  std::vector<Outcome>& outcomes_;
};

}  // namespace

// The views point into the plan's strings, which outlive this call.
std::vector<Outcome> PredictRenameRun(const RenamePlan& plan, const DirectoryState& state) {
  std::vector<RunNames> entries;
  entries.reserve(plan.Entries.size());
  for (const PlannedRename& entry : plan.Entries) entries.push_back({entry.OldName, entry.NewName});
  return PredictRenameRun(entries, state);
}

// Every entry starts as Renamed. Refusals, missing files and over-long names are settled here. An
// entry whose name stays takes no step and keeps Renamed (PreviewStatus turns it into Unchanged).
// The rest are simulated in order, and Finished overwrites their outcome.
std::vector<Outcome> PredictRenameRun(std::span<const RunNames> entries,
                                      const DirectoryState& state) {
  std::vector<Outcome> outcomes(entries.size(), Outcome::Renamed);
  std::vector<RenameStep> steps;
  std::vector<std::size_t> entryOfStep;
  steps.reserve(entries.size());
  entryOfStep.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const RunNames& entry = entries[i];
    Outcome& outcome = outcomes[i];
    if (const std::optional<Outcome> refused = RefusalOfNewName(entry.NewName)) {
      outcome = *refused;
      continue;
    }
    // A directory text that leads elsewhere fails every entry as FileVanished, even one whose old
    // name is listed. The length limit counts bytes: a 256-byte name against a limit of 255 is
    // IllegalName.
    if (!state.TextMatchesListing || !state.EntryNames ||
        !state.EntryNames->Contains(entry.OldName))
      outcome = Outcome::FileVanished;
    else if (entry.NewName.size() > state.MaxNameLength)
      outcome = Outcome::IllegalName;
    else if (entry.NewName != entry.OldName) {
      steps.push_back({entry.OldName, entry.NewName});
      entryOfStep.push_back(i);
    }
  }
  // Built only after the steps are complete, since it holds references to entryOfStep and
  // outcomes.
  SimulatedFolder folder(state, steps.size(), entryOfStep, outcomes);
  RunRenameSequence(steps, folder);
  return outcomes;
}

Outcome PreviewStatus(const RunNames& entry, std::string_view newBase, Outcome predicted,
                      bool tagsOn) {
  // Failures pass through unchanged. Unchanged is tested before HiddenName, so a ".x" name that
  // stays reads Unchanged. TitleTooLong is tested last, and only with tags.
  if (predicted != Outcome::Renamed) return predicted;
  if (entry.NewName == entry.OldName) return Outcome::Unchanged;
  if (HidesFile(entry.NewName)) return Outcome::HiddenName;
  if (tagsOn && TitleCutInTag(newBase)) return Outcome::TitleTooLong;
  return predicted;
}

// Statuses[i] pairs with plan.Entries[i] because the prediction returns one outcome per entry in
// plan order. The NoTitle lines appended afterwards do not add to WillFail, since NoTitle is no
// failure.
PreviewCheck CheckPreview(const RenamePlan& plan, const DirectoryState& state, bool tagsOn) {
  PreviewCheck check;
  check.Statuses = PredictRenameRun(plan, state);
  for (std::size_t i = 0; i < check.Statuses.size(); ++i) {
    const PlannedRename& entry = plan.Entries[i];
    Outcome& status = check.Statuses[i];
    status = PreviewStatus({entry.OldName, entry.NewName}, entry.NewBase, status, tagsOn);
    if (IsFailure(status)) ++check.WillFail;
  }
  check.Statuses.insert(check.Statuses.end(), plan.UnpairedNames.size(), Outcome::NoTitle);
  return check;
}

// Compares the counts of '?' before and after conversion in the first `kept` characters. A '?'
// already in the text counts on both sides, so the result is false exactly when the conversion
// yields more '?' marks than the text held.
bool TagKeepsEveryCharacter(std::string_view text, std::size_t kept) {
  const std::string_view part = LeftChars(text, kept);
  const auto marks = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
  return marks(Utf8ToLatin1(part)) == marks(part);
}

bool TagFieldsFitLatin1(const TagFields& tags) {
  // The year has its own capacity; the other three fields share the text capacity.
  const std::size_t text = TID3v1::kTextCapacity, year = TID3v1::kYearCapacity;
  return TagKeepsEveryCharacter(tags.Artist, text) && TagKeepsEveryCharacter(tags.Album, text) &&
         TagKeepsEveryCharacter(tags.Year, year) && TagKeepsEveryCharacter(tags.Comment, text);
}

// The ID3v2 title is compared with the title as the ID3v1 tag stores it (possibly cut) and with
// the full base minus trailing blanks. Matching either one means no difference.
bool ID3v2TitleDiffers(const PlannedRename& entry, std::string_view id3v2Title) {
  if (id3v2Title.empty()) return false;
  TID3v1 tag;
  tag.SetTitle(entry.NewBase);
  return id3v2Title != tag.Title() && id3v2Title != TrimTrailingBlanks(entry.NewBase);
}

// An empty name hides nothing.
bool HidesFile(std::string_view newName) { return !newName.empty() && newName.front() == '.'; }

// The early returns set the precedence: no tag, then a native tag (no ID3 warning), then a kept
// ID3v2 tag. Only a file past all three gets the ordered list.
TagWarnings TagWarningsOf(const PlannedRename& entry, bool id3v2, bool fieldsFitLatin1,
                          const TagFileFacts& file) {
  TagWarnings said;
  if (file.TakesNoTag) {
    said.Warnings.push_back(RenameWarning::NotTaggable);
    return said;
  }
  if (file.NativeTag) return said;
  if (id3v2 && file.KeptID3v2 != ID3v2Kept::None) {
    said.Kept = file.KeptID3v2;
    return said;
  }
  std::vector<RenameWarning>& warnings = said.Warnings;
  if (TitleCutInTag(entry.NewBase)) warnings.push_back(RenameWarning::TitleCut);
  // The title counts only for its first kTextCapacity characters, the part the tag keeps.
  if (!fieldsFitLatin1 || !TagKeepsEveryCharacter(entry.NewBase, TID3v1::kTextCapacity))
    warnings.push_back(RenameWarning::Latin1);
  // Without the ID3v2 write, players show a file's ID3v2 title instead of the new ID3v1 one.
  if (!id3v2 && ID3v2TitleDiffers(entry, file.ID3v2Title))
    warnings.push_back(RenameWarning::ID3v2Title);
  // The year warning applies only when the ID3v2 write is on.
  if (id3v2 && file.YearKept) warnings.push_back(RenameWarning::ID3v2YearKept);
  return said;
}

// An empty year can't be kept over anything.
bool ID3v2YearKept(std::uint8_t version, std::string_view year) {
  if (year.empty()) return false;
  // The writer decides, on an empty tag of the version.
  std::vector<std::uint8_t> head;
  // A version from 2 to 4 gets a ten-byte ID3v2 header ("ID3", major version, then zero revision,
  // flags and size): an empty tag. Any other version leaves the head empty, as for a file without
  // a tag.
  if (version >= 2 && version <= 4) head = {'I', 'D', '3', version, 0, 0, 0, 0, 0, 0};
  return RewriteID3v2Tag(head, {{}, {}, {}, std::string(year), {}, {}}).YearKept;
}

}  // namespace tlm
