// The six texts of the MPEG information panel, shared by the window and `tlm info`.
#include "session/InfoPanel.h"

#include "platform/FileSystem.h"

namespace tlm {

InfoFields DescribeAudio(const TMPEGaudio& audio) {
  InfoFields fields;
  if (!audio.IsValid()) {
    fields.ValidMPEG = "No";
    return fields;
  }
  fields.ValidMPEG = "Yes";
  fields.FileSize = std::to_string(audio.FileSize()) + " bytes";
  fields.MPEGType = std::string(audio.VersionText()) + " " + std::string(audio.LayerText());
  fields.BitRate =
      (audio.VBR().Present ? "VBR " : "CBR ") + std::to_string(audio.BitRate()) + " kbit/s";
  fields.SampleRate = std::to_string(audio.SampleRate()) + " hz";
  fields.Encoder = audio.EncoderText();
  return fields;
}

InfoReport InspectFile(TMPEGaudio& audio, const std::string& path) {
  InfoReport report;
  if (path.empty()) return report;
  if (!FileExists(path)) {
    report.Outcome = InfoReport::Status::Missing;
    report.Message = std::string(kFileMissingMessage) + path;
    return report;
  }
  if (!audio.LoadFile(path)) {
    report.Outcome = InfoReport::Status::Unreadable;
    report.Message = std::string(kUnreadableMessage) + path;
    return report;
  }
  report.Outcome = InfoReport::Status::Analysed;
  report.Fields = DescribeAudio(audio);
  return report;
}

}  // namespace tlm
