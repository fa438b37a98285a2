// ID3v2 tag reading: header, frame walk and text decoding.
#include "formats/id3v2/ID3v2.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formats/id3v1/ID3v1.h"
#include "formats/id3v2/ID3v2Header.h"
#include "platform/File.h"
#include "platform/FileSnapshot.h"
#include "platform/Text.h"

namespace tlm {

namespace {

constexpr std::uint8_t kCompressionFlag = 0x80;
constexpr std::size_t kFrameBufferSize = 500;

// Number of frame kinds that are read.
constexpr std::size_t kFrameSlotCount = 17;

// The working record of one read.
struct TagInfo {
  std::uint8_t Version = 0;
  // Length of the whole file in bytes.
  std::uint64_t FileSize = 0;
  // Raw data of the last kept frame of each kind (500 bytes, zero-filled), or empty.
  std::array<std::string, kFrameSlotCount> Frames;
};

// Frame identifiers per slot: versions 3-4, then version 2.
struct FrameId {
  std::string_view V34;
  std::string_view V2;
};
constexpr std::array<FrameId, kFrameSlotCount> FrameIds = {{
    {"TIT2", "TT2"},  // 1 title
    {"TPE1", "TP1"},  // 2 artist
    {"TALB", "TAL"},  // 3 album
    {"TRCK", "TRK"},  // 4 track
    {"TYER", "TYE"},  // 5 year
    {"TCON", "TCO"},  // 6 genre
    {"COMM", "COM"},  // 7 comment
    {"TCOM", "TCM"},  // 8 composer
    {"TENC", "TEN"},  // 9 encoder
    {"TCOP", "TCR"},  // 10 rights
    {"TLAN", "TLA"},  // 11 language
    {"WXXX", "WXX"},  // 12 user URL
    {"TDRC", "TOR"},  // 13 recording time, year fallback
    {"TOPE", "TOA"},  // 14 original artist, artist fallback
    {"TIT1", "TT1"},  // 15 content group, title fallback
    {"TOAL", "TOT"},  // 16 original album, album fallback
    {"TPOS", "TPA"},  // 17 part of a set (disc)
}};

enum Slot : std::size_t {
  kTitle,
  kArtist,
  kAlbum,
  kTrack,
  kYear,
  kGenre,
  kComment,
  kComposer,
  kEncoder,
  kRights,
  kLanguage,
  kUserUrl,
  kRecordingTime,
  kOriginalArtist,
  kGroup,
  kOriginalAlbum,
  kDisc,
};

std::uint8_t ByteAt(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// What one read at the start of a file takes: a usual tag whole.
constexpr std::size_t kUsualTagBytes = 16 * 1024;

// The first bytes of the file as the snapshot holds them, so that a usual tag needs no further
// read; reads beyond them go to the file.
class TagBytes {
 public:
  explicit TagBytes(const FileSnapshot& file) : file_(file), head_(file.Head()) {}
  std::span<const std::uint8_t> Head() const { return head_; }

  // Takes the rest of a tag that is longer than the first bytes in one read, up to a bound;
  // the frame walk reads what lies beyond it frame by frame.
  void ExtendTo(std::uint64_t end) {
    constexpr std::uint64_t kMaxWhole = 1u << 20;
    const std::size_t start = head_.size();
    const auto limit = static_cast<std::size_t>(std::min(end, kMaxWhole));
    if (start >= file_.Size() || limit <= start) return;
    std::vector<std::uint8_t> rest(limit - start);
    const auto got = file_.ReadAt(start, rest);
    if (!got || *got == 0) return;  // a failed read leaves the walk to the file
    owned_.reserve(start + *got);
    owned_.assign(head_.begin(), head_.end());
    owned_.insert(owned_.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(*got));
    head_ = owned_;
  }

  bool ReadExactAt(std::uint64_t pos, std::span<std::uint8_t> out) const {
    if (pos <= head_.size() && head_.size() - pos >= out.size()) {
      std::copy_n(head_.begin() + static_cast<std::ptrdiff_t>(pos), out.size(), out.begin());
      return true;
    }
    return file_.ReadExactAt(pos, out);
  }

 private:
  const FileSnapshot& file_;
  std::vector<std::uint8_t> owned_;
  std::span<const std::uint8_t> head_;
};

// Text encodings: ISO-8859-1, UTF-16 (byte order by its mark), UTF-16 big-endian, UTF-8.
enum Encoding : std::uint8_t { kLatin1 = 0, kUtf16 = 1, kUtf16BigEndian = 2, kUtf8 = 3 };

// Frames in any of the four encodings are kept.
void StoreFrame(std::string_view id, const std::string& raw, TagInfo& info) {
  if (raw.empty() || ByteAt(raw, 0) > kUtf8) return;
  for (std::size_t slot = 0; slot < FrameIds.size(); ++slot) {
    const std::string_view want = info.Version > 2 ? FrameIds[slot].V34 : FrameIds[slot].V2;
    if (want == id) info.Frames[slot] = raw;
  }
}

// Walks the frames from offset 10 up to the tag size, keeping the first 500 data bytes of
// each frame of a known kind. Any short read ends the walk; what was kept stays.
void ReadFrames(const TagBytes& file, std::uint64_t tagSize, TagInfo& info) {
  const bool v2 = info.Version == 2;
  const std::size_t headerSize = v2 ? 6 : 10;
  const std::size_t idSize = v2 ? 3 : 4;
  const std::uint64_t fileSize = info.FileSize;
  std::uint64_t pos = kID3v2HeaderSize;
  std::string data(kFrameBufferSize, '\0');  // a frame's first bytes, zeros after them
  while (pos < tagSize && pos < fileSize) {
    std::array<std::uint8_t, 10> h{};
    if (!file.ReadExactAt(pos, std::span(h).first(headerSize))) return;
    if (h[0] < 'A' || h[0] > 'Z') return;
    const std::uint64_t dataPos = pos + headerSize;
    std::uint32_t size;
    if (v2) {
      size = (std::uint32_t{h[3]} << 16) | (std::uint32_t{h[4]} << 8) | h[5];
    } else {
      size = (std::uint32_t{h[4]} << 24) | (std::uint32_t{h[5]} << 16) |
             (std::uint32_t{h[6]} << 8) | h[7];
    }
    const std::size_t want = std::min<std::size_t>(size, kFrameBufferSize);
    if (!file.ReadExactAt(dataPos, std::span(reinterpret_cast<std::uint8_t*>(data.data()), want)))
      return;
    std::fill(data.begin() + static_cast<std::ptrdiff_t>(want), data.end(), '\0');
    const bool compressed = !v2 && (h[9] & kCompressionFlag);
    if (!compressed)
      StoreFrame(std::string_view(reinterpret_cast<const char*>(h.data()), idSize), data, info);
    pos = dataPos + size;
  }
}

// 16-bit text after the encoding byte. A mark FE FF or FF FE sets the byte order; without
// one, UTF-16 is little-endian and UTF-16BE big-endian. A unit 0 ends the text and byte-order
// marks are dropped. Text that runs to the end of the kept bytes may be cut there: a pair's
// first half at the end goes.
std::string Decode16(std::string_view raw) {
  std::string_view bytes = raw.substr(1);
  bool bigEndian = ByteAt(raw, 0) == kUtf16BigEndian;
  if (bytes.size() >= 2 && ByteAt(bytes, 0) == 0xFE && ByteAt(bytes, 1) == 0xFF)
    bigEndian = true;
  else if (bytes.size() >= 2 && ByteAt(bytes, 0) == 0xFF && ByteAt(bytes, 1) == 0xFE)
    bigEndian = false;
  bool ended = false;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    if (bytes[i] == 0 && bytes[i + 1] == 0) {
      bytes = bytes.substr(0, i);
      ended = true;
      break;
    }
  }
  std::u16string text;
  for (const char16_t unit : Utf16Units(bytes, bigEndian)) {
    if (unit == 0xFEFF) continue;
    text += unit;
  }
  if (!ended && !text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
  return std::string(TrimBlanks(Utf16ToUtf8(text)));
}

// UTF-8 text after the encoding byte, trimmed like 8-bit text. A character cut at the end of
// the kept bytes goes; any other byte that is not UTF-8 becomes U+FFFD.
std::string DecodeUtf8(std::string_view raw) {
  return ValidUtf8(TrimBlanks(WithoutCutUtf8Tail(raw.substr(1))));
}

std::string DecodeFrameText(std::string_view raw) {
  if (raw.empty()) return {};
  switch (ByteAt(raw, 0)) {
    case kUtf16:
    case kUtf16BigEndian:
      return Decode16(raw);
    case kUtf8:
      return DecodeUtf8(raw);
    default:
      return Latin1ToUtf8(TrimBlanks(raw));
  }
}

std::string FirstNonEmpty(std::string_view a, std::string_view b) {
  std::string text = DecodeFrameText(a);
  return text.empty() ? DecodeFrameText(b) : text;
}

std::optional<std::uint8_t> DigitValue(char c, bool hex) {
  if (hex) return HexDigitValue(c);
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  return std::nullopt;
}

// Leading spaces, an optional sign, then decimal digits or, after "$", "x" or "0x",
// hexadecimal digits. Anything else, nothing at all or an overflow gives 0.
std::int32_t ParseInt(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  bool hex = false;
  if (!s.empty() && (s.front() == '$' || s.front() == 'x' || s.front() == 'X')) {
    hex = true;
    s.remove_prefix(1);
  } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    hex = true;
    s.remove_prefix(2);
  }
  if (s.empty()) return 0;
  const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
  std::uint64_t value = 0;
  for (const char c : s) {
    const auto digit = DigitValue(c, hex);
    if (!digit) return 0;
    value = value * (hex ? 16 : 10) + *digit;
    if (value > limit) return 0;
  }
  const auto magnitude = static_cast<std::int64_t>(value);
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t ParseTrack(std::string_view raw) {
  const std::string text = DecodeFrameText(raw);
  const std::string_view view(text);
  return ParseInt(view.substr(0, view.find('/')));
}

std::string ParseYear(std::string_view yearRaw, std::string_view timeRaw) {
  std::string year = DecodeFrameText(yearRaw);
  if (!year.empty()) return year;
  const std::string time = DecodeFrameText(timeRaw);
  return std::string(LeftChars(time, 4));
}

// The genre named by a leading "(n)" when n indexes the genre table.
std::optional<std::string_view> LeadingGenreNumber(std::string_view text) {
  const auto close = text.find(')');
  if (!text.starts_with('(') || close == std::string_view::npos || close < 2 || close > 4)
    return std::nullopt;
  unsigned index = 0;
  for (const char c : text.substr(1, close - 1)) {
    const auto digit = DigitValue(c, false);
    if (!digit) return std::nullopt;
    index = index * 10 + *digit;
  }
  if (index >= GenreCount) return std::nullopt;
  return GenreName(static_cast<std::uint8_t>(index));
}

// "(17)Rock" gives "Rock": everything up to the last ")" goes. When nothing is left, a
// leading "(n)" gives the name of genre n: "(17)" and "(17)(18)" give "Rock".
std::string ParseGenre(std::string_view raw) {
  std::string text = DecodeFrameText(raw);
  const auto close = text.rfind(')');
  if (close == std::string::npos) return text;
  std::string rest = text.substr(close + 1);
  if (rest.empty()) {
    if (const auto name = LeadingGenreNumber(text)) return std::string(*name);
  }
  return rest;
}

// The text after the description of a comment (with a language code) or user URL frame.
// The two-byte separator of 16-bit text (encodings 1 and 2) is looked for on unit
// boundaries. The URL of a user URL frame is ISO-8859-1 whatever the encoding byte.
std::string ParseDescribedText(std::string_view raw, bool withLanguage) {
  if (raw.empty()) return {};
  const char encoding = raw[0];
  const bool wide = encoding == kUtf16 || encoding == kUtf16BigEndian;
  std::string_view rest = raw.substr(std::min<std::size_t>(raw.size(), withLanguage ? 4 : 1));
  if (wide) {
    std::size_t skip = 1;
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
      if (rest[i] == 0 && rest[i + 1] == 0) {
        skip = i + 2;
        break;
      }
    }
    rest.remove_prefix(std::min(skip, rest.size()));
  } else {
    const auto sep = rest.find('\0');
    if (sep != std::string_view::npos) rest.remove_prefix(sep + 1);
  }
  if (!withLanguage) return Latin1ToUtf8(TrimBlanks(rest));
  std::string text(1, encoding);
  text += rest;
  return DecodeFrameText(text);
}

}  // namespace

void TID3v2::Reset() { *this = TID3v2(); }

bool TID3v2::LoadFile(const std::string& path) {
  Reset();
  const auto file = File::Open(path, File::Mode::Read);
  return file && LoadFile(*file);
}

bool TID3v2::LoadFile(const File& file) {
  Reset();
  const auto snapshot = FileSnapshot::Read(file, kUsualTagBytes, 0);
  return snapshot && LoadFile(*snapshot);
}

std::uint64_t TID3v2::Load(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
  const FileSnapshot snapshot(head, fileSize);
  // Without the header, the bytes up to its end; with it, the bytes up to the tag's end.
  const std::uint64_t end = LoadFile(snapshot)
                                ? static_cast<std::uint64_t>(tagSize_)
                                : std::min<std::uint64_t>(fileSize, kID3v2HeaderSize);
  return end > head.size() ? end - head.size() : 0;
}

bool TID3v2::LoadFile(const FileSnapshot& file) {
  Reset();
  TagBytes bytes(file);
  const std::uint64_t fileSize = file.Size();
  if (bytes.Head().size() < kID3v2HeaderSize) return false;
  const auto header = ParseID3v2Header(bytes.Head());
  if (!header) return true;
  present_ = true;
  version_ = header->Version;
  // A tag that claims more than the file holds has no size.
  const std::uint64_t tagSize = header->Length > fileSize ? 0 : header->Length;
  tagSize_ = static_cast<std::int32_t>(tagSize);
  if (version_ < 2 || version_ > 4 || tagSize == 0) return true;
  TagInfo info;
  info.Version = version_;
  info.FileSize = fileSize;
  bytes.ExtendTo(tagSize);
  ReadFrames(bytes, tagSize, info);

  const auto& f = info.Frames;
  title_ = FirstNonEmpty(f[kTitle], f[kGroup]);
  artist_ = FirstNonEmpty(f[kArtist], f[kOriginalArtist]);
  album_ = FirstNonEmpty(f[kAlbum], f[kOriginalAlbum]);
  track_ = static_cast<std::uint16_t>(ParseTrack(f[kTrack]));
  trackText_ = DecodeFrameText(f[kTrack]);
  discText_ = DecodeFrameText(f[kDisc]);
  year_ = ParseYear(f[kYear], f[kRecordingTime]);
  genre_ = ParseGenre(f[kGenre]);
  comment_ = ParseDescribedText(f[kComment], true);
  composer_ = DecodeFrameText(f[kComposer]);
  encoder_ = DecodeFrameText(f[kEncoder]);
  rights_ = DecodeFrameText(f[kRights]);
  language_ = DecodeFrameText(f[kLanguage]);
  userUrl_ = ParseDescribedText(f[kUserUrl], false);
  return true;
}

}  // namespace tlm
