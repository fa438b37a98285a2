// Reading the audio properties and tag fields of FLAC, Ogg Vorbis, Opus, MP4, WAV and AIFF files
// through TagLib, with the file class of the format the file's first bytes name.
#include "formats/native/NativeRead.h"

#include <taglib/aifffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mp4file.h>
#include <taglib/opusfile.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include <exception>
#include <span>

namespace tlm {
namespace {

using TagLib::AudioProperties;

// Only the stream's headers are read: no scan of the audio for an exact bit rate.
constexpr auto kReadStyle = AudioProperties::Fast;

std::string Utf8(const TagLib::String& text) { return text.to8Bit(true); }

std::string FirstValue(const TagLib::PropertyMap& map, const char* key) {
  const auto it = map.find(key);
  return it == map.end() || it->second.isEmpty() ? std::string() : Utf8(it->second.front());
}

// The fields of a tag through its own field map (the base class's map knows only a few fields).
template <class Tag>
NativeFields FieldsOf(const Tag* tag) {
  NativeFields fields;
  if (!tag) return fields;
  const TagLib::PropertyMap map = tag->properties();
  fields.Title = FirstValue(map, "TITLE");
  fields.Artist = FirstValue(map, "ARTIST");
  fields.Album = FirstValue(map, "ALBUM");
  fields.Year = FirstValue(map, "DATE");
  fields.Comment = FirstValue(map, "COMMENT");
  // Vorbis comments often carry the comment as DESCRIPTION.
  if (fields.Comment.empty()) fields.Comment = FirstValue(map, "DESCRIPTION");
  fields.Track = FirstValue(map, "TRACKNUMBER");
  fields.Disc = FirstValue(map, "DISCNUMBER");
  return fields;
}

// The properties every format has; the duration from milliseconds, for the formats whose sample
// count TagLib does not give.
void ReadCommon(const AudioProperties& audio, NativeProperties& properties) {
  properties.BitRate = audio.bitrate();
  properties.SampleRate = audio.sampleRate();
  properties.Channels = audio.channels();
  properties.Duration = audio.lengthInMilliseconds() / 1000.0;
}

void SetSampleDuration(std::uint64_t frames, NativeProperties& properties) {
  if (properties.SampleRate > 0)
    properties.Duration = static_cast<double>(frames) / properties.SampleRate;
}

// The codec of a WAV file from its format tag.
std::string WavCodec(int formatTag) {
  constexpr int kPCM = 1, kFloat = 3, kExtensible = 0xFFFE;
  switch (formatTag) {
    case kPCM:
    case kExtensible:
      return "PCM";
    case kFloat:
      return "PCM float";
    default:
      return {};
  }
}

// The codec of an AIFF file: plain AIFF and the uncompressed AIFF-C types hold PCM.
std::string AiffCodec(const TagLib::RIFF::AIFF::Properties& audio) {
  if (!audio.isAiffC()) return "PCM";
  const std::string type = audio.compressionType().data();
  if (type == "NONE" || type == "sowt" || type == "twos") return "PCM";
  return Utf8(audio.compressionName());
}

std::optional<NativeFile> ReadFLAC(TagLib::IOStream& stream) {
  TagLib::FLAC::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true, kReadStyle);
  const auto* audio = file.audioProperties();
  if (!file.isValid() || !audio) return std::nullopt;
  NativeFile result;
  result.Properties.Codec = "FLAC";
  ReadCommon(*audio, result.Properties);
  SetSampleDuration(audio->sampleFrames(), result.Properties);
  result.Properties.BitsPerSample = audio->bitsPerSample();
  if (file.hasXiphComment()) result.Fields = FieldsOf(file.xiphComment());
  return result;
}

template <class OggFile>
std::optional<NativeFile> ReadOgg(TagLib::IOStream& stream, const char* codec) {
  OggFile file(&stream, true, kReadStyle);
  const auto* audio = file.audioProperties();
  if (!file.isValid() || !audio) return std::nullopt;
  NativeFile result;
  result.Properties.Codec = codec;
  ReadCommon(*audio, result.Properties);
  result.Fields = FieldsOf(file.tag());
  return result;
}

std::optional<NativeFile> ReadMP4(TagLib::IOStream& stream) {
  TagLib::MP4::File file(&stream, true, kReadStyle);
  const auto* audio = file.audioProperties();
  if (!file.isValid() || !audio) return std::nullopt;
  NativeFile result;
  ReadCommon(*audio, result.Properties);
  switch (audio->codec()) {
    case TagLib::MP4::Properties::AAC:
      result.Properties.Codec = "AAC";
      break;
    case TagLib::MP4::Properties::ALAC:
      result.Properties.Codec = "ALAC";
      result.Properties.BitsPerSample = audio->bitsPerSample();
      break;
    case TagLib::MP4::Properties::Unknown:
      break;
  }
  if (file.hasMP4Tag()) result.Fields = FieldsOf(file.tag());
  return result;
}

std::optional<NativeFile> ReadWAV(TagLib::IOStream& stream) {
  TagLib::RIFF::WAV::File file(&stream, true, kReadStyle);
  const auto* audio = file.audioProperties();
  if (!file.isValid() || !audio) return std::nullopt;
  NativeFile result;
  result.Properties.Codec = WavCodec(audio->format());
  ReadCommon(*audio, result.Properties);
  SetSampleDuration(audio->sampleFrames(), result.Properties);
  result.Properties.BitsPerSample = audio->bitsPerSample();
  // The ID3 chunk is the file's tag; a file without one may still carry a RIFF INFO list.
  if (file.hasID3v2Tag())
    result.Fields = FieldsOf(file.ID3v2Tag());
  else if (file.hasInfoTag())
    result.Fields = FieldsOf(file.InfoTag());
  return result;
}

std::optional<NativeFile> ReadAIFF(TagLib::IOStream& stream) {
  TagLib::RIFF::AIFF::File file(&stream, true, kReadStyle);
  const auto* audio = file.audioProperties();
  if (!file.isValid() || !audio) return std::nullopt;
  NativeFile result;
  result.Properties.Codec = AiffCodec(*audio);
  ReadCommon(*audio, result.Properties);
  SetSampleDuration(audio->sampleFrames(), result.Properties);
  result.Properties.BitsPerSample = audio->bitsPerSample();
  if (file.hasID3v2Tag()) result.Fields = FieldsOf(file.tag());
  return result;
}

std::optional<NativeFile> ReadFormat(TagLib::IOStream& stream, NativeFormat format) {
  switch (format) {
    case NativeFormat::None:
      return std::nullopt;
    case NativeFormat::FLAC:
      return ReadFLAC(stream);
    case NativeFormat::OggVorbis:
      return ReadOgg<TagLib::Ogg::Vorbis::File>(stream, "Vorbis");
    case NativeFormat::Opus:
      return ReadOgg<TagLib::Ogg::Opus::File>(stream, "Opus");
    case NativeFormat::MP4:
      return ReadMP4(stream);
    case NativeFormat::WAV:
      return ReadWAV(stream);
    case NativeFormat::AIFF:
      return ReadAIFF(stream);
  }
  return std::nullopt;
}

}  // namespace

std::optional<NativeFile> ReadNativeFile(const std::string& path) {
  try {
    TagLib::FileStream stream(path.c_str(), true);
    if (!stream.isOpen()) return std::nullopt;
    const TagLib::ByteVector head = stream.readBlock(kNativeFormatHeadBytes);
    const NativeFormat format = DetectNativeFormat(std::span(
        reinterpret_cast<const std::uint8_t*>(head.data()), static_cast<std::size_t>(head.size())));
    if (format == NativeFormat::None) return std::nullopt;
    stream.seek(0);
    std::optional<NativeFile> file = ReadFormat(stream, format);
    if (file) file->Properties.Format = format;
    return file;
  } catch (const std::exception&) {
    // No memory for what the file claims to hold.
    return std::nullopt;
  }
}

}  // namespace tlm
