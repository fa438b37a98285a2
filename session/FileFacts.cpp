// Reading the facts of a listed file.
#include "session/FileFacts.h"

#include <exception>

#include "formats/id3v2/ID3v2.h"
#include "formats/id3v2/ID3v2Write.h"
#include "formats/native/NativeRead.h"
#include "platform/File.h"
#include "platform/FileSnapshot.h"

namespace tlm {

namespace {

// The writer's decision for a write of a title alone: the frames a fill sets are rendered anew,
// so what keeps a tag untouched is the tag itself.
void ReadID3v2Decision(const FileSnapshot& file, FileFacts& facts) {
  try {
    const auto head = ReadID3v2Head(file);
    ID3v2Rewrite rewrite;
    if (!head) {
      rewrite.Kept = ID3v2Kept::Damaged;
    } else {
      if (!head->empty()) facts.ID3v2Version = (*head)[3];
      rewrite = RewriteID3v2Tag(*head, {"Title", {}, {}, {}, {}, {}});
    }
    facts.KeptID3v2 = rewrite.Kept;
    facts.KeptFrame = rewrite.Frame;
  } catch (const std::exception&) {
    // No memory for a huge tag: nothing is known of it.
  }
}

}  // namespace

TagFileFacts TagFactsOf(const FileFacts& facts) {
  TagFileFacts file;
  file.ID3v2Title = facts.ID3v2Title;
  file.TakesNoTag = facts.TakesNoTag();
  file.NativeTag = facts.Native != NativeFormat::None;
  file.KeptID3v2 = facts.KeptID3v2;
  return file;
}

FileFacts ReadFileFacts(TMPEGaudio& audio, const std::string& path) {
  FileFacts facts;
  // The file's two ends are read once for the checks and the analysis.
  const auto file = File::Open(path, File::Mode::Read);
  const auto snapshot = file ? TMPEGaudio::Snapshot(*file) : std::nullopt;
  if (snapshot) {
    facts.Native = DetectNativeFormat(snapshot->Head());
    if (facts.Native != NativeFormat::None) {
      facts.MPEGAudio = false;
      if (const auto native = ReadNativeFile(*snapshot, facts.Native))
        facts.Duration = native->Properties.Duration;
      return facts;
    }
    facts.MPEGAudio = HoldsMPEGAudio(*snapshot);
    ReadID3v2Decision(*snapshot, facts);
  }
  const bool loaded = snapshot ? audio.LoadFile(*snapshot) : audio.LoadFile(path);
  if (loaded && audio.IsValid()) facts.Duration = audio.Duration();
  if (audio.ID3v2Tag().Present()) {
    facts.ID3v2Title = audio.ID3v2Tag().Title();
  } else if (!loaded) {
    // The analyser forgets the tag of a file without audio; the tag alone is read then.
    TID3v2 tag;
    if (tag.LoadFile(path)) facts.ID3v2Title = tag.Title();
  }
  return facts;
}

}  // namespace tlm
