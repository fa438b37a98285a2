// The six fields of the MPEG information panel, shared by the window and `tlm info`.
#include "session/InfoPanel.h"

#include <array>

#include "platform/File.h"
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

std::optional<NativeFile> InspectNative(const File& file) {
  std::array<std::uint8_t, kNativeFormatHeadBytes> head{};
  const auto got = file.ReadAt(0, head);
  if (!got) return std::nullopt;
  const NativeFormat format = DetectNativeFormat(std::span(head).first(*got));
  if (format == NativeFormat::None) return std::nullopt;
  return ReadNativeFile(file, format);
}

std::string NativeFormatText(const NativeProperties& properties) {
  std::string text(NativeFormatName(properties.Format));
  if (!properties.Codec.empty() && text.find(properties.Codec) == std::string::npos)
    text += " (" + properties.Codec + ")";
  return text;
}

InfoReport InspectFile(TMPEGaudio& audio, const std::string& path) {
  InfoReport report;
  if (path.empty()) return report;
  if (!FileExists(path)) {
    report.Outcome = InfoReport::Status::Missing;
    return report;
  }
  if (const auto file = File::Open(path, File::Mode::Read)) {
    report.Native = InspectNative(*file);
    if (report.Native) {
      report.Outcome = InfoReport::Status::Analysed;
      return report;
    }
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
