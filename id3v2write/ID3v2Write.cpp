// ID3v2 writing: the tag at the start of the file is read, changed and rendered with TagLib,
// then put in place through the caller's open file.
#include "id3v2write/ID3v2Write.h"

#include <fcntl.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfile.h>

#include <algorithm>
#include <array>

#include "platform/File.h"

namespace tlm {

namespace {

constexpr std::uint64_t kHeaderSize = 10;
constexpr std::uint8_t kFooterFlag = 0x10;
constexpr std::size_t kMoveChunk = 1 << 20;

// The tag bytes as a TagLib file, so that TagLib parses them without reaching the real file.
class HeadFile : public TagLib::File {
 public:
  explicit HeadFile(TagLib::IOStream* stream) : TagLib::File(stream) {}
  TagLib::Tag* tag() const override { return nullptr; }
  TagLib::AudioProperties* audioProperties() const override { return nullptr; }
  bool save() override { return false; }
};

// The length of the tag a header announces, 0 when the bytes start no tag; empty for a header
// that starts with the marker but does not parse.
std::optional<std::uint64_t> TagLength(std::span<const std::uint8_t, kHeaderSize> header) {
  if (header[0] != 'I' || header[1] != 'D' || header[2] != '3') return 0;
  const std::uint8_t major = header[3];
  if (major < 2 || major > 4 || header[4] == 0xFF) return std::nullopt;
  std::uint64_t size = 0;
  for (std::size_t i = 6; i < kHeaderSize; ++i) {
    if (header[i] & 0x80) return std::nullopt;
    size = size << 7 | header[i];
  }
  const bool footer = major == 4 && (header[5] & kFooterFlag);
  return kHeaderSize + size + (footer ? kHeaderSize : 0);
}

// Makes the file's first `oldLength` bytes become `head`, moving the rest of the file by the
// difference. A file that cannot grow is left as it was.
bool ReplaceHead(File& file, std::uint64_t oldLength, std::span<const std::uint8_t> head) {
  const auto size = file.Size();
  if (!size || *size < oldLength) return false;
  const std::uint64_t newLength = head.size();
  std::vector<std::uint8_t> buffer;
  const auto move = [&](std::uint64_t from, std::uint64_t to, std::uint64_t count) {
    buffer.resize(static_cast<std::size_t>(count));
    return file.ReadExactAt(from, buffer) && file.WriteAt(to, buffer);
  };
  if (newLength > oldLength) {
    const std::uint64_t growth = newLength - oldLength;
    // The room is taken first, so that a full disk fails before anything moved.
    if (::posix_fallocate(file.Descriptor(), static_cast<off_t>(*size),
                          static_cast<off_t>(growth)) != 0) {
      file.Truncate(*size);
      return false;
    }
    for (std::uint64_t end = *size; end > oldLength;) {
      const std::uint64_t count = std::min<std::uint64_t>(kMoveChunk, end - oldLength);
      end -= count;
      if (!move(end, end + growth, count)) return false;
    }
  } else if (newLength < oldLength) {
    const std::uint64_t shrink = oldLength - newLength;
    for (std::uint64_t from = oldLength; from < *size;) {
      const std::uint64_t count = std::min<std::uint64_t>(kMoveChunk, *size - from);
      if (!move(from, from - shrink, count)) return false;
      from += count;
    }
    if (!file.WriteAt(0, head)) return false;
    return file.Truncate(*size - shrink);
  }
  return file.WriteAt(0, head);
}

bool FitsLatin1(const TagLib::String& text) {
  return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c <= 0xFF; });
}

TagLib::String::Type EncodingFor(const TagLib::String& text) {
  return FitsLatin1(text) ? TagLib::String::Latin1 : TagLib::String::UTF16;
}

TagLib::String Unicode(const std::string& utf8) {
  return TagLib::String(utf8, TagLib::String::UTF8);
}

void SetTextFrame(TagLib::ID3v2::Tag& tag, const char* id, const std::string& utf8) {
  tag.removeFrames(id);
  if (utf8.empty()) return;
  const TagLib::String text = Unicode(utf8);
  auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, EncodingFor(text));
  frame->setText(text);
  tag.addFrame(frame);
}

