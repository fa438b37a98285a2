// The six fields of the MPEG information panel, shared by the window and `tlm info`.
#include "session/InfoPanel.h"

#include "platform/FileSystem.h"

namespace tlm {

InfoFields DescribeAudio(const TMPEGaudio& audio) {
  InfoFields fields;
  if (!audio.IsValid()) return fields;
  fields.ValidMPEG = true;
  fields.FileSize = audio.FileSize();
  fields.MPEGType = std::string(audio.VersionText()) + " " + std::string(audio.LayerText());
  fields.VBR = audio.VBR().Present;
  fields.BitRate = audio.BitRate();
  fields.SampleRate = audio.SampleRate();
  fields.Encoder = audio.EncoderText();
  return fields;
}

InfoReport InspectFile(TMPEGaudio& audio, const std::string& path) {
  InfoReport report;
  if (path.empty()) return report;
  if (!FileExists(path)) {
    report.Outcome = InfoReport::Status::Missing;
    return report;
  }
  if (!audio.LoadFile(path)) {
    report.Outcome = InfoReport::Status::Unreadable;
    return report;
  }
  report.Outcome = InfoReport::Status::Analysed;
  report.Fields = DescribeAudio(audio);
  return report;
}

}  // namespace tlm
