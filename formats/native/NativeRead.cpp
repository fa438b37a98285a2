// Reading the audio properties and tag fields of FLAC, Ogg Vorbis, Opus, MP4, WAV and AIFF files
// through TagLib, with the file class of the format the file's first bytes name.
#include "formats/native/NativeRead.h"

#include <taglib/aifffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mp4file.h>
#include <taglib/opusfile.h>
#include <taglib/tiostream.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <span>
#include <vector>

#include "platform/File.h"
#include "platform/FileSnapshot.h"

namespace tlm {
namespace {

using TagLib::AudioProperties;

// A file open for reading as TagLib's stream: reads are served from one window of the file, so
// that the many small reads of a tag's headers cost no system call each, and the window is
// filled from the file's ends already read where they hold it.
class FileReadStream : public TagLib::IOStream {
 public:
  explicit FileReadStream(const FileSnapshot& file) : file_(file), size_(file.Size()) {}

  TagLib::FileName name() const override { return ""; }
  bool readOnly() const override { return true; }
  bool isOpen() const override { return true; }
  long tell() const override { return static_cast<long>(pos_); }
  long length() override { return static_cast<long>(size_); }

  void seek(long offset, Position from = Beginning) override {
    const auto base = static_cast<long long>(from == Beginning ? 0
                                             : from == Current ? pos_
                                                               : size_);
    const long long target = base + offset;
    if (target >= 0) pos_ = static_cast<std::uint64_t>(target);
  }

