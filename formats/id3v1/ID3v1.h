// ID3v1 tag: reads, writes and strips the 128-byte tag at the end of a file; genre names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tlm {

class File;

// Number of genres that have a name; the genre byte indexes GenreNames.
inline constexpr std::size_t GenreCount = 148;

// The ID3v1 genre list with its common extension, indexed by the genre byte.
extern const std::array<std::string_view, GenreCount> GenreNames;

// The name of a genre byte; empty for 148..255 (255 means no genre).
std::string_view GenreName(std::uint8_t index);

// The raw tag: the last 128 bytes of a file, starting with "TAG".
inline constexpr std::size_t kID3v1BlockSize = 128;
using ID3v1Block = std::array<std::uint8_t, kID3v1BlockSize>;

// What was seen of a file's end: its size, and whether a tag block ends it.
struct ID3v1End {
  std::uint64_t Size = 0;
  bool Tagged = false;
};

// The file's tag block; none when the file has no tag. Empty (the outer optional) when the
// last 128 bytes cannot be read.
std::optional<std::optional<ID3v1Block>> ReadID3v1Block(const std::string& path);
std::optional<std::optional<ID3v1Block>> ReadID3v1Block(const File& file);
// The same for a file whose size is known.
std::optional<std::optional<ID3v1Block>> ReadID3v1Block(const File& file, std::uint64_t size);

// Makes the file end as it did with this tag block, or without a tag for none: the block goes
// over an existing tag or is appended; none cuts an existing tag off. Bytes that are not a tag
// are never cut.
bool RestoreID3v1Block(const std::string& path, const std::optional<ID3v1Block>& block);
bool RestoreID3v1Block(File& file, const std::optional<ID3v1Block>& block);

// One ID3v1 tag. Texts are UTF-8; in the file each character is one ISO-8859-1 byte
// ("?" for characters outside it). Text caps count characters.
class TID3v1 {
 public:
  static constexpr std::size_t kTextCapacity = 30;
  static constexpr std::size_t kYearCapacity = 4;
  // Setters first cut their argument to this many characters.
  static constexpr std::size_t kMaxSetterInput = 255;

  TID3v1() = default;

  // Back to the empty state: no tag, version 1.0, empty texts, no track, no genre.
  void Reset();

  // Reads the tag at the end of the file. False only when the last 128 bytes cannot be
  // read (the object is then empty); a file without a tag gives true with Present() false.
  bool LoadFile(const std::string& path);
  // The same from a file that is already open.
  bool LoadFile(const File& file);
  // The same from the last bytes of a file: false when there are fewer than 128.
  bool Load(std::span<const std::uint8_t> fileEnd);

  // Writes the held fields as the file's tag: an existing tag is overwritten in place, else
  // the block is appended. A file shorter than 128 bytes, missing or not writable is left
  // unchanged and the result is false.
  bool SaveFile(const std::string& path) const;
  // The same through a file open for writing (it may have been renamed since it was opened).
  // Given what was seen of its end, a file whose size is still that size is not read again.
  bool SaveFile(File& file, const std::optional<ID3v1End>& seen = std::nullopt) const;
  // The tag block SaveFile writes.
  ID3v1Block TagBlock() const;

  // Cuts an existing tag off the file. True when the file now has no tag.
  bool StripFile(const std::string& path) const;

  // Trailing blanks (code <= 32) dropped, then the first 30 (year: 4) characters kept.
  void SetTitle(std::string_view text);
  void SetArtist(std::string_view text);
  void SetAlbum(std::string_view text);
  void SetYear(std::string_view text);
  void SetComment(std::string_view text);
  // 0 for no track. With a track the tag is version 1.1 and its comment keeps 28 characters.
  void SetTrack(std::uint8_t track);

  bool Present() const { return present_; }
  // 1 for version 1.0, 2 for version 1.1.
  std::uint8_t TagVersion() const { return tagVersion_; }
  const std::string& Title() const { return title_; }
  const std::string& Artist() const { return artist_; }
  const std::string& Album() const { return album_; }
  const std::string& Year() const { return year_; }
  const std::string& Comment() const { return comment_; }
  // 0 means no track number.
  std::uint8_t Track() const { return track_; }
  // 255 means no genre.
  std::uint8_t GenreIndex() const { return genreIndex_; }

 private:
  bool present_ = false;
  std::uint8_t tagVersion_ = 1;
  std::string title_;
  std::string artist_;
  std::string album_;
  std::string year_;
  std::string comment_;
  std::uint8_t track_ = 0;
  std::uint8_t genreIndex_ = 255;
};

}  // namespace tlm
