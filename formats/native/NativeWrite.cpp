// A native tag write is made by TagLib into a piece table over the file (NativeStream), checked
// against the old bytes, and given out as the one region of the file that changes.
#include "formats/native/NativeWrite.h"

#include <aifffile.h>
#include <flacfile.h>
#include <id3v2framefactory.h>
#include <id3v2tag.h>
#include <mp4file.h>
#include <opusfile.h>
#include <vorbisfile.h>
#include <wavfile.h>
#include <xiphcomment.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string_view>

#include "formats/id3v2/ID3v2Header.h"
#include "formats/id3v2/ID3v2Write.h"
#include "formats/native/NativeLayout.h"
#include "formats/native/NativeStream.h"
#include "platform/File.h"

namespace tlm {

namespace {

using TagLib::String;

// Builds a TagLib string from UTF-8 bytes. TagLib's plain string constructor reads bytes as
// Latin-1 otherwise.
String Utf8(const std::string& text) { return String(text, String::UTF8); }

// A view over the vector's own storage, not a copy, so it must not outlive `data`.
std::span<const std::uint8_t> BytesOf(const TagLib::ByteVector& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

// Copies the bytes into a new ByteVector. The size is narrowed to unsigned int, which is the
// length type of TagLib's constructor.
TagLib::ByteVector VectorOf(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned int>(bytes.size())};
}

// The parts of "n/N"; empty texts when the track is not set.
std::pair<std::string, std::string> TrackParts(const std::string& track) {
  // Splits at the first slash: "3/12" gives {"3","12"}, "3" gives {"3",""}, "/12" gives {"","12"}
  // and "" gives {"",""}.
  const auto slash = track.find('/');
  if (slash == std::string::npos) return {track, {}};
  return {track.substr(0, slash), track.substr(slash + 1)};
}

// What a check found: nothing lost, the tag unreadable, or the name of a field that is lost.
struct Finding {
  // None is also the default, so a value-initialised Finding ({}) means nothing was lost.
  NativeKept Kept = NativeKept::None;
  std::string Field;
};
Finding Lost(std::string field) { return {NativeKept::FieldLost, std::move(field)}; }
// Shared by every check that cannot parse what it reads. Unreadable carries no field name.
const Finding kUnreadable{NativeKept::Unreadable, {}};

// ---- Vorbis comments (FLAC, Ogg Vorbis, Opus) ----

using FieldValues = std::vector<std::pair<std::string, std::string>>;  // name, UTF-8 value

// TITLE always comes first and is set even when empty. Any other field goes in only when its text
// is non-empty. For example, Track "5/" adds TRACKNUMBER=5 and no TRACKTOTAL.
FieldValues XiphFields(const NativeTexts& texts) {
  FieldValues fields{{"TITLE", texts.Title}};
  const auto add = [&](const char* name, const std::string& value) {
    if (!value.empty()) fields.emplace_back(name, value);
  };
  add("ARTIST", texts.Artist);
  add("ALBUM", texts.Album);
  add("DATE", texts.Year);
  add("COMMENT", texts.Comment);
  const auto [number, total] = TrackParts(texts.Track);
  add("TRACKNUMBER", number);
  add("TRACKTOTAL", total);
  return fields;
}

void SetXiphFields(TagLib::Ogg::XiphComment& comment, const FieldValues& fields) {
  // With replace set to true, addField drops every existing value of that name before adding this
  // one. A set field therefore ends with exactly one value, which is what CompareXiph checks.
  for (const auto& [name, value] : fields) comment.addField(name, Utf8(value), true);
}

// The values of each name, in their order (an entry without "=" is its own name, valueless).
std::map<std::string, std::vector<std::string>> ValuesByName(const VorbisComment& comment) {
  // Keys are whatever VorbisEntryName returns for the entry. Values keep their order of
  // appearance, so a reordering of repeated fields counts as a change.
  std::map<std::string, std::vector<std::string>> values;
  for (const auto entry : comment.Entries) {
    const auto sign = std::find(entry.begin(), entry.end(), std::uint8_t{'='});
    // A valueless entry is stored as a single NUL character rather than "". This keeps "NAME"
    // apart from "NAME=" when the two sides are compared.
    std::string value =
        sign == entry.end() ? std::string(1, '\0') : std::string(sign + 1, entry.end());
    values[VorbisEntryName(entry)].push_back(std::move(value));
  }
  return values;
}

std::string XiphFieldName(const std::string& name) {
  // Both picture field names are reported to the caller as "picture".
  return name == "METADATA_BLOCK_PICTURE" || name == "COVERART" ? "picture" : name;
}

// Every field the write does not set is in the new comment value for value, names aside from
// their case; the set fields hold their one value.
Finding CompareXiph(const VorbisComment& old, const VorbisComment& now, const FieldValues& set) {
  // The vendor string is compared first, byte for byte.
  if (!std::ranges::equal(old.Vendor, now.Vendor)) return Lost("vendor");
  auto before = ValuesByName(old), after = ValuesByName(now);
  for (const auto& [name, value] : set) {
    // The set field must hold exactly its one value. It is then erased from both maps so the loops
    // below do not compare it again.
    if (after[name] != std::vector<std::string>{value}) return Lost(name);
    before.erase(name);
    after.erase(name);
  }
  // Looking up a missing name with operator[] inserts an empty vector into `after`. That empty
  // vector fails the equality test here, and the next loop skips it because of `!values.empty()`.
  for (const auto& [name, values] : before)
    if (after[name] != values) return Lost(XiphFieldName(name));
  for (const auto& [name, values] : after)
    if (!values.empty() && !before.contains(name)) return Lost(XiphFieldName(name));
  return {};
}

std::optional<VorbisComment> CommentAfter(std::span<const std::uint8_t> packet,
                                          std::string_view mark) {
  // The packet must begin with the mark, compared byte by byte. A shorter packet is rejected
  // before any comparison.
  if (packet.size() < mark.size() ||
      !std::equal(mark.begin(), mark.end(), packet.begin(),
                  [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }))
    return std::nullopt;
  // Everything after the mark is parsed as the comment body.
  return ParseVorbisComment(packet.subspan(mark.size()));
}

// ---- FLAC ----

ReadBytes ReaderOf(const NativeStream& stream) {
  // The lambda captures the stream by reference, so it must not outlive it. The bound check is
  // written as `out.size() <= Size - pos` rather than `pos + out.size() <= Size` so the sum cannot
  // overflow.
  return [&stream](std::uint64_t pos, std::span<std::uint8_t> out) {
    return pos <= stream.Size() && out.size() <= stream.Size() - pos && stream.Read(pos, out);
  };
}

// Every metadata block but the comment and padding is kept byte for byte and in order, the
// comment keeps what it does not set, and the audio is the same bytes.
Finding CheckFLAC(const NativeStream& old, const NativeStream& now, const FieldValues& set) {
  const auto oldBlocks = FLACMetadataBlocks(ReaderOf(old), old.Size());
  const auto newBlocks = FLACMetadataBlocks(ReaderOf(now), now.Size());
  if (!oldBlocks || !newBlocks) return kUnreadable;
  // Padding and the comment are left out because the write may resize or rewrite them. Every other
  // block must survive unchanged.
  const auto kept = [](const FLACBlock& block) {
    return block.Type != kFLACPadding && block.Type != kFLACComment;
  };
  std::vector<FLACBlock> oldKept, newKept;
  std::ranges::copy_if(*oldBlocks, std::back_inserter(oldKept), kept);
  std::ranges::copy_if(*newBlocks, std::back_inserter(newKept), kept);
  for (std::size_t i = 0; i < oldKept.size(); ++i) {
    // A block of type 6 is reported as "picture"; any other type is reported as "metadata block".
    const std::string name = oldKept[i].Type == 6 ? "picture" : "metadata block";
    // Blocks are compared pairwise by position. `i >= newKept.size()` catches a block that
    // disappeared.
    if (i >= newKept.size() || newKept[i].Type != oldKept[i].Type ||
        newKept[i].Length != oldKept[i].Length ||
        now.Bytes(newKept[i].Offset, newKept[i].Length) !=
            old.Bytes(oldKept[i].Offset, oldKept[i].Length))
      return Lost(name);
  }
  // Reached only when every old block matched, so an unequal count here means the new file has
  // extra blocks.
  if (newKept.size() != oldKept.size()) return Lost("metadata block");
  const auto commentOf = [](const NativeStream& stream, const std::vector<FLACBlock>& blocks,
                            std::vector<std::uint8_t>& bytes) -> std::optional<VorbisComment> {
    const auto block = std::ranges::find(blocks, kFLACComment, &FLACBlock::Type);
    // A stream with no comment block compares as an empty comment, so every set field in the new
    // one passes.
    if (block == blocks.end()) return VorbisComment{};
    // The bytes go into a vector owned by the caller rather than a local.
    bytes = stream.Bytes(block->Offset, block->Length);
    return ParseVorbisComment(bytes);
  };
  std::vector<std::uint8_t> oldBytes, newBytes;
  const auto oldComment = commentOf(old, *oldBlocks, oldBytes);
  const auto newComment = commentOf(now, *newBlocks, newBytes);
  if (!oldComment || !newComment) return kUnreadable;
  if (Finding lost = CompareXiph(*oldComment, *newComment, set); lost.Kept != NativeKept::None)
    return lost;
  // The audio starts where the last metadata block ends. For example, a last block at offset 8000
  // with length 4000 means the audio starts at 12000.
  const std::uint64_t oldAudio = oldBlocks->back().Offset + oldBlocks->back().Length;
  const std::uint64_t newAudio = newBlocks->back().Offset + newBlocks->back().Length;
  // Both the audio lengths and the bytes must match. SameAsFile compares the edited stream at
  // newAudio with the unchanged file at oldAudio.
  if (old.Size() - oldAudio != now.Size() - newAudio ||
      !now.SameAsFile(newAudio, oldAudio, now.Size() - newAudio))
    return Lost("audio");
  return {};
}

// ---- Ogg ----

template <class OggFile>
Finding WriteOgg(NativeStream& old, NativeStream& edited, const FieldValues& set,
                 std::string_view mark, std::initializer_list<unsigned> keptPackets) {
  // `before` reads the untouched stream. It supplies the old comment packet (packet 1) and copies
  // of the packets listed in keptPackets.
  OggFile before(old.FromStart(), false);
  if (!before.isValid()) return kUnreadable;
  const TagLib::ByteVector oldPacket = before.packet(1);
  std::vector<TagLib::ByteVector> oldKept;
  for (const unsigned i : keptPackets) oldKept.push_back(before.packet(i));
  {
    // The editing file lives only inside this scope. It is gone before `after` parses the edited
    // stream afresh.
    OggFile file(edited.FromStart(), false);
    if (!file.isValid() || !file.tag()) return kUnreadable;
    SetXiphFields(*file.tag(), set);
    // save writes into the edited stream's piece table, never into the file.
    if (!file.save()) return kUnreadable;
  }
  OggFile after(edited.FromStart(), false);
  if (!after.isValid()) return kUnreadable;
  const TagLib::ByteVector newPacket = after.packet(1);
  const auto oldComment = CommentAfter(BytesOf(oldPacket), mark);
  const auto newComment = CommentAfter(BytesOf(newPacket), mark);
  if (!oldComment || !newComment) return kUnreadable;
  if (Finding lost = CompareXiph(*oldComment, *newComment, set); lost.Kept != NativeKept::None)
    return lost;
  std::size_t at = 0;
  // `at` walks oldKept in step with keptPackets, so each packet is compared with its own old copy.
  for (const unsigned i : keptPackets)
    if (after.packet(i) != oldKept[at++]) return Lost("stream header");
  return {};
}

// ---- MP4 ----

using TagLib::MP4::Item;

// Every item the write does not set is the same atom, byte for byte and in its order among those
// of its name; the set ones read back through TagLib as set.
Finding WriteMP4(NativeStream& old, NativeStream& edited, const NativeTexts& texts) {
  // The title key is always present, even when empty. Other keys are added only for non-empty
  // texts, mirroring XiphFields.
  std::map<String, TagLib::StringList> set;
  set["\251nam"] = Utf8(texts.Title);
  const auto add = [&](const char* key, const std::string& value) {
    if (!value.empty()) set[key] = Utf8(value);
  };
  add("\251ART", texts.Artist);
  add("\251alb", texts.Album);
  add("\251day", texts.Year);
  add("\251cmt", texts.Comment);
  const auto [number, total] = TrackParts(texts.Track);
  // PlanNativeTagWrite allows at most nine digits, so stoi cannot overflow: 999999999 is below
  // 2^31−1. An absent number or total becomes 0.
  const std::pair track{number.empty() ? 0 : std::stoi(number),
                        total.empty() ? 0 : std::stoi(total)};
  {
    TagLib::MP4::File file(edited.FromStart(), false);
    if (!file.isValid() || !file.tag()) return kUnreadable;
    // setItem replaces any existing item of the same key.
    for (const auto& [key, values] : set) file.tag()->setItem(key, Item(values));
    if (!number.empty()) file.tag()->setItem("trkn", Item(track.first, track.second));
    if (!file.save()) return kUnreadable;
  }
  TagLib::MP4::File after(edited.FromStart(), false);
  if (!after.isValid() || !after.tag()) return kUnreadable;
  for (const auto& [key, values] : set)
    if (after.tag()->item(key).toStringList() != values) return Lost(key.to8Bit(true));
  if (!number.empty()) {
    const auto pair = after.tag()->item("trkn").toIntPair();
    if (std::pair(pair.first, pair.second) != track) return Lost("trkn");
  }
  // The atoms are compared as raw bytes from the item list, independent of TagLib's own parse.
  const auto oldItems = MP4ListItems(ReaderOf(old), old.Size());
  const auto newItems = MP4ListItems(ReaderOf(edited), edited.Size());
  if (!oldItems || !newItems) return kUnreadable;
  const bool trackSet = !number.empty();
  const auto byName = [&](const std::vector<MP4Item>& items) {
    std::map<std::string, std::vector<std::vector<std::uint8_t>>> named;
    for (const MP4Item& item : items) {
      // Written keys are left out of the comparison. "trkn" is left out only when a track was
      // actually set; otherwise the old track atom must survive byte for byte.
      const bool written =
          (item.Name == "trkn" && trackSet) || set.contains(String(item.Name, String::Latin1));
      if (!written) named[item.Name].push_back(item.Bytes);
    }
    return named;
  };
  const auto before = byName(*oldItems), now = byName(*newItems);
  for (const auto& [name, atoms] : before)
    if (!now.contains(name) || now.at(name) != atoms)
      return Lost(name == "covr" ? "picture" : name);
  for (const auto& [name, atoms] : now)
    if (!before.contains(name)) return Lost(name);
  return {};
}

// ---- WAV and AIFF: the ID3v2 tag in a chunk of its own ----

// The chunks of a RIFF or AIFF file, which TagLib keeps for its subclasses.
template <class Base>
class Chunks : public Base {
 public:
  // The false argument tells TagLib not to read audio properties.
  explicit Chunks(NativeStream* stream) : Base(stream, false) {}
  using Base::chunkCount;
  using Base::chunkData;
  using Base::chunkDataSize;
  using Base::chunkName;
  using Base::chunkOffset;
  using Base::setChunkData;

