// The rename run: renames the planned files in order, fills tags, reports progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Outcome.h"
#include "core/RenamePlan.h"
#include "formats/id3v1/ID3v1.h"
#include "formats/id3v2/ID3v2Write.h"
#include "platform/File.h"

namespace tlm {

class HeadMoveLog;

// The four texts typed for the tags (UTF-8), and which tags they go into.
struct TagFields {
  std::string Artist;
  std::string Album;
  std::string Year;
  std::string Comment;
  bool ID3v2 = false;         // the ID3v2 tag too, not only the ID3v1 tag
  bool TrackNumbers = false;  // each entry's position in the plan, from 1, as its track
};

// Progress display of a run (the window's progress dialog, or the terminal).
class RenameProgress {
 public:
  virtual ~RenameProgress() = default;
  virtual void SetRange(std::int32_t max) = 0;
  virtual void SetPosition(std::int32_t position) = 0;
  virtual void SetPercentText(const std::string& text) = 0;
  virtual void ShowCurrentFile(const std::string& name) = 0;
  // Lets the toolkit process pending events, then returns.
  virtual void PumpEvents() = 0;
};

// A progress that shows nothing (scripts, tests, benchmarks).
class SilentProgress : public RenameProgress {
 public:
  void SetRange(std::int32_t) override {}
  void SetPosition(std::int32_t) override {}
  void SetPercentText(const std::string&) override {}
  void ShowCurrentFile(const std::string&) override {}
  void PumpEvents() override {}
};

// Why a tag asked for was not written at all; the file keeps its bytes.
enum class TagSkip : std::uint8_t {
  None,
  NotRenamed,    // the entry's rename failed
  NotMPEGAudio,  // the file holds no MPEG audio, and takes no tag
  ID3v2Kept,     // the ID3v2 write would lose a frame, or the tag is damaged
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
  // With TagSkipped ID3v2Kept: why the ID3v2 tag was kept, and the frame that could not be.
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
  // Where the entry's ID3v2 write tells each step of moving the audio, when it must (none by
  // default); told on the thread that writes the tag.
  virtual std::unique_ptr<HeadMoveLog> MoveLogFor(const PlannedRename& entry);
  // After the entry's rename to its new name.
  virtual void AfterRename(const PlannedRename& entry, bool renamed) = 0;
  virtual void AfterTagSave(const PlannedRename& entry, bool saved) = 0;
  // The tag asked for was not written and the file keeps every byte: no file could be opened
  // for it, or the write was skipped (TagSkip).
  virtual void TagLeftAlone(const PlannedRename&) {}
  // After the last entry, before the end sequence.
  virtual void RunFinished(const RenameSummary& summary) = 0;
};

// What the caller supplies.
struct RenameRunHooks {
  // Asked anew for each entry: is "Also fill ID3 Tags" on?
  std::function<bool()> TagRequested;
  TagFields Tags;
  // Tells of a tag that could not be saved (TagSaveFailed, or a kept ID3v2 tag) and waits until
  // the message is closed.
  std::function<void(const EntryOutcome& outcome)> ShowTagMessage;
  // Whether a file opened for its tag holds MPEG audio: the others get no tag. Unset: every file
  // takes tags. Called on the tag writer's thread.
  std::function<bool(const File& file)> HoldsMPEGAudio;
  // End sequence. Hooks never throw. RefreshListing returns false when the listing could not
  // be read again (the caller has reported why); the rest of the end sequence is then skipped.
  std::function<bool()> RefreshListing;
  std::function<void()> RebuildPreview;
  std::function<void()> SetDoneStatus;  // the run is done
  // Shows the summary and waits until it is closed.
  std::function<void(const RenameSummary& summary)> ShowSummary;
  RenameObserver* Observer = nullptr;
  // Checked before each entry's rename: once true, the run finishes the entry in hand and
  // every entry not yet renamed ends as Stopped; the end sequence runs as usual.
  const std::atomic<bool>* StopRequested = nullptr;
};

// What a tag fill did to a file.
struct TagFill {
  bool Saved = false;
  TagSkip Skipped = TagSkip::None;   // NotMPEGAudio or ID3v2Kept: the file was left as it was
  ID3v2Kept Kept = ID3v2Kept::None;  // with Skipped ID3v2Kept: why
  std::string KeptFrame;
};

// Writes the tags for one entry into its file, opened before the rename (only called for entries
// whose rename succeeded): the ID3v1 tag, and the ID3v2 tag first when the fields ask for it.
// A file that holdsMPEGAudio (when given) refuses gets no tag. The entry is number `position`
// (from 1) of `count`, its track when track numbers are asked for; the ID3v1 tag holds tracks
// up to 255. `seen` is what the undo record saw of the file's end. A failed or refused ID3v2
// write leaves the ID3v1 tag unwritten too. A growing ID3v2 tag tells the log each step of moving
// the audio.
TagFill FillTag(TID3v1& tag, const PlannedRename& entry, File& file, const TagFields& fields,
                std::int32_t position, std::int32_t count,
                const std::optional<ID3v1End>& seen = std::nullopt,
                const std::function<bool(const File&)>& holdsMPEGAudio = {},
                HeadMoveLog* log = nullptr);

// Renames every entry of the plan in order: directoryText + "/" + old name to
// directoryText + "/" + new name, never replacing a file; an entry whose new name another entry
// frees waits for it, and cycles pass through a temporary name. Then the end sequence.
RenameSummary RunRenamePlan(const RenamePlan& plan, const std::string& directoryText, TID3v1& tag,
                            RenameProgress& progress, const RenameRunHooks& hooks);

}  // namespace tlm
