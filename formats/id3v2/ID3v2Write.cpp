// ID3v2 writing: the tag at the start of the file is split into its frames, the frames the fill
// sets are replaced or added, and every other frame is copied as it was.
#include "formats/id3v2/ID3v2Write.h"

#include <algorithm>
#include <array>
#include <optional>

#include "formats/id3v2/ID3v2Header.h"
#include "platform/File.h"
#include "platform/Text.h"

namespace tlm {

namespace {

constexpr std::uint8_t kUnsyncFlag = 0x80;
constexpr std::uint8_t kExtendedHeaderFlag = 0x40;
constexpr std::uint8_t kV2CompressionFlag = 0x40;
// Frame format flags of version 4.
constexpr std::uint8_t kV4FrameUnsync = 0x02;
// The largest size four 7-bit bytes hold.
constexpr std::size_t kMaxTagBody = (std::size_t{1} << 28) - 1;
// Room left after the frames of a tag that grows, so that a later fill fits in place: about 1/128
// of what follows the tag, within these bounds. The audio then moves in steps of that size.
constexpr std::size_t kMinGrowthPadding = 2048;
constexpr std::size_t kMaxGrowthPadding = 64 << 10;

struct Frame {
  std::string Id;  // 3 characters in version 2, 4 otherwise
  std::array<std::uint8_t, 2> Flags{};
  std::vector<std::uint8_t> Data;  // without unsynchronisation