  // The chunk that holds the ID3v2 tag, if any.
  std::optional<unsigned> TagChunk() {
    // The first chunk named "ID3 " or "id3 " wins, and later ones are treated as ordinary chunks.
    for (unsigned i = 0; i < chunkCount(); ++i)
      if (chunkName(i) == "ID3 " || chunkName(i) == "id3 ") return i;
    return std::nullopt;
  }
};

// A list chunk of a WAV file holds its INFO tag.
std::string ChunkFieldName(const TagLib::ByteVector& name) {
  return name == "LIST" ? "INFO" : std::string(name.data(), name.size());
}

Finding NotedID3v2(const ID3v2Rewrite& rewrite) {
  if (rewrite.Kept == ID3v2Kept::Damaged) return kUnreadable;
  if (rewrite.Kept == ID3v2Kept::FrameLost) return Lost(rewrite.Frame);
  return {};
}

template <class Base>
Finding WriteChunkTag(NativeStream& old, NativeStream& edited, const NativeTexts& texts) {
  // Everything about the old layout is read from the old stream, which nothing edits.
  Chunks<Base> before(old.FromStart());
  if (!before.isValid()) return kUnreadable;
  const auto oldChunk = before.TagChunk();
  TagLib::ByteVector data;
  if (oldChunk) data = before.chunkData(*oldChunk);
  // The tag may be followed by bytes of the chunk that are no part of it: they stay after it.
  std::size_t tagLength = 0;
  if (oldChunk) {
    // The header's length must fit inside the chunk. For example, with 1000 bytes of chunk data
    // and a 900-byte tag, the 100 trailing bytes are appended after the rewritten tag.
    const auto header = ParseID3v2Header(BytesOf(data));
    if (!header || header->Length > data.size()) return kUnreadable;
    tagLength = static_cast<std::size_t>(header->Length);
  }
  const ID3v2Texts id3{texts.Title, texts.Artist,  texts.Album,
                       texts.Year,  texts.Comment, texts.Track};
  // With no tag chunk, `data` is empty and tagLength is 0, so the tag is built from nothing.
  const ID3v2Rewrite rewrite = RewriteID3v2Tag(BytesOf(data).first(tagLength), id3);
  // A damaged old tag, or a frame the rewrite would lose, stops the write before the stream is
  // touched.
  if (Finding kept = NotedID3v2(rewrite); kept.Kept != NativeKept::None) return kept;
  TagLib::ByteVector newData = VectorOf(rewrite.Tag);
  newData.append(data.mid(static_cast<unsigned>(tagLength)));
  {
    Chunks<Base> file(edited.FromStart());
    if (!file.isValid()) return kUnreadable;
    // An existing chunk is replaced in place. Otherwise the true argument makes TagLib add a new
    // "ID3 " chunk.
    if (oldChunk)
      file.setChunkData(*oldChunk, newData);
    else
      file.setChunkData("ID3 ", newData, true);
  }
  Chunks<Base> after(edited.FromStart());
  if (!after.isValid()) return kUnreadable;
  const auto newChunk = after.TagChunk();
  // A file whose chunks TagLib cannot place the tag among is damaged.
  if (!newChunk || after.chunkData(*newChunk) != newData) return kUnreadable;
  // Every other chunk, the INFO list and the audio among them, is the same bytes.
  unsigned next = 0;
  // The old tag chunk is skipped, and `next` steps over the new tag chunk. For example, with
  // chunks fmt, data and ID3 at index 2 on both sides, fmt and data pair with 0 and 1, and next
  // ends at 3. The same happens when the tag chunk is newly added at index 2.
  for (unsigned i = 0; i < before.chunkCount(); ++i) {
    if (oldChunk && i == *oldChunk) continue;
    if (next == *newChunk) ++next;
    if (next >= after.chunkCount() || after.chunkName(next) != before.chunkName(i) ||
        after.chunkDataSize(next) != before.chunkDataSize(i) ||
        !edited.SameAsFile(after.chunkOffset(next), before.chunkOffset(i), before.chunkDataSize(i)))
      return Lost(ChunkFieldName(before.chunkName(i)));
    ++next;
  }
  if (next == *newChunk) ++next;
  // Any leftover chunk in the new file is one the write added.
  if (next != after.chunkCount()) return Lost("chunk");
  return {};
}

// ---- reading back ----

// Whether a fresh read of the written file through TagLib sees the title set.
template <class FileType, class... Extra>
bool ReadsTitle(NativeStream& stream, const std::string& title, Extra... extra) {
  // Extra arguments such as a frame factory go before the readProperties flag, which is false.
  FileType file(stream.FromStart(), extra..., false);
  return file.isValid() && file.tag() && file.tag()->title() == Utf8(title);
}

// None has no reader, so its read-back fails.
bool TitleReadBack(NativeFormat format, NativeStream& stream, const std::string& title) {
  switch (format) {
    case NativeFormat::FLAC:
      return ReadsTitle<TagLib::FLAC::File>(stream, title, TagLib::ID3v2::FrameFactory::instance());
    case NativeFormat::OggVorbis:
      return ReadsTitle<TagLib::Ogg::Vorbis::File>(stream, title);
    case NativeFormat::Opus:
      return ReadsTitle<TagLib::Ogg::Opus::File>(stream, title);
    case NativeFormat::MP4:
      return ReadsTitle<TagLib::MP4::File>(stream, title);
    case NativeFormat::WAV:
      return ReadsTitle<TagLib::RIFF::WAV::File>(stream, title);
    case NativeFormat::AIFF:
      return ReadsTitle<TagLib::RIFF::AIFF::File>(stream, title);
    case NativeFormat::None:
      break;
  }
  return false;
}

Finding WriteInto(NativeFormat format, NativeStream& old, NativeStream& edited,
                  const NativeTexts& texts) {
  switch (format) {
    case NativeFormat::FLAC: {
      const FieldValues set = XiphFields(texts);
      {
        // xiphComment(true) creates the comment if the file has none, so the set fields always
        // have somewhere to go.
        TagLib::FLAC::File file(edited.FromStart(), TagLib::ID3v2::FrameFactory::instance(), false);
        if (!file.isValid()) return kUnreadable;
        SetXiphFields(*file.xiphComment(true), set);
        if (!file.save()) return kUnreadable;
      }
      return CheckFLAC(old, edited, set);
    }
    case NativeFormat::OggVorbis:
      return WriteOgg<TagLib::Ogg::Vorbis::File>(old, edited, XiphFields(texts), "\x03vorbis",
                                                 {0, 2});
    case NativeFormat::Opus:
      return WriteOgg<TagLib::Ogg::Opus::File>(old, edited, XiphFields(texts), "OpusTags", {0});
    case NativeFormat::MP4:
      return WriteMP4(old, edited, texts);
    case NativeFormat::WAV:
      return WriteChunkTag<TagLib::RIFF::WAV::File>(old, edited, texts);
    case NativeFormat::AIFF:
      return WriteChunkTag<TagLib::RIFF::AIFF::File>(old, edited, texts);
    case NativeFormat::None:
      break;
  }
  // Reached only for None, which is reported as NotTagged.
  return {NativeKept::NotTagged, {}};
}

NativeEdit Unreadable(NativeFormat format) {
  NativeEdit edit;
  edit.Format = format;
  edit.Kept = NativeKept::Unreadable;
  return edit;
}

}  // namespace

NativeFormat NativeFormatOf(const File& file) {
  std::array<std::uint8_t, kNativeFormatHeadBytes> head{};
  // The read may return fewer bytes than the buffer holds, so detection sees only the bytes
  // actually read.
  const auto read = file.ReadAt(0, head);
  return read ? DetectNativeFormat(std::span(head).first(*read)) : NativeFormat::None;
}

NativeEdit PlanNativeTagWrite(const File& file, const NativeTexts& texts) {
  NativeEdit edit;
  const auto size = file.Size();
  // No size could be had for the file. A size of zero still goes on to format detection.
  if (!size) return Unreadable(NativeFormat::None);
  edit.Format = NativeFormatOf(file);
  if (edit.Format == NativeFormat::None) {
    edit.Kept = NativeKept::NotTagged;
    return edit;
  }
  // TagLib stores tracks and counts as numbers: a track that is none is refused.
  const auto [number, total] = TrackParts(texts.Track);
  // An empty text passes this check, because all_of over an empty range is true. So "" and "7"
  // pass, while "/3" fails on the next line, and "12a" or a ten-digit number fail here.
  const auto digits = [](const std::string& text) {
    return text.size() <= 9 &&
           std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(number) || !digits(total) || (number.empty() && !total.empty())) {
    edit.Kept = NativeKept::FieldLost;
    edit.Field = "track";
    return edit;
  }
  try {
    // Both streams sit over the same bytes. `old` is never edited and serves as the reference,
    // while `edited` takes the write.
    NativeStream old(file, *size), edited(file, *size);
    Finding found = WriteInto(edit.Format, old, edited, texts);
    // The read-back runs only when every check found nothing lost.
    if (found.Kept == NativeKept::None && !TitleReadBack(edit.Format, edited, texts.Title))
      found = Lost("title");
    // A failed file read overrides any finding, because the checks may have seen short data.
    if (old.ReadFailed() || edited.ReadFailed()) found = kUnreadable;
    edit.Kept = found.Kept;
    edit.Field = std::move(found.Field);
    if (edit.Kept != NativeKept::None) return edit;
    const NativeStream::Difference changed = edited.Changed();
    edit.Offset = changed.First;
    edit.OldLength = *size;
    edit.NewLength = edited.Size();
    edit.NewRegion = edited.Bytes(changed.First, changed.End - changed.First);
    // When the lengths differ, the old region runs to the old end. For example, with an old size
    // of 10000 and a change from 42 to a new length of 10500, NewRegion is 10458 bytes and
    // OldRegion is 9958.
    const std::uint64_t oldEnd = edit.NewLength == edit.OldLength ? changed.End : edit.OldLength;
    edit.OldRegion = old.Bytes(changed.First, oldEnd - changed.First);
    // The reads for the two regions can fail as well.
    if (old.ReadFailed() || edited.ReadFailed()) return Unreadable(edit.Format);
  } catch (const std::exception&) {
    // Exceptions from TagLib, stoi or allocation all end as Unreadable rather than escaping.
    return Unreadable(edit.Format);
  }
  return edit;
}

bool ApplyNativeEdit(File& file, const NativeEdit& edit) {
  // Refuses edits that were not planned successfully, and files whose length changed since
  // planning.
  if (edit.Kept != NativeKept::None || file.Size() != edit.OldLength) return false;
  // Only onto the bytes it was planned on.
  std::vector<std::uint8_t> now(edit.OldRegion.size());
  // The bytes are checked before anything is written, so a mismatch leaves the file untouched.
  if (!file.ReadExactAt(edit.Offset, now) || now != edit.OldRegion) return false;
  if (!file.WriteAt(edit.Offset, edit.NewRegion)) return false;
  // Truncation is skipped when the length is unchanged. The size is checked again after the sync.
  if (edit.NewLength != edit.OldLength && !file.Truncate(edit.NewLength)) return false;
  if (!file.SyncData() || file.Size() != edit.NewLength) return false;
  std::vector<std::uint8_t> back(edit.NewRegion.size());
  // The written region is read back from the file and must equal the planned bytes.
  return file.ReadExactAt(edit.Offset, back) && back == edit.NewRegion;
}

bool RestoreNativeRegion(File& file, std::uint64_t offset, std::span<const std::uint8_t> oldRegion,
                         std::uint64_t oldLength) {
  // The file is always cut to oldLength, even when the length did not change. Writing the old
  // region, which runs to the old end when lengths differ, undoes any partial write.
  if (!file.WriteAt(offset, oldRegion) || !file.Truncate(oldLength) || !file.SyncData())
    return false;
  std::vector<std::uint8_t> back(oldRegion.size());
  // The restore succeeds only if the length matches and the region reads back equal to the old
  // bytes.
  return file.Size() == oldLength && file.ReadExactAt(offset, back) &&
         std::ranges::equal(back, oldRegion);
}

}  // namespace tlm
