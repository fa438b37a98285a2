// Running a rename plan: renames in plan order (a name another entry frees is waited for),
// tag fill and the events that tell how far it got.
#include "core/RenameRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/RenameCheck.h"
#include "core/RenameSequence.h"
#include "formats/id3v2/ID3v2Write.h"
#include "formats/mpeg/MPEGaudio.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace tlm {

std::string PercentText(std::int32_t position, std::int32_t total) {
  if (total <= 0) return "0%";
  const double quotient = static_cast<double>(std::int64_t{position} * 100) / total;
  return std::to_string(std::llrint(quotient)) + "%";  // default rounding: half to even
}

std::unique_ptr<HeadMoveLog> RenameObserver::MoveLogFor(const PlannedRename&) { return nullptr; }

namespace {

std::string TrackText(const TagFields& fields, std::int32_t position, std::int32_t count) {
  if (!fields.TrackNumbers) return {};
  return std::to_string(position) + "/" + std::to_string(count);
}

TagFill FillNativeTag(File& file, const NativeEdit& edit) {
  TagFill fill;
  switch (edit.Kept) {
    case NativeKept::None:
      fill.Saved = ApplyNativeEdit(file, edit);
      break;
    case NativeKept::NotTagged:
      fill.Skipped = TagSkip::NotTaggable;
      break;
    case NativeKept::Unreadable:
      fill.Skipped = TagSkip::NativeUnreadable;
      break;
    case NativeKept::FieldLost:
      fill.Skipped = TagSkip::NativeFieldLost;
      fill.KeptFrame = edit.Field;
      break;
  }
  return fill;
}

}  // namespace

NativeTexts NativeTextsFor(const PlannedRename& entry, const TagFields& fields,
                           std::int32_t position, std::int32_t count) {
  NativeTexts texts{entry.NewBase, fields.Artist,  fields.Album,
                    fields.Year,   fields.Comment, TrackText(fields, position, count)};
  const auto index = static_cast<std::size_t>(position) - 1;
  if (position < 1 || index >= fields.FromNames.size()) return texts;
  const TagValues& named = fields.FromNames[index];
  for (const auto& [text, given] : {std::pair{&texts.Title, &named.Title},
                                    {&texts.Artist, &named.Artist},
                                    {&texts.Album, &named.Album},
                                    {&texts.Year, &named.Year},
                                    {&texts.Track, &named.Track}})
    if (!given->empty()) *text = *given;
  return texts;
}

TagFill FillTag(const PlannedRename& entry, File& file, const TagFields& fields,
                std::int32_t position, std::int32_t count, const std::optional<ID3v1End>& seen,
                HeadMoveLog* log, const NativeEdit* planned) {
  if (NativeFormatOf(file) != NativeFormat::None)
    return FillNativeTag(
        file, planned ? *planned
                      : PlanNativeTagWrite(file, NativeTextsFor(entry, fields, position, count)));
  if (!HoldsMPEGAudio(file)) return {false, TagSkip::NotTaggable, ID3v2Kept::None, {}};
  const NativeTexts texts = NativeTextsFor(entry, fields, position, count);
  if (fields.ID3v2) {
    const ID3v2Texts v2{texts.Title, texts.Artist,  texts.Album,
                        texts.Year,  texts.Comment, texts.Track};
    const ID3v2WriteResult written = WriteID3v2Tag(file, v2, log);
    if (written.Rewrite.Kept != ID3v2Kept::None)
      return {false, TagSkip::ID3v2Kept, written.Rewrite.Kept, written.Rewrite.Frame};
    if (!written.Saved) return {};
  }
  TID3v1 tag;
  tag.SetTitle(texts.Title);
  tag.SetArtist(texts.Artist);
  tag.SetAlbum(texts.Album);
  tag.SetYear(texts.Year);
  tag.SetComment(texts.Comment);
  // The track's number ("3/12" gives 3) when the tag holds it, else none.
  const auto track =
      ParseInteger(TrimBlanks(std::string_view(texts.Track).substr(0, texts.Track.find('/'))));
  constexpr std::int32_t kMaxID3v1Track = 255;
  tag.SetTrack(track && *track > 0 && *track <= kMaxID3v1Track ? static_cast<std::uint8_t>(*track)
                                                               : std::uint8_t{0});
  // An ID3v2 write that moved the audio changed the size, so the end is read again then.
  TagFill fill;
  fill.Saved = tag.SaveFile(file, seen);
  return fill;
}

