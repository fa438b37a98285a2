// ID3v2 tag reader: presence, version, size and the common text fields of the tag at the
// start of a file (major versions 2, 3 and 4).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tlm {

class File;
class FileSnapshot;

// Reads the ID3v2 tag at the start of a file. Texts are UTF-8.
class TID3v2 {
 public:
  TID3v2() = default;

  void Reset();

  // False only when the file cannot be opened or has fewer than 10 bytes. A readable file
  // without a tag gives true with Present() false.
  bool LoadFile(const std::string& path);
  // The same from a file that is already open.
  bool LoadFile(const File& file);
  // The same through the snapshot of a file's head.
  bool LoadFile(const FileSnapshot& file);
  // The same from the first bytes of a file of fileSize bytes (the whole file when they are as
  // many). Returns how many bytes more the header or the tag reaches past them: 0 when they held
  // all of it; else the frames past them are not read.
  std::uint64_t Load(std::span<const std::uint8_t> head, std::uint64_t fileSize);

  // True when the file begins with "ID3".
  bool Present() const { return present_; }
  // The header's major version byte.
  std::uint8_t Version() const { return version_; }
  // Total tag size in bytes (the offset of the audio); 0 without a tag or when the size
  // from the header exceeds the file.
  std::int32_t TagSize() const { return tagSize_; }
  const std::string& Title() const { return title_; }
  const std::string& Artist() const { return artist_; }
  const std::string& Album() const { return album_; }
  // 0 when there is none.
  std::uint16_t Track() const { return track_; }
  const std::string& TrackText() const { return trackText_; }
  // The part of a set ("1/2"), as the tag holds it.
  const std::string& DiscText() const { return discText_; }
  const std::string& Year() const { return year_; }
  const std::string& Genre() const { return genre_; }
  const std::string& Comment() const { return comment_; }
  const std::string& Composer() const { return composer_; }
  const std::string& Encoder() const { return encoder_; }
  const std::string& Rights() const { return rights_; }
  const std::string& Language() const { return language_; }
  const std::string& UserUrl() const { return userUrl_; }

 private:
  bool present_ = false;
  std::uint8_t version_ = 0;
  std::int32_t tagSize_ = 0;
  std::string title_;
  std::string artist_;
  std::string album_;
  std::uint16_t track_ = 0;
  std::string trackText_;
  std::string discText_;
  std::string year_;
  std::string genre_;
  std::string comment_;
  std::string composer_;
  std::string encoder_;
  std::string rights_;
  std::string language_;
  std::string userUrl_;
};

}  // namespace tlm
