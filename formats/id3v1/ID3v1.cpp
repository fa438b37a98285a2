// ID3v1 tag reading, writing and stripping; the genre table.
#include "formats/id3v1/ID3v1.h"

#include <optional>
#include <span>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace tlm {

// The genre byte of a tag indexes this table directly, so the order of entries must stay as it is:
// moving one would make saved genre bytes name other genres. Entries from "Folk" on are the common
// extension.
const std::array<std::string_view, GenreCount> GenreNames = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    // Common extension.
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progessive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "A capella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",
    "Terror",
    "Indie",
    "BritPop",
    "Negerpunk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta Rap",
    "Heavy Metal",
    "Black Metal",
    "Crossover",
    "Contemporary Christian",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Trash Metal",
    "Anime",
    "JPop",
    "Synthpop",
};

// The bounds check keeps bytes from GenreCount to 255 from reading past the table. They give an
// empty name, and 255, the "no genre" value, is among them.
std::string_view GenreName(std::uint8_t index) {
  return index < GenreCount ? GenreNames[index] : std::string_view();
}

namespace {

constexpr std::size_t kBlockSize = kID3v1BlockSize;
using Block = ID3v1Block;

// Slot offsets and sizes in the block.
constexpr std::size_t kTitleAt = 3;
// Each slot starts where the previous one ends: title 3+30 gives artist at 33, then album at 63,
// year at 93, and 93+4 gives the comment at 97.
constexpr std::size_t kArtistAt = 33;
constexpr std::size_t kAlbumAt = 63;
constexpr std::size_t kYearAt = 93;
constexpr std::size_t kCommentAt = 97;
constexpr std::size_t kTextSlot = 30;
constexpr std::size_t kYearSlot = 4;
// In version 1.1 the comment gives up its last two bytes. Byte 125 holds a zero and byte 126 the
// track, so 97+28 reaches exactly 125.
constexpr std::size_t kCommentSlotV11 = 28;
constexpr std::size_t kZeroByteAt = 125;
constexpr std::size_t kTrackAt = 126;
constexpr std::size_t kGenreAt = 127;

bool HasMarker(std::span<const std::uint8_t, kBlockSize> block) {
  return block[0] == 'T' && block[1] == 'A' && block[2] == 'G';
}

// The last 128 bytes of a file.
std::optional<Block> ReadTagBlock(const File& file, std::uint64_t size) {
  // A file shorter than one block cannot end with a tag. It yields no block, which callers treat
  // as unreadable rather than untagged.
  if (size < kBlockSize) return std::nullopt;
  Block block{};
  if (!file.ReadExactAt(size - kBlockSize, block)) return std::nullopt;
  return block;
}

std::optional<Block> ReadTagBlock(const File& file) {
  const auto size = file.Size();
  if (!size) return std::nullopt;
  return ReadTagBlock(file, *size);
}

std::optional<Block> ReadTagBlock(const std::string& path) {
  const auto file = File::Open(path, File::Mode::Read);
  if (!file) return std::nullopt;
  return ReadTagBlock(*file);
}

// Opens a file for writing, first granting the owner write permission where it lacks it.
std::optional<File> OpenForWriting(const std::string& path) {
  // Permission is granted before the open is tried, so it stays granted even when the open then
  // fails.
  MakeOwnerWritable(path);
  return File::Open(path, File::Mode::ReadWrite);
}

// Writes the block over the tag that ends the file, or appends it where there is none.
// An append that fails part-way is cut back, so the file keeps its old length.
bool PutTagBlock(File& file, const Block& block, const std::optional<ID3v1End>& seen) {
  const auto size = file.Size();
  // A file shorter than 128 bytes gets no tag, not even an appended one, because its end cannot be
  // checked for a marker.
  if (!size || *size < kBlockSize) return false;
  bool tagged = false;
  // The caller's view of the file's end is used only while the size still matches. Any other size
  // means the file changed, so the last block is read again.
  if (seen && seen->Size == *size) {
    tagged = seen->Tagged;
  } else {
    Block last{};
    if (!file.ReadExactAt(*size - kBlockSize, last)) return false;
    tagged = HasMarker(last);
  }
  if (tagged) return file.WriteAt(*size - kBlockSize, block);
  // An untagged file grows by exactly one block. For example, a 5000-byte file gets the block at
  // 5000 and ends at 5128. If the write fails it is cut back to 5000.
  if (file.WriteAt(*size, block)) return true;
  file.Truncate(*size);
  return false;
}

// 2 (version 1.1) when byte 125 is a NUL or space and byte 126 differs from it, else 1.
std::uint8_t DetectTagVersion(std::span<const std::uint8_t, kBlockSize> block) {
  const std::uint8_t b125 = block[kZeroByteAt];
  const std::uint8_t b126 = block[kTrackAt];
  // For example, byte 125 = 0x00 with byte 126 = 7 reads as version 1.1 with track 7. Two NULs (or
  // two spaces) are taken as padding at the end of a 30-byte comment, so they read as 1.0.
  if ((b125 == 0x00 && b126 != 0x00) || (b125 == 0x20 && b126 != 0x20)) return 2;
  return 1;
}

// A slot's bytes without trailing blanks, as UTF-8. Inner NULs stay.
std::string SlotText(std::span<const std::uint8_t, kBlockSize> block, std::size_t at,
                     std::size_t size) {
  std::span<const std::uint8_t> bytes = block.subspan(at, size);
  // Only the tail is trimmed, so blanks and NULs inside the slot survive into the text.
  while (!bytes.empty() && IsBlank(static_cast<char>(bytes.back())))
    bytes = bytes.first(bytes.size() - 1);
  return Latin1ToUtf8(bytes);
}

void PutSlot(Block& block, std::size_t at, std::size_t size, const std::string& text) {
  // Text longer than the slot is cut at `size` bytes. Shorter text leaves the rest of the slot at
  // the zeros the block started with.
  const std::string bytes = Utf8ToLatin1(text);
  for (std::size_t i = 0; i < bytes.size() && i < size; ++i)
    block[at + i] = static_cast<std::uint8_t>(bytes[i]);
}

// The setter rule: cut to 255 characters, drop trailing blanks, keep `capacity` characters.
std::string FieldText(std::string_view text, std::size_t capacity) {
  // The 255-character cut comes before trimming, so blanks past character 255 never affect the
  // result. For example, "Song   " with capacity 30 gives "Song".
  text = LeftChars(text, TID3v1::kMaxSetterInput);
  return std::string(LeftChars(TrimTrailingBlanks(text), capacity));
}

}  // namespace

