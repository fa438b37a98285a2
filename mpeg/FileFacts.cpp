// Reading the facts of a listed file.
#include "mpeg/FileFacts.h"

#include "tags/ID3v2.h"

namespace tlm {

FileFacts ReadFileFacts(TMPEGaudio& audio, const std::string& path) {
  FileFacts facts;
  const bool loaded = audio.LoadFile(path);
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
