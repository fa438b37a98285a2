// MPEG audio analysis: finds the first frame of a file, its VBR header and encoder signature,
// and derives validity, version, layer, rates, play time and the likely encoder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/id3v1/ID3v1.h"
#include "formats/id3v2/ID3v2.h"
#include "formats/mpeg/FrameHeader.h"
#include "formats/mpeg/VBRHeader.h"
#include "platform/File.h"
#include "platform/FileSnapshot.h"

namespace tlm {

// Every search runs over one buffer of this many file bytes.
inline constexpr std::size_t kSearchWindowSize = 3458;
// Frame starts tried in a window: positions 0..1729.
inline constexpr std::size_t kFrameSearchPositions = 1730;
using SearchWindow = std::array<std::uint8_t, kSearchWindowSize>;

// Texts by encoder code.
inline constexpr std::array<std::string_view, 8> EncoderTexts = {
    "Unknown", "Xing", "FhG", "LAME", "Blade", "GoGo", "Shine", "QDesign"};

// Looks for the first frame whose next frame also starts with a valid header, and reads its
// VBR header. Without one, frame keeps the last candidate's fields with Found false and vbr is
// left alone.
void FindFirstFrame(const SearchWindow& window, VBRData& vbr, FrameInfo& frame);

// Searches backwards from the window's last eight bytes, limit + 1 positions, for "LAME" plus
// its version characters or "GOGO". Empty when neither occurs.
std::string FindTailSignature(const SearchWindow& window, std::uint16_t limit);

// An encoder code with the name of the rule that decided it: "vbr-vendor", "xing-tag",
// "vbri-tag", "tail-signature", a header bit rule ("header-rule-" and its place in the order the
// six are tried), "default" when no rule applied, "none" when there is no frame.
struct EncoderGuess {
  std::uint8_t Code = 0;
  std::string_view Rule = "none";
};
EncoderGuess GuessFromVBRHeader(const VBRData& vbr);
EncoderGuess GuessFromFrame(const FrameInfo& frame, std::string_view tailSignature);

// Whether a file holds MPEG audio, judged from its head alone: past the ID3v2 tags at its start
// (and the zero bytes after them), the bytes start no other format's signature (RIFF, AIFF,
// FLAC, Ogg, MP4, JPEG ...) and the first search window holds a frame whose next frame follows.
// Only such files take ID3 tags. False when the head cannot be read.
bool HoldsMPEGAudio(const File& file) noexcept;
bool HoldsMPEGAudio(const FileSnapshot& file) noexcept;

// Analyses one file at a time; each LoadFile replaces what the previous one found.
class TMPEGaudio {
 public:
  TMPEGaudio();
  TMPEGaudio(const TMPEGaudio&) = delete;
  TMPEGaudio& operator=(const TMPEGaudio&) = delete;

  void Reset();
  // False when the file could not be read. Never throws; the file is closed on every path.
  bool LoadFile(const std::string& path) noexcept;
  // The same from a file already opened for reading; it is closed when the analysis ends.
  bool LoadFile(File file) noexcept;
  // The same through a snapshot of the file's two ends as Snapshot takes it; bytes outside
  // them are read from its file.
  bool LoadFile(const FileSnapshot& file) noexcept;
  // The same from a whole file held in memory.
  bool LoadBytes(std::span<const std::uint8_t> file) noexcept;
  // Reads the two ends of a file that the analysis reads first, so that other readers of the
  // file share them.
  static std::optional<FileSnapshot> Snapshot(const File& file);
  // Asks the kernel to start reading the bytes that LoadFile will read first, so that the reads
  // of files opened ahead overlap the analysis of the ones before them.
  static void HintReads(const File& file);

  std::int64_t FileSize() const { return fileSize_; }
  const std::string& TailSignature() const { return tailSignature_; }
  const VBRData& VBR() const { return vbr_; }
  const FrameInfo& Frame() const { return frame_; }
  const TID3v1& ID3v1Tag() const { return id3v1_; }
  const TID3v2& ID3v2Tag() const { return id3v2_; }

  std::string_view VersionText() const;
  std::string_view LayerText() const;
  // Hz.
  std::uint16_t SampleRate() const;
  // kbit/s: the VBR header's average when it has frames, else the header's table value.
  std::uint16_t BitRate() const;
  // Seconds.
  double Duration() const;
  bool IsValid() const;

  std::uint8_t EncoderCode() const;
  EncoderGuess Encoder() const;
  // The encoder's name, with the LAME version where the signature carries one.
  std::string EncoderText() const;

 private:
  bool ReadAudio(const FileSnapshot& file);

  std::int64_t fileSize_ = 0;
  std::string tailSignature_;
  VBRData vbr_;
  FrameInfo frame_;
  TID3v1 id3v1_;
  TID3v2 id3v2_;
};

}  // namespace tlm