void TID3v1::Reset() { *this = TID3v1(); }

bool TID3v1::LoadFile(const std::string& path) {
  // Resetting first means a failed open leaves an empty object rather than the fields of an
  // earlier load.
  Reset();
  const auto file = File::Open(path, File::Mode::Read);
  return file && LoadFile(*file);
}

bool TID3v1::LoadFile(const File& file) {
  Reset();
  const auto block = ReadTagBlock(file);
  return block && Load(*block);
}

bool TID3v1::Load(std::span<const std::uint8_t> fileEnd) {
  Reset();
  // Fewer than 128 bytes is the only failure. A full block without "TAG" succeeds with Present()
  // false and every field at its default.
  if (fileEnd.size() < kBlockSize) return false;
  const auto block = fileEnd.last<kBlockSize>();
  if (!HasMarker(block)) return true;
  present_ = true;
  tagVersion_ = DetectTagVersion(block);
  title_ = SlotText(block, kTitleAt, kTextSlot);
  artist_ = SlotText(block, kArtistAt, kTextSlot);
  album_ = SlotText(block, kAlbumAt, kTextSlot);
  year_ = SlotText(block, kYearAt, kYearSlot);
  // With a track byte, the comment is read from 28 bytes only, so the zero and the track are not
  // taken as text.
  if (tagVersion_ == 2) {
    comment_ = SlotText(block, kCommentAt, kCommentSlotV11);
    track_ = block[kTrackAt];
  } else {
    comment_ = SlotText(block, kCommentAt, kTextSlot);
  }
  // The raw byte is kept even when it lies outside the genre table; GenreName then gives an empty
  // name.
  genreIndex_ = block[kGenreAt];
  return true;
}