  TagLib::ByteVector readBlock(unsigned long length) override {
    // Never more than the file holds, whatever size a damaged header claims.
    constexpr std::uint64_t kMostBytes = std::numeric_limits<unsigned int>::max();
    const std::uint64_t count =
        pos_ < size_ ? std::min({std::uint64_t{length}, size_ - pos_, kMostBytes}) : 0;
    TagLib::ByteVector out(static_cast<unsigned int>(count), '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
    std::size_t got = 0;
    if (count <= kWindowBytes) {
      if (pos_ < windowPos_ || pos_ + count > windowPos_ + window_.size()) {
        // A read before the window is taken for a scan backwards (as for an Ogg file's last
        // page): the new window ends where the read ends.
        const bool backwards = !window_.empty() && pos_ < windowPos_;
        const std::uint64_t end = pos_ + count;
        Fill(backwards && end > kWindowBytes ? end - kWindowBytes : backwards ? 0 : pos_);
      }
      if (pos_ >= windowPos_) {
        got = static_cast<std::size_t>(
            std::min<std::uint64_t>(count, windowPos_ + window_.size() - pos_));
        std::copy_n(window_.begin() + static_cast<std::ptrdiff_t>(pos_ - windowPos_), got, bytes);
      }
    } else {
      got = file_.ReadAt(pos_, std::span(bytes, static_cast<std::size_t>(count))).value_or(0);
    }
    out.resize(static_cast<unsigned int>(got));
    pos_ += got;
    return out;
  }

  // A reader never writes.
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  void truncate(long) override {}

 private:
  static constexpr std::size_t kWindowBytes = 4 * 1024;

  void Fill(std::uint64_t pos) {
    window_.resize(kWindowBytes);
    windowPos_ = pos;
    window_.resize(file_.ReadAt(pos, window_).value_or(0));
  }

  const FileSnapshot& file_;
  std::uint64_t size_;
  std::uint64_t pos_ = 0;
  std::vector<std::uint8_t> window_;
  std::uint64_t windowPos_ = 0;
};

// Only the stream's headers are read: no scan of the audio for an exact bit rate.
constexpr auto kReadStyle = AudioProperties::Fast;

std::string Utf8(const TagLib::String& text) { return text.to8Bit(true); }

// The first text of a key in a map of texts; empty when the key is absent.
template <class Map, class Key>
std::string FirstText(const Map& map, const Key& key) {
  const auto it = map.find(key);
  return it == map.end() || it->second.isEmpty() ? std::string() : Utf8(it->second.front());
}

// Vorbis comments, looked up in their own map (no copy of the whole tag).
NativeFields FieldsOf(const TagLib::Ogg::XiphComment* tag) {
  NativeFields fields;
  if (!tag) return fields;
  const TagLib::Ogg::FieldListMap& map = tag->fieldListMap();
  fields.Title = FirstText(map, "TITLE");
  fields.Artist = FirstText(map, "ARTIST");
  fields.Album = FirstText(map, "ALBUM");
  fields.Year = FirstText(map, "DATE");
  fields.Comment = FirstText(map, "COMMENT");
  // Many writers put the comment into DESCRIPTION.
  if (fields.Comment.empty()) fields.Comment = FirstText(map, "DESCRIPTION");
  fields.Track = FirstText(map, "TRACKNUMBER");
  fields.Disc = FirstText(map, "DISCNUMBER");
  return fields;
}

// The iTunes-style atoms of an MP4 tag; a number pair reads "n/N" ("n" without a total).
NativeFields FieldsOf(const TagLib::MP4::Tag* tag) {
  NativeFields fields;
  if (!tag) return fields;
  const auto text = [tag](const char* atom) {
    if (!tag->contains(atom)) return std::string();
    const TagLib::StringList texts = tag->item(atom).toStringList();
    return texts.isEmpty() ? std::string() : Utf8(texts.front());
  };
  const auto pair = [tag](const char* atom) {
    if (!tag->contains(atom)) return std::string();
    const TagLib::MP4::Item::IntPair numbers = tag->item(atom).toIntPair();
    if (numbers.first <= 0) return std::string();
    std::string out = std::to_string(numbers.first);
    if (numbers.second > 0) out += "/" + std::to_string(numbers.second);
    return out;
  };
  fields.Title = text("\251nam");
  fields.Artist = text("\251ART");
  fields.Album = text("\251alb");
  fields.Year = text("\251day");
  fields.Comment = text("\251cmt");
  fields.Track = pair("trkn");
  fields.Disc = pair("disk");
  return fields;
}

// The fields of any other tag through its own field map (the base class's map knows only a few
// fields).
template <class Tag>
NativeFields FieldsOf(const Tag* tag) {
  NativeFields fields;
  if (!tag) return fields;
  const TagLib::PropertyMap map = tag->properties();
  fields.Title = FirstText(map, "TITLE");
  fields.Artist = FirstText(map, "ARTIST");
  fields.Album = FirstText(map, "ALBUM");
  fields.Year = FirstText(map, "DATE");
  fields.Comment = FirstText(map, "COMMENT");
  fields.Track = FirstText(map, "TRACKNUMBER");
  fields.Disc = FirstText(map, "DISCNUMBER");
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

// The properties of a lossless stream, whose duration is its sample count over its rate.
template <class Audio>
void ReadLossless(const Audio& audio, NativeProperties& properties) {
  ReadCommon(audio, properties);
  if (properties.SampleRate > 0)
    properties.Duration = static_cast<double>(audio.sampleFrames()) / properties.SampleRate;
  properties.BitsPerSample = audio.bitsPerSample();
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
  ReadLossless(*audio, result.Properties);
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
  ReadLossless(*audio, result.Properties);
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
  ReadLossless(*audio, result.Properties);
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

std::optional<NativeFile> ReadNativeFile(const FileSnapshot& file, NativeFormat format) {
  try {
    FileReadStream stream(file);
    std::optional<NativeFile> read = ReadFormat(stream, format);
    if (read) read->Properties.Format = format;
    return read;
  } catch (const std::exception&) {
    // No memory for what the file claims to hold.
    return std::nullopt;
  }
}

std::optional<NativeFile> ReadNativeFile(const std::string& path) {
  constexpr std::size_t kHeadBytes = 16 * 1024, kTailBytes = 4 * 1024;
  try {
    const auto file = File::Open(path, File::Mode::Read);
    const auto snapshot = file ? FileSnapshot::Read(*file, kHeadBytes, kTailBytes) : std::nullopt;
    if (!snapshot) return std::nullopt;
    return ReadNativeFile(*snapshot, DetectNativeFormat(snapshot->Head()));
  } catch (const std::exception&) {
    return std::nullopt;  // no memory for the file's ends
  }
}

}  // namespace tlm
