// The audio properties and tag fields of a file in one of the formats with a tag of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/native/NativeFormat.h"

namespace tlm {

struct NativeProperties {
  NativeFormat Format = NativeFormat::None;
  std::string Codec;               // "FLAC", "Vorbis", "Opus", "AAC", "ALAC", "PCM" ...
  std::optional<double> Duration;  // seconds, unrounded
  std::int32_t BitRate = 0;        // kbit/s, 0 when unknown
  std::int32_t SampleRate = 0;     // Hz
  std::int32_t Channels = 0;
  std::int32_t BitsPerSample = 0;  // 0 for lossy codecs
};

// The fields of the file's own tag (UTF-8), empty when absent.
struct NativeFields {
  std::string Title, Artist, Album, Year, Comment, Track, Disc;
};

struct NativeFile {
  NativeProperties Properties;
  NativeFields Fields;
};

class FileSnapshot;

// Reads a file of a native format. Empty when it is not one, or cannot be read.
std::optional<NativeFile> ReadNativeFile(const std::string& path);
// Reads an open file, through the bytes of its ends already read, whose format its first bytes
// told (DetectNativeFormat). Empty for None, and when the file cannot be read as that format.
std::optional<NativeFile> ReadNativeFile(const FileSnapshot& file, NativeFormat format);

}  // namespace tlm