  bool operator==(const Frame&) const = default;
};

struct ParsedTag {
  std::uint8_t Version = 3;
  std::vector<Frame> Frames;
};

// Undoes unsynchronisation: every 0xFF 0x00 pair loses its 0x00.
std::vector<std::uint8_t> Resync(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (bytes[i] == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0x00) ++i;
  }
  return out;
}

std::uint32_t Be32(std::span<const std::uint8_t> b) {
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

std::uint32_t Syncsafe32(std::span<const std::uint8_t> b) {
  return std::uint32_t{b[0]} << 21 | std::uint32_t{b[1]} << 14 | std::uint32_t{b[2]} << 7 | b[3];
}

bool IsSyncsafe(std::span<const std::uint8_t> b) {
  return std::none_of(b.begin(), b.begin() + 4, [](std::uint8_t x) { return x & 0x80; });
}

// A frame's size in a version 4 tag: four 7-bit bytes, unless a byte has its top bit set, as
// some writers store a plain 32-bit number there.
std::uint32_t V4FrameSize(std::span<const std::uint8_t> b) {
  return IsSyncsafe(b) ? Syncsafe32(b) : Be32(b);
}

// The frames of a tag; empty when the tag does not parse whole. Padding ends the walk.
std::optional<ParsedTag> ParseTag(std::span<const std::uint8_t> head) {
  ParsedTag tag;
  if (head.empty()) return tag;
  const auto header = ParseID3v2Header(head);
  if (!header || !header->WellFormed || header->Length != head.size()) return std::nullopt;
  tag.Version = header->Version;
  const std::uint8_t flags = header->Flags;
  std::span<const std::uint8_t> stored = head.subspan(
      kID3v2HeaderSize, head.size() - kID3v2HeaderSize - (header->Footer ? kID3v2HeaderSize : 0));
  if (tag.Version == 2 && (flags & kV2CompressionFlag)) return std::nullopt;
  // Versions 2 and 3 unsynchronise the whole tag; version 4 each frame.
  std::vector<std::uint8_t> resynced;
  if (tag.Version < 4 && (flags & kUnsyncFlag)) {
    resynced = Resync(stored);
    stored = resynced;
  }
  std::size_t pos = 0;
  if (tag.Version > 2 && (flags & kExtendedHeaderFlag)) {
    if (stored.size() < 4) return std::nullopt;
    // Version 3 counts the bytes after the size field, version 4 the whole extended header.
    const std::size_t size =
        tag.Version == 3 ? std::size_t{Be32(stored)} + 4 : std::size_t{Syncsafe32(stored)};
    if (size < 4 || size > stored.size()) return std::nullopt;
    pos = size;
  }
  const std::size_t headerSize = tag.Version == 2 ? 6 : 10;
  const std::size_t idSize = tag.Version == 2 ? 3 : 4;
  while (stored.size() - pos >= headerSize && stored[pos] != 0) {
    const auto h = stored.subspan(pos, headerSize);
    Frame frame;
    frame.Id.assign(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(idSize));
    std::size_t size = 0;
    if (tag.Version == 2) {
      size = std::size_t{h[3]} << 16 | std::size_t{h[4]} << 8 | h[5];
    } else {
      size = tag.Version == 3 ? Be32(h.subspan(4)) : V4FrameSize(h.subspan(4));
      frame.Flags = {h[8], h[9]};
    }
    pos += headerSize;
    if (size > stored.size() - pos) return std::nullopt;
    const auto data = stored.subspan(pos, size);
    pos += size;
    if (tag.Version == 4 && ((frame.Flags[1] & kV4FrameUnsync) || (flags & kUnsyncFlag))) {
      frame.Data = Resync(data);
      frame.Flags[1] &= static_cast<std::uint8_t>(~kV4FrameUnsync);
    } else {
      frame.Data.assign(data.begin(), data.end());
    }
    tag.Frames.push_back(std::move(frame));
  }
  return tag;
}

// ---- texts ----

enum Encoding : std::uint8_t { kLatin1 = 0, kUtf16 = 1, kUtf8 = 3 };

bool FitsLatin1(std::string_view utf8) {
  const auto points = CodePoints(utf8);
  return std::all_of(points.begin(), points.end(), [](char32_t c) { return c <= 0xFF; });
}

// Latin-1 where the text fits, else UTF-16 in versions 2 and 3 and UTF-8 in version 4.
Encoding EncodingFor(std::string_view utf8, std::uint8_t version) {
  if (FitsLatin1(utf8)) return kLatin1;
  return version == 4 ? kUtf8 : kUtf16;
}

void AppendText(std::vector<std::uint8_t>& out, std::string_view utf8, Encoding encoding) {
  if (encoding == kUtf8) {
    out.insert(out.end(), utf8.begin(), utf8.end());
    return;
  }
  const auto points = CodePoints(utf8);
  if (encoding == kLatin1) {
    for (const char32_t c : points) out.push_back(static_cast<std::uint8_t>(c));
    return;
  }
  const auto unit = [&](char32_t u) {
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  };
  unit(0xFEFF);
  for (const char32_t c : points) {
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
}

void AppendTerminator(std::vector<std::uint8_t>& out, Encoding encoding) {
  out.push_back(0);
  if (encoding == kUtf16) out.push_back(0);
}

Frame TextFrame(std::string id, std::string_view utf8, std::uint8_t version) {
  Frame frame;
  frame.Id = std::move(id);
  const Encoding encoding = EncodingFor(utf8, version);
  frame.Data.push_back(encoding);
  AppendText(frame.Data, utf8, encoding);
  return frame;
}

// A comment without a description, in the language given.
Frame CommentFrame(std::string id, std::string_view utf8, std::uint8_t version,
                   std::array<std::uint8_t, 3> language) {
  Frame frame;
  frame.Id = std::move(id);
  const Encoding encoding = EncodingFor(utf8, version);
  frame.Data.push_back(encoding);
  frame.Data.insert(frame.Data.end(), language.begin(), language.end());
  if (encoding == kUtf16) AppendText(frame.Data, "", encoding);  // the description's mark
  AppendTerminator(frame.Data, encoding);
  AppendText(frame.Data, utf8, encoding);
  return frame;
}

// Whether a comment frame's description is empty: the plain comment the fill sets.
bool PlainComment(const Frame& frame) {
  const auto& d = frame.Data;
  if (d.size() < 4 || (frame.Flags[1] & 0xFD) != 0) return false;
  std::size_t pos = 4;
  if (d[0] == kUtf16 || d[0] == 2) {
    if (d.size() >= pos + 2 &&
        ((d[pos] == 0xFF && d[pos + 1] == 0xFE) || (d[pos] == 0xFE && d[pos + 1] == 0xFF)))
      pos += 2;
    return d.size() >= pos + 2 && d[pos] == 0 && d[pos + 1] == 0;
  }
  return d.size() == pos || d[pos] == 0;
}

bool FourDigits(std::string_view year) {
  return year.size() == 4 &&
         std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The frame ids a fill sets, in the tag's version.
struct SetIds {
  const char *Title, *Artist, *Album, *Year, *Comment, *Track;
};
SetIds IdsFor(std::uint8_t version) {
  if (version == 2) return {"TT2", "TP1", "TAL", "TYE", "COM", "TRK"};
  return {"TIT2", "TPE1", "TALB", version == 4 ? "TDRC" : "TYER", "COMM", "TRCK"};
}

// Replaces the frames that `replaces` picks by `frame`, at the place of the first; the frame goes
// last when none is there.
template <class Picks>
void Put(std::vector<Frame>& frames, Frame frame, Picks replaces) {
  bool placed = false;
  std::vector<Frame> out;
  out.reserve(frames.size() + 1);
  for (Frame& old : frames) {
    if (!replaces(old)) {
      out.push_back(std::move(old));
    } else if (!placed) {
      out.push_back(frame);
      placed = true;
    }
  }
  if (!placed) out.push_back(std::move(frame));
  frames = std::move(out);
}

std::vector<std::uint8_t> Render(const ParsedTag& tag, std::size_t roomFor, std::uint64_t rest) {
  std::vector<std::uint8_t> out(kID3v2HeaderSize, 0);
  out[0] = 'I';
  out[1] = 'D';
  out[2] = '3';
  out[3] = tag.Version;
  for (const Frame& frame : tag.Frames) {
    out.insert(out.end(), frame.Id.begin(), frame.Id.end());
    const std::size_t size = frame.Data.size();
    if (tag.Version == 2) {
      for (const int shift : {16, 8, 0}) out.push_back(static_cast<std::uint8_t>(size >> shift));
    } else {
      const int step = tag.Version == 4 ? 7 : 8;
      const unsigned mask = tag.Version == 4 ? 0x7F : 0xFF;
      for (const int k : {3, 2, 1, 0})
        out.push_back(static_cast<std::uint8_t>((size >> (k * step)) & mask));
      out.insert(out.end(), frame.Flags.begin(), frame.Flags.end());
    }
    out.insert(out.end(), frame.Data.begin(), frame.Data.end());
  }
  const auto padding = static_cast<std::size_t>(
      std::clamp<std::uint64_t>(rest / 128, kMinGrowthPadding, kMaxGrowthPadding));
  const std::size_t length = out.size() <= roomFor ? roomFor : out.size() + padding;
  out.resize(length, 0);
  std::size_t body = length - kID3v2HeaderSize;
  for (std::size_t i = kID3v2HeaderSize; i-- > 6;) {
    out[i] = static_cast<std::uint8_t>(body & 0x7F);
    body >>= 7;
  }
  return out;
}

// The largest frame a tag of the version can hold.
std::size_t MaxFrameData(std::uint8_t version) {
  return version == 2 ? (std::size_t{1} << 24) - 1 : kMaxTagBody;
}

}  // namespace

ID3v2Rewrite RewriteID3v2Tag(std::span<const std::uint8_t> head, const ID3v2Texts& texts,
                             std::uint64_t fileSize) {
  ID3v2Rewrite result;
  const std::optional<ParsedTag> old = ParseTag(head);
  if (!old) {
    result.Kept = ID3v2Kept::Damaged;
    return result;
  }
  ParsedTag tag = *old;
  const std::uint8_t version = tag.Version;
  const SetIds ids = IdsFor(version);
  const auto setText = [&](const char* id, const std::string& text) {
    if (text.empty()) return;
    Put(tag.Frames, TextFrame(id, text, version),
        [id](const Frame& frame) { return frame.Id == id; });
  };
  setText(ids.Title, texts.Title);
  setText(ids.Artist, texts.Artist);
  setText(ids.Album, texts.Album);
  if (!texts.Year.empty()) {
    if (version == 4 || FourDigits(texts.Year))
      setText(ids.Year, texts.Year);
    else
      result.YearKept = true;
  }
  if (!texts.Comment.empty()) {
    std::array<std::uint8_t, 3> language{'e', 'n', 'g'};
    for (const Frame& frame : tag.Frames)
      if (frame.Id == ids.Comment && PlainComment(frame)) {
        std::copy_n(frame.Data.begin() + 1, 3, language.begin());
        break;
      }
    Put(tag.Frames, CommentFrame(ids.Comment, texts.Comment, version, language),
        [&](const Frame& frame) { return frame.Id == ids.Comment && PlainComment(frame); });
  }
  setText(ids.Track, texts.Track);

  for (const Frame& frame : tag.Frames)
    if (frame.Data.size() > MaxFrameData(version)) {
      result.Kept = ID3v2Kept::FrameLost;
      result.Frame = frame.Id;
      return result;
    }
  std::vector<std::uint8_t> rendered =
      Render(tag, head.size(), fileSize > head.size() ? fileSize - head.size() : 0);
  if (rendered.size() - kID3v2HeaderSize > kMaxTagBody) {
    result.Kept = ID3v2Kept::FrameLost;
    result.Frame = tag.Frames.empty() ? std::string() : tag.Frames.back().Id;
    return result;
  }

  // Read back: the new tag must hold every old frame the fill does not set, as it was and in
  // its order, and the frames it sets.
  const std::optional<ParsedTag> back = ParseTag(rendered);
  const auto isSet = [&](const Frame& frame) {
    const auto is = [&](const char* id, const std::string& text) {
      return !text.empty() && frame.Id == id;
    };
    return is(ids.Title, texts.Title) || is(ids.Artist, texts.Artist) ||
           is(ids.Album, texts.Album) || (is(ids.Year, texts.Year) && !result.YearKept) ||
           (is(ids.Comment, texts.Comment) && PlainComment(frame)) || is(ids.Track, texts.Track);
  };
  std::vector<const Frame*> kept, keptBack;
  for (const Frame& frame : old->Frames)
    if (!isSet(frame)) kept.push_back(&frame);
  if (back)
    for (const Frame& frame : back->Frames)
      if (!isSet(frame)) keptBack.push_back(&frame);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (!back || i >= keptBack.size() || !(*kept[i] == *keptBack[i])) {
      result.Kept = ID3v2Kept::FrameLost;
      result.Frame = kept[i]->Id;
      return result;
    }
  }
  if (!back || keptBack.size() != kept.size() || back->Version != version) {
    result.Kept = ID3v2Kept::FrameLost;
    result.Frame = keptBack.size() > kept.size() ? keptBack[kept.size()]->Id : std::string();
    return result;
  }
  result.Tag = std::move(rendered);
  return result;
}

ID3v2WriteResult WriteID3v2Tag(File& file, const ID3v2Texts& texts, HeadMoveLog* log) {
  ID3v2WriteResult result;
  const auto head = ReadID3v2Head(file);
  if (!head) {
    result.Rewrite.Kept = ID3v2Kept::Damaged;
    return result;
  }
  result.Rewrite = RewriteID3v2Tag(*head, texts, file.Size().value_or(0));
  if (result.Rewrite.Kept != ID3v2Kept::None) return result;
  result.Saved = ReplaceHead(file, head->size(), result.Rewrite.Tag, log);
  result.Rewrite.Tag = {};
  return result;
}

}  // namespace tlm
