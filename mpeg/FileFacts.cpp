// Reading the facts of a listed file.
#include "mpeg/FileFacts.h"

namespace tlm {

FileFacts ReadFileFacts(TMPEGaudio& audio, const std::string& path) {
  FileFacts facts;
  if (!audio.LoadFile(path)) return facts;
  if (audio.IsValid()) facts.Duration = audio.Duration();
  return facts;
}

}  // namespace tlm