namespace {

// Paths are the directory text, "/" and the name, joined as they are.
std::string EntryPath(const std::string& directoryText, const std::string& name) {
  return directoryText + "/" + name;
}

// The file a tag will go into, opened before its rename so that the tag reaches this file
// whatever bears its name afterwards. A file too short for a tag is left alone, permissions
// included.
std::optional<File> OpenForTag(const std::optional<Folder>& folder,
                               const std::string& directoryText, const std::string& name) {
  const std::string path = EntryPath(directoryText, name);
  const auto open = [&] {
    return folder ? File::OpenIn(*folder, name, File::Mode::ReadWrite)
                  : File::Open(path, File::Mode::ReadWrite);
  };
  auto file = open();
  if (!file && errno == EACCES) {
    // Granting the owner write permission is for files a tag can go into at all.
    if (const auto readable = File::Open(path, File::Mode::Read);
        !readable || readable->Size().value_or(0) < kID3v1BlockSize)
      return std::nullopt;
    MakeOwnerWritable(path);
    file = open();
  }
  if (!file || file->Size().value_or(0) < kID3v1BlockSize) return std::nullopt;
  return file;
}

}  // namespace

namespace {

// Writes the tags of renamed files. A large run writes them on a second thread while its
// renames go on; the results are taken, in the order the files came, once all are written.
class TagWriter {
 public:
  struct Job {
    std::size_t EntryIndex;
    File Opened;
    std::optional<ID3v1End> Seen;
    std::unique_ptr<HeadMoveLog> Log;
    std::optional<NativeEdit> Edit;  // planned before the run
  };
  struct Result {
    std::size_t EntryIndex;
    TagFill Fill;
  };

  TagWriter(const RenamePlan& plan, const TagFields& fields, bool threaded)
      : plan_(plan), fields_(fields) {
    if (threaded) worker_ = std::thread([this] { Work(); });
  }
  ~TagWriter() { Finish(); }
  TagWriter(const TagWriter&) = delete;
  TagWriter& operator=(const TagWriter&) = delete;

  void Add(Job job) {
    if (!worker_.joinable()) {
      results_.push_back(Write(job));
      return;
    }
    std::unique_lock lock(mutex_);
    // Each waiting job holds its file open: their number stays bounded.
    roomLeft_.wait(lock, [this] { return jobs_.size() < kMaxWaiting; });
    jobs_.push_back(std::move(job));
    // Woken per batch, so that each file costs the thread no wake-up of its own.
    if (jobs_.size() >= kBatch) jobsWaiting_.notify_one();
  }

  // Waits for every tag; the results.
  const std::vector<Result>& Finish() {
    if (worker_.joinable()) {
      {
        const std::lock_guard lock(mutex_);
        closing_ = true;
      }
      jobsWaiting_.notify_one();
      worker_.join();
    }
    return results_;
  }

 private:
  static constexpr std::size_t kBatch = 32;
  static constexpr std::size_t kMaxWaiting = 512;

  void Work() {
    std::unique_lock lock(mutex_);
    while (true) {
      jobsWaiting_.wait(lock, [this] { return jobs_.size() >= kBatch || closing_; });
      if (jobs_.empty()) return;
      std::deque<Job> batch;
      batch.swap(jobs_);
      lock.unlock();
      roomLeft_.notify_one();
      for (Job& job : batch) results_.push_back(Write(job));
      lock.lock();
    }
  }

  Result Write(Job& job) {
    const PlannedRename& entry = plan_.Entries[job.EntryIndex];
    const auto count = static_cast<std::int32_t>(plan_.Entries.size());
    TagFill fill;
    try {
      fill = FillTag(entry, job.Opened, fields_, static_cast<std::int32_t>(job.EntryIndex) + 1,
                     count, job.Seen, job.Log.get(), job.Edit ? &*job.Edit : nullptr);
    } catch (const std::exception&) {
      fill = {};  // reported as a tag that could not be saved
    }
    job.Opened.Close();
    return {job.EntryIndex, std::move(fill)};
  }

