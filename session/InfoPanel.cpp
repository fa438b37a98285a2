// The six fields of the MPEG information panel, shared by the window and `tlm info`.
#include "session/InfoPanel.h"

#include <exception>

#include "platform/File.h"
#include "platform/FileSnapshot.h"
#include "platform/FileSystem.h"

namespace tlm {

InfoFields DescribeAudio(const TMPEGaudio& audio) {
  InfoFields fields;
  // Invalid audio leaves every field at its default, ValidMPEG false included.
  if (!audio.IsValid()) return fields;
  fields.ValidMPEG = true;
  fields.FileSize = audio.FileSize();
  // Joins the version and layer texts with a single space.
  fields.MPEGType = std::string(audio.VersionText()) + " " + std::string(audio.LayerText());
  fields.VBR = audio.VBR().Present;
  fields.BitRate = audio.BitRate();
  fields.SampleRate = audio.SampleRate();
  fields.Encoder = audio.EncoderText();
  return fields;
}

InfoReport InspectOpenFile(TMPEGaudio& audio, const File& file) {
  InfoReport report;
  // Set first, so the snapshot failure below reports Unreadable.
  report.Outcome = InfoReport::Status::Unreadable;
  std::optional<FileSnapshot> snapshot;
  try {
    snapshot = TMPEGaudio::Snapshot(file);
  } catch (const std::exception&) {
    // no memory for the file's ends
  }
  if (!snapshot) {
    audio.Reset();
    return report;
  }
  const NativeFormat format = DetectNativeFormat(snapshot->Head());
  // A native format whose reader returns nothing falls through to the analyser below.
  if (format != NativeFormat::None) report.Native = ReadNativeFile(*snapshot, format);
  if (report.Native) {
    // On the native path the analyser is not loaded and Fields stay empty.
    report.Outcome = InfoReport::Status::Analysed;
  } else if (audio.LoadFile(*snapshot)) {
    report.Outcome = InfoReport::Status::Analysed;
    report.Fields = DescribeAudio(audio);
  }
  return report;
}

std::string NativeFormatText(const NativeProperties& properties) {
  std::string text(NativeFormatName(properties.Format));
  // The check is a case-sensitive substring search; an empty codec leaves the name alone.
  if (!properties.Codec.empty() && text.find(properties.Codec) == std::string::npos)
    text += " (" + properties.Codec + ")";
  return text;
}

InfoReport InspectFile(TMPEGaudio& audio, const std::string& path) {
  InfoReport report;
  // An empty path keeps the default NoFile.
  if (path.empty()) return report;
  if (!FileExists(path)) {
    report.Outcome = InfoReport::Status::Missing;
    return report;
  }
  const auto file = File::Open(path, File::Mode::Read);
  if (!file) {
    audio.Reset();
    report.Outcome = InfoReport::Status::Unreadable;
    return report;
  }
  return InspectOpenFile(audio, *file);
}

}  // namespace tlm