bool TID3v1::SaveFile(const std::string& path) const {
  // A file whose last 128 bytes cannot be read is left alone, permissions included.
  if (!ReadTagBlock(path)) return false;
  auto file = OpenForWriting(path);
  return file && SaveFile(*file);
}

bool TID3v1::SaveFile(File& file, const std::optional<ID3v1End>& seen) const {
  return PutTagBlock(file, TagBlock(), seen);
}

ID3v1Block TID3v1::TagBlock() const {
  // The block starts zeroed, so unused slot bytes, byte 125 and byte 126 are NUL unless set below.
  ID3v1Block block{};
  block[0] = 'T';
  block[1] = 'A';
  block[2] = 'G';
  PutSlot(block, kTitleAt, kTextSlot, title_);
  PutSlot(block, kArtistAt, kTextSlot, artist_);
  PutSlot(block, kAlbumAt, kTextSlot, album_);
  PutSlot(block, kYearAt, kYearSlot, year_);
  // A nonzero track selects the 28-byte comment slot, so a 30-character comment loses its last two
  // characters in the file.
  PutSlot(block, kCommentAt, track_ > 0 ? kCommentSlotV11 : kTextSlot, comment_);
  if (track_ > 0) {
    // The zero at 125 followed by a nonzero track is exactly what DetectTagVersion reads back as
    // 1.1. For example, track 5 writes 0x00, 0x05.
    block[kZeroByteAt] = 0x00;
    block[kTrackAt] = track_;
  }
  block[kGenreAt] = genreIndex_;
  return block;
}

bool TID3v1::StripFile(const std::string& path) const {
  // Stripping is restoring the end with no block. A file whose last 128 bytes are not a tag
  // therefore keeps every byte and still counts as untagged.
  return RestoreID3v1Block(path, std::nullopt);
}

std::optional<std::optional<ID3v1Block>> ReadID3v1Block(const File& file, std::uint64_t size) {
  const auto block = ReadTagBlock(file, size);
  // The outer empty result means the end could not be read. An empty inner value means it was read
  // and holds no marker.
  if (!block) return std::nullopt;
  return HasMarker(*block) ? std::optional(*block) : std::nullopt;
}

std::optional<std::optional<ID3v1Block>> ReadID3v1Block(const File& file) {
  const auto block = ReadTagBlock(file);
  if (!block) return std::nullopt;
  return HasMarker(*block) ? std::optional(*block) : std::nullopt;
}

std::optional<std::optional<ID3v1Block>> ReadID3v1Block(const std::string& path) {
  const auto file = File::Open(path, File::Mode::Read);
  if (!file) return std::nullopt;
  return ReadID3v1Block(*file);
}

bool RestoreID3v1Block(File& file, const std::optional<ID3v1Block>& block) {
  const auto last = ReadTagBlock(file);
  if (!last) return false;
  // A given block goes through PutTagBlock with no earlier view of the end, so the file's last 128
  // bytes decide between overwriting and appending.
  if (block) return PutTagBlock(file, *block, std::nullopt);
  if (!HasMarker(*last)) return true;
  // Only a block that starts with "TAG" is cut off, which keeps audio bytes at the end of an
  // untagged file from being removed.
  return file.Truncate(*file.Size() - kBlockSize);
}

bool RestoreID3v1Block(const std::string& path, const std::optional<ID3v1Block>& block) {
  // The end is read before OpenForWriting, so a file that cannot be read keeps its permissions
  // unchanged.
  if (!ReadTagBlock(path)) return false;
  auto file = OpenForWriting(path);
  return file && RestoreID3v1Block(*file, block);
}

void TID3v1::SetTitle(std::string_view text) { title_ = FieldText(text, kTextCapacity); }
void TID3v1::SetArtist(std::string_view text) { artist_ = FieldText(text, kTextCapacity); }
void TID3v1::SetAlbum(std::string_view text) { album_ = FieldText(text, kTextCapacity); }
void TID3v1::SetYear(std::string_view text) { year_ = FieldText(text, kYearCapacity); }
void TID3v1::SetComment(std::string_view text) { comment_ = FieldText(text, kTextCapacity); }
// Any track byte is accepted. Zero means none and makes TagBlock write a version 1.0 layout.
void TID3v1::SetTrack(std::uint8_t track) { track_ = track; }

}  // namespace tlm