  const RenamePlan& plan_;
  const TagFields fields_;
  std::vector<Result> results_;  // the worker's until it is joined
  std::mutex mutex_;
  std::condition_variable jobsWaiting_, roomLeft_;
  std::deque<Job> jobs_;
  bool closing_ = false;
  std::thread worker_;
};

// The listed folder, where the run's renames happen, with the tag fill and the events of each
// entry at its final rename.
class RunFolder : public RenameSpace {
 public:
  RunFolder(const RenamePlan& plan, const std::string& directoryText, const RunOptions& options,
            RunEvents& events, RenameSummary& summary)
      : plan_(plan),
        directoryText_(directoryText),
        events_(events),
        options_(options),
        summary_(summary),
        folder_(Folder::Open(directoryText)),
        tagWriter_(plan, options.Tags.value_or(TagFields{}),
                   options.Tags && plan.Entries.size() >= kTagsForASecondThread) {}

  // Once every rename is done: waits for the tags, then reports each that could not be saved.
  // A skipped tag is told in the summary only, unless the file was to take it.
  void FinishTags() {
    for (const TagWriter::Result& result : tagWriter_.Finish()) {
      EntryOutcome& outcome = summary_.Outcomes[result.EntryIndex];
      outcome.TagSaved = result.Fill.Saved;
      outcome.TagSkipped = result.Fill.Skipped;
      outcome.TagKept = result.Fill.Kept;
      outcome.TagKeptFrame = result.Fill.KeptFrame;
      if (options_.Observer) {
        options_.Observer->AfterTagSave(plan_.Entries[result.EntryIndex], result.Fill.Saved);
        if (result.Fill.Skipped != TagSkip::None)
          options_.Observer->TagLeftAlone(plan_.Entries[result.EntryIndex]);
      }
    }
    if (!options_.Tags) return;
    for (EntryOutcome& outcome : summary_.Outcomes) {
      if (outcome.TagSaved) continue;
      if (!outcome.Renamed) {
        outcome.TagSkipped = TagSkip::NotRenamed;
        continue;
      }
      if (outcome.TagSkipped == TagSkip::NotTaggable) continue;
      outcome.TagSaveFailed = true;
      events_.TagNotSaved(outcome);
    }
  }

  // Entries whose name stays are no step: a rename onto itself only shows the file is there.
  void RenameInPlace(std::size_t entryIndex) {
    if (StopRequested()) return Finish(entryIndex, Outcome::Stopped, 0);
    const PlannedRename& entry = plan_.Entries[entryIndex];
    const int err = Move(entryIndex, entry.OldName, entry.NewName);
    Finish(entryIndex, err == 0 ? Outcome::Renamed : OutcomeForRenameErrno(err), err);
  }

  void Refuse(std::size_t entryIndex, Outcome why) {
    events_.FileInHand(plan_.Entries[entryIndex].OldName);
    Finish(entryIndex, why, EINVAL);
  }

  void AddStep(std::size_t entryIndex) { entryOfStep_.push_back(entryIndex); }

  int Rename(std::size_t step, std::string_view from, std::string_view to) override {
    return Move(entryOfStep_[step], from, to);
  }

  std::optional<std::string_view> TemporaryName(std::size_t step) override {
    const PlannedRename& entry = plan_.Entries[entryOfStep_[step]];
    auto name = FreeTemporaryName(
        "", entry.Index, [this](const std::string& n) { return Exists(n); }, fatLike_);
    if (!name || (options_.Observer && !options_.Observer->BeforeTemporaryName(entry, *name)))
      return std::nullopt;
    return temporaryNames_.emplace_back(std::move(*name));
  }

  void Finished(std::size_t step, Outcome outcome, int err) override {
    Finish(entryOfStep_[step], outcome, err);
  }

  bool StopRequested() override { return options_.StopRequested && options_.StopRequested->load(); }

 private:
  static constexpr std::size_t kTagsForASecondThread = 256;

  bool Exists(const std::string& name) const {
    struct stat st {};
    return folder_ ? folder_->StatEntry(name, st)
                   : ::lstat(EntryPath(directoryText_, name).c_str(), &st) == 0;
  }