// The comment without a description is the one a plain comment field means; comments with a
// description belong to other programs and stay.
void SetComment(TagLib::ID3v2::Tag& tag, const std::string& utf8) {
  const TagLib::ID3v2::FrameList comments = tag.frameList("COMM");
  for (TagLib::ID3v2::Frame* frame : comments) {
    const auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame);
    if (comment && comment->description().isEmpty()) tag.removeFrame(frame);
  }
  if (utf8.empty()) return;
  const TagLib::String text = Unicode(utf8);
  auto* frame = new TagLib::ID3v2::CommentsFrame(EncodingFor(text));
  frame->setLanguage("eng");
  frame->setText(text);
  tag.addFrame(frame);
}

void SetTexts(TagLib::ID3v2::Tag& tag, const ID3v2Texts& texts) {
  SetTextFrame(tag, "TIT2", texts.Title);
  SetTextFrame(tag, "TPE1", texts.Artist);
  SetTextFrame(tag, "TALB", texts.Album);
  // TagLib holds the year as the recording time; a version 2.3 tag gets it back as the year.
  SetTextFrame(tag, "TDRC", texts.Year);
  SetComment(tag, texts.Comment);
  if (!texts.Track.empty()) SetTextFrame(tag, "TRCK", texts.Track);
}

// The rendered tag, sized to the old one's length when its frames fit there, so that the audio
// stays in place.
std::vector<std::uint8_t> RenderInto(const TagLib::ID3v2::Tag& tag, TagLib::ID3v2::Version version,
                                     std::uint64_t oldLength) {
  const TagLib::ByteVector rendered = tag.render(version);
  std::vector<std::uint8_t> bytes(rendered.begin(), rendered.end());
  // TagLib keeps the old size when the frames fit in it with some padding left, and otherwise
  // appends this much padding.
  constexpr std::size_t kTagLibPadding = 1024;
  if (oldLength > 0 && bytes.size() <= oldLength + kTagLibPadding)
    bytes.resize(static_cast<std::size_t>(oldLength), 0);
  // TagLib writes neither a footer, nor an extended header, nor unsynchronised frames.
  bytes[5] = 0;
  std::uint64_t size = bytes.size() - kHeaderSize;
  for (std::size_t i = kHeaderSize; i-- > 6;) {
    bytes[i] = static_cast<std::uint8_t>(size & 0x7F);
    size >>= 7;
  }
  return bytes;
}

}  // namespace

std::optional<std::uint64_t> ID3v2HeadLength(const File& file) {
  const auto size = file.Size();
  if (!size) return std::nullopt;
  if (*size < kHeaderSize) return 0;
  std::array<std::uint8_t, kHeaderSize> header{};
  if (!file.ReadExactAt(0, header)) return std::nullopt;
  const auto length = TagLength(header);
  if (!length || *length > *size) return std::nullopt;
  return length;
}

std::optional<std::vector<std::uint8_t>> ReadID3v2Head(const File& file) {
  const auto length = ID3v2HeadLength(file);
  if (!length) return std::nullopt;
  std::vector<std::uint8_t> head(static_cast<std::size_t>(*length));
  if (!file.ReadExactAt(0, head)) return std::nullopt;
  return head;
}

bool WriteID3v2Tag(File& file, const ID3v2Texts& texts) {
  const auto head = ReadID3v2Head(file);
  if (!head) return false;
  std::vector<std::uint8_t> rendered;
  if (head->empty()) {
    TagLib::ID3v2::Tag tag;
    SetTexts(tag, texts);
    rendered = RenderInto(tag, TagLib::ID3v2::v3, 0);
  } else {
    TagLib::ByteVector bytes(reinterpret_cast<const char*>(head->data()),
                             static_cast<unsigned int>(head->size()));
    TagLib::ByteVectorStream stream(bytes);
    HeadFile headFile(&stream);
    TagLib::ID3v2::Tag tag(&headFile, 0);
    // A tag TagLib does not take whole would lose its frames.
    if (tag.header()->completeTagSize() != head->size()) return false;
    SetTexts(tag, texts);
    const auto version = tag.header()->majorVersion() == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3;
    rendered = RenderInto(tag, version, head->size());
  }
  return ReplaceHead(file, head->size(), rendered);
}

bool RestoreID3v2Head(File& file, std::span<const std::uint8_t> head) {
  const auto length = ID3v2HeadLength(file);
  return length && ReplaceHead(file, *length, head);
}

}  // namespace tlm
