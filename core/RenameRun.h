// The rename run: renames the planned files in order, fills tags, reports progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Outcome.h"
#include "core/RenamePlan.h"
#include "formats/id3v1/ID3v1.h"
#include "formats/id3v2/ID3v2Write.h"
#include "formats/native/NativeWrite.h"
#include "platform/File.h"

namespace tlm {

class HeadMoveLog;

// The tag fields a title format can name, and a name can give (UTF-8; empty when there is none).
struct TagValues {
  std::string Title, Artist, Album, Year, Track, Disc;
};

// The four texts typed for the tags (UTF-8), and which tags they go into.
struct TagFields {
  std::string Artist;
  std::string Album;
  std::string Year;
  std::string Comment;
  bool ID3v2 = false;         // the ID3v2 tag too, not only the ID3v1 tag
  bool TrackNumbers = false;  // each entry's position in the plan, from 1, as its track
  // Per plan entry, the fields its new name gave: each one given takes the place of the typed
  // field (the title of the new title, the track of the position).
  std::vector<TagValues> FromNames = {};
};

// Why a tag asked for was not written at all; the file keeps its bytes.
enum class TagSkip : std::uint8_t {
  None,
  NotRenamed,        // the entry's rename failed
  NotTaggable,       // neither MPEG audio nor a format with a tag of its own: it takes no tag
  ID3v2Kept,         // the ID3v2 write would lose a frame, or the tag is damaged
  NativeFieldLost,   // the write of the file's own tag would lose a field (TagKeptFrame)
  NativeUnreadable,  // the file's own tag, or the file, cannot be read
};

struct EntryOutcome {
  std::int32_t Index = 0;
  std::string OldName;
  std::string NewName;
  bool Renamed = false;
  Outcome Result = Outcome::Renamed;
  int Errno = 0;  // the system's reason for a failed rename, 0 otherwise
  // The tag was asked for and could not be saved: a write that failed, or a kept ID3v2 tag.
  bool TagSaveFailed = false;
  bool TagSaved = false;
  TagSkip TagSkipped = TagSkip::None;
  // With TagSkipped ID3v2Kept: why the ID3v2 tag was kept, and the frame that could not be; with
  // NativeFieldLost the field.
  ID3v2Kept TagKept = ID3v2Kept::None;
  std::string TagKeptFrame;
};

struct RenameSummary {
  std::int32_t Processed = 0;
  std::int32_t Renamed = 0;
  std::vector<EntryOutcome> Outcomes;  // one per entry, in plan order
};

// "0%" .. "100%": position * 100 / total, rounded half to even.
std::string PercentText(std::int32_t position, std::int32_t total);

// A file opened for its tag before the run, with what was seen of its end then.
struct FileOpenedForTag {
  File Opened;
  ID3v1End Seen;
};

// Observes each rename just before and after it happens (the undo journal uses it).
class RenameObserver {
 public:
  virtual ~RenameObserver() = default;
  // Before the rename of an entry; returning false skips the entry as not recorded.
  virtual bool BeforeRename(const PlannedRename& entry) = 0;
  // Before the entry's file moves to a temporary name (to open a cycle, or for a change of
  // letter case); returning false keeps it where it is.
  virtual bool BeforeTemporaryName(const PlannedRename& entry, const std::string& name) = 0;
  // The entry's file, when the observer opened it for writing before the run; the run opens it
  // itself otherwise.
  virtual std::optional<FileOpenedForTag> FileForTag(const PlannedRename&) { return std::nullopt; }
  // The write of the entry's own tag as planned before the run (the undo journal records it
  // before any rename), when the entry's file has such a tag; none: the run plans it itself.
  virtual std::optional<NativeEdit> NativeEditFor(const PlannedRename&) { return std::nullopt; }
  // Where the entry's ID3v2 write tells each step of moving the audio, when it must (none by
  // default); told on the thread that writes the tag.
  virtual std::unique_ptr<HeadMoveLog> MoveLogFor(const PlannedRename& entry);
  // After the entry's rename to its new name.
  virtual void AfterRename(const PlannedRename& entry, bool renamed) = 0;
  virtual void AfterTagSave(const PlannedRename& entry, bool saved) = 0;
  // The tag asked for was not written and the file keeps every byte: no file could be opened
  // for it, or the write was skipped (TagSkip).
  virtual void TagLeftAlone(const PlannedRename&) {}
  // After the last entry and its tag.
  virtual void RunFinished(const RenameSummary& summary) = 0;
};

// What a run tells while it goes, on the thread that runs it. None of them may throw.
class RunEvents {
 public:
  virtual ~RunEvents() = default;
  // Before the first entry: how many entries the run has.
  virtual void Started(std::int32_t total) = 0;
  // The file that the run renames now (its name before the run).
  virtual void FileInHand(const std::string& name) = 0;
  // An entry's result, once per entry; renamed is how many files the run has renamed so far.
  virtual void EntryDone(const EntryOutcome& outcome, std::int32_t renamed) = 0;
  // A tag asked for that could not be saved (TagMessage says why), in the plan's order, once
  // every rename is done.
  virtual void TagNotSaved(const EntryOutcome& outcome) = 0;
};

// Events that nobody watches (scripts, tests, benchmarks).
class SilentEvents : public RunEvents {
 public:
  void Started(std::int32_t) override {}
  void FileInHand(const std::string&) override {}
  void EntryDone(const EntryOutcome&, std::int32_t) override {}
  void TagNotSaved(const EntryOutcome&) override {}
};

// How a run goes.
struct RunOptions {
  // Tags asked for: these fields go into every file the run renames that takes them.
  std::optional<TagFields> Tags;
  RenameObserver* Observer = nullptr;
  // Checked before each entry's rename: once true, the run finishes the entry in hand and
  // every entry not yet renamed ends as Stopped.
  const std::atomic<bool>* StopRequested = nullptr;
};

// What a tag fill did to a file.
struct TagFill {
  bool Saved = false;
  TagSkip Skipped = TagSkip::None;   // the file was left as it was, and why
  ID3v2Kept Kept = ID3v2Kept::None;  // with Skipped ID3v2Kept: why
  std::string KeptFrame;             // the frame or field that could not be kept
};

// The texts of the file's own tag for the entry, number `position` (from 1) of `count`.
NativeTexts NativeTextsFor(const PlannedRename& entry, const TagFields& fields,
                           std::int32_t position, std::int32_t count);

// Writes the tags for one entry into its file, opened before the rename (only called for entries
// whose rename succeeded). A file of a format with a tag of its own gets that tag (the planned
// edit when one is given, applied only to the bytes it was planned on), whatever the ID3v2 choice;
// MPEG audio gets the ID3v1 tag, and the ID3v2 tag first when the fields ask for it; any other
// file gets no tag. The entry is number `position`
// (from 1) of `count`, its track when track numbers are asked for; the ID3v1 tag holds tracks
// up to 255. `seen` is what the undo record saw of the file's end. A failed or refused ID3v2
// write leaves the ID3v1 tag unwritten too. A growing ID3v2 tag tells the log each step of moving
// the audio.
TagFill FillTag(const PlannedRename& entry, File& file, const TagFields& fields,
                std::int32_t position, std::int32_t count,
                const std::optional<ID3v1End>& seen = std::nullopt, HeadMoveLog* log = nullptr,
                const NativeEdit* planned = nullptr);

// Renames every entry of the plan in order: directoryText + "/" + old name to
// directoryText + "/" + new name, never replacing a file; an entry whose new name another entry
// frees waits for it, and cycles pass through a temporary name. Then the tags are finished.
RenameSummary RunRenamePlan(const RenamePlan& plan, const std::string& directoryText,
                            const RunOptions& options, RunEvents& events);

}  // namespace tlm