  // One rename of the entry's file; at its final name the tag goes in.
  int Move(std::size_t entryIndex, std::string_view fromName, std::string_view toName) {
    const PlannedRename& entry = plan_.Entries[entryIndex];
    const std::string from(fromName), to(toName);
    const bool final = to == entry.NewName;
    events_.FileInHand(entry.OldName);
    std::optional<File> tagFile;
    std::optional<ID3v1End> seen;
    const bool tagged = final && options_.Tags;
    if (tagged && options_.Observer) {
      if (auto opened = options_.Observer->FileForTag(entry)) {
        tagFile = std::move(opened->Opened);
        seen = opened->Seen;
      }
    }
    if (tagged && !tagFile) tagFile = OpenForTag(folder_, directoryText_, from);
    const int err =
        folder_ ? RenameNoReplace(*folder_, from, to)
                : RenameNoReplace(EntryPath(directoryText_, from), EntryPath(directoryText_, to));
    if (!final) return err;
    if (options_.Observer) options_.Observer->AfterRename(entry, err == 0);
    // The tag goes only into the file this entry renamed, never into a file that merely bears
    // the new name already.
    if (err == 0 && tagged && tagFile && fatLike_) tagFile = ReopenRenamed(*tagFile, to);
    if (err == 0 && tagged && !tagFile && options_.Observer) options_.Observer->TagLeftAlone(entry);
    if (err == 0 && tagged && tagFile)
      tagWriter_.Add({entryIndex, std::move(*tagFile), seen,
                      options_.Observer ? options_.Observer->MoveLogFor(entry) : nullptr,
                      options_.Observer ? options_.Observer->NativeEditFor(entry) : std::nullopt});
    return err;
  }

  // On FAT-like folders the file is written through a descriptor of its new name, when that
  // name still leads to the same file.
  std::optional<File> ReopenRenamed(const File& opened, const std::string& name) const {
    struct stat was {
    }, now{};
    auto reopened = File::OpenIn(*folder_, name, File::Mode::ReadWrite);
    if (!reopened || !opened.Stat(was) || !reopened->Stat(now) || was.st_dev != now.st_dev ||
        was.st_ino != now.st_ino)
      return std::nullopt;
    return reopened;
  }

  void Finish(std::size_t entryIndex, Outcome result, int err) {
    EntryOutcome& outcome = summary_.Outcomes[entryIndex];
    outcome.Result = result;
    outcome.Errno = err;
    outcome.Renamed = result == Outcome::Renamed;
    if (outcome.Renamed) ++summary_.Renamed;
    events_.EntryDone(outcome, summary_.Renamed);
  }

  const RenamePlan& plan_;
  const std::string& directoryText_;
  RunEvents& events_;
  const RunOptions& options_;
  RenameSummary& summary_;
  // Names are reached through the open folder; a folder that cannot be opened leaves every
  // rename to fail on its own.
  const std::optional<Folder> folder_;
  const bool fatLike_ = folder_ && FatLikeFileSystem(*folder_);
  std::vector<std::size_t> entryOfStep_;
  std::deque<std::string> temporaryNames_;
  TagWriter tagWriter_;
};

}  // namespace

RenameSummary RunRenamePlan(const RenamePlan& plan, const std::string& directoryText,
                            const RunOptions& options, RunEvents& events) {
  const auto total = static_cast<std::int32_t>(plan.Entries.size());
  events.Started(total);

  RenameSummary summary;
  summary.Processed = total;
  summary.Outcomes.reserve(plan.Entries.size());
  for (const PlannedRename& entry : plan.Entries) {
    EntryOutcome& outcome = summary.Outcomes.emplace_back();
    outcome.Index = entry.Index;
    outcome.OldName = entry.OldName;
    outcome.NewName = entry.NewName;
  }

  RunFolder folder(plan, directoryText, options, events, summary);
  std::vector<RenameStep> steps;
  steps.reserve(plan.Entries.size());
  for (std::size_t i = 0; i < plan.Entries.size(); ++i) {
    const PlannedRename& entry = plan.Entries[i];
    std::optional<Outcome> refused = RefusalOfNewName(entry.NewName);
    if (!refused && options.Observer && !options.Observer->BeforeRename(entry))
      refused = Outcome::NotRecorded;
    if (refused) {
      folder.Refuse(i, *refused);
      continue;
    }
    if (entry.NewName == entry.OldName) {
      folder.RenameInPlace(i);
      continue;
    }
    folder.AddStep(i);
    steps.push_back({entry.OldName, entry.NewName});
  }
  RunRenameSequence(steps, folder);
  folder.FinishTags();
  if (options.Observer) options.Observer->RunFinished(summary);
  return summary;
}

}  // namespace tlm
