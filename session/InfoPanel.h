// The six fields of the MPEG information panel, shared by the window and `tlm info`; for a file
// of a format with a tag of its own, the panel of the same shape that describes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/mpeg/MPEGaudio.h"
#include "formats/native/NativeRead.h"

namespace tlm {

// The panel's fields as values; the faces word them. All empty but ValidMPEG (false) for
// invalid audio.
struct InfoFields {
  bool ValidMPEG = false;
  std::int64_t FileSize = 0;  // bytes
  std::string MPEGType;       // "MPEG 1 Layer III"
  bool VBR = false;
  std::int32_t BitRate = 0;     // kbit/s
  std::int32_t SampleRate = 0;  // Hz
  std::string Encoder;
};

// The panel's fields for an analyser after a successful LoadFile.
InfoFields DescribeAudio(const TMPEGaudio& audio);

// What selecting a file shows: the fields, or why there are none.
struct InfoReport {
  enum class Status { NoFile, Missing, Unreadable, Analysed };
  Status Outcome = Status::NoFile;
  InfoFields Fields;
  // A file of a format with a tag of its own, described by its reader instead (Fields empty).
  std::optional<NativeFile> Native;
};

// Runs the panel's steps for a path: an empty path shows nothing, a missing file and a failed
// analysis say so, else the analysed fields, or a native format's properties. The analyser keeps
// what it found.
InfoReport InspectFile(TMPEGaudio& audio, const std::string& path);

// Describes an open file, whose two ends are read once: by its format's reader when its first
// bytes name a format with a tag of its own and the reader can read it, else by the analyser.
// Analysed, or Unreadable when neither can.
InfoReport InspectOpenFile(TMPEGaudio& audio, const File& file);

// The rows of the panel of a file with a tag of its own, in the order shown.
enum class NativeInfoRow : std::uint8_t {
  Format,
  Duration,
  BitRate,
  SampleRate,
  Channels,
  BitsPerSample
};
inline constexpr NativeInfoRow kNativeInfoRows[] = {
    NativeInfoRow::Format,     NativeInfoRow::Duration, NativeInfoRow::BitRate,
    NativeInfoRow::SampleRate, NativeInfoRow::Channels, NativeInfoRow::BitsPerSample};

// The native panel's format row: the format's name, with the codec after it where the name does
// not say it ("FLAC", "Ogg Vorbis", "MP4 (AAC)", "WAV (PCM)").
std::string NativeFormatText(const NativeProperties& properties);

}  // namespace tlm
