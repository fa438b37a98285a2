// MPEG audio analysis: finds the first frame of a file, its VBR header and encoder signature,
// and derives validity, version, layer, rates, play time and the likely encoder.
#include "formats/mpeg/MPEGaudio.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <utility>

#include "formats/id3v2/ID3v2Header.h"
#include "platform/File.h"
#include "platform/FileSnapshot.h"

namespace tlm {

namespace {

// First position of the tail search: the window's last eight bytes.
constexpr std::size_t kTailSearchStart = kSearchWindowSize - 8;
constexpr std::int64_t kID3v1Size = kID3v1BlockSize;
// What one read at each end of a file takes: a usual ID3v2 tag and the first window; the
// tail window and an ID3v1 tag.
constexpr std::size_t kHeadBytes = 16 * 1024;
constexpr std::size_t kTailBytes = kSearchWindowSize + kID3v1BlockSize;

HeaderBytesView HeaderAt(const SearchWindow& window, std::size_t pos) {
  return HeaderBytesView(window.data() + pos, 4);
}

bool BytesAre(const SearchWindow& window, std::size_t pos, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (window[pos + i] != static_cast<std::uint8_t>(text[i])) return false;
  return true;
}

// Nearest integer, halfway cases to the even neighbour, clamped into 0..65535.
std::uint16_t RoundToBitRate(double x) {
  if (!(x >= 0)) return 0;
  if (x >= 65535) return 65535;
  double r = std::floor(x);
  const double rest = x - r;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
  return static_cast<std::uint16_t>(r);
}

}  // namespace

void FindFirstFrame(const SearchWindow& window, VBRData& vbr, FrameInfo& frame) {
  frame = FrameInfo{};
  for (std::size_t p = 0; p < kFrameSearchPositions; ++p) {
    if (!IsFrameHeader(HeaderAt(window, p))) continue;
    DecodeFrameHeader(HeaderAt(window, p), frame);
    const std::uint16_t length = FrameLength(frame);
    const std::size_t q = p + length;
    // A second header reaching past the window is not confirmed.
    if (length == 0 || q > kSearchWindowSize - 4 || !IsFrameHeader(HeaderAt(window, q))) continue;
    frame.Found = true;
    frame.Offset = static_cast<std::int32_t>(p);
    frame.Length = length;
    frame.BlankAfterHeader = std::all_of(window.begin() + static_cast<std::ptrdiff_t>(p + 4),
                                         window.begin() + static_cast<std::ptrdiff_t>(p + 10),
                                         [](std::uint8_t b) { return b == 0; });
    vbr = ReadVBRHeader(window, p + VBRHeaderOffset(frame));
    return;
  }
}

std::string FindTailSignature(const SearchWindow& window, std::uint16_t limit) {
  const std::size_t steps = std::min<std::size_t>(limit, kTailSearchStart);
  for (std::size_t i = 0; i <= steps; ++i) {
    const std::size_t s = kTailSearchStart - i;
    if (BytesAre(window, s, "LAME")) return ReadEncoderSignature(window, s);
    if (BytesAre(window, s, "GOGO")) return "GOGO";
  }
  return {};
}

namespace {

// Where the data of a file starts: past the well-formed ID3v2 tags at its start, back to back.
std::uint64_t PastID3v2Tags(const FileSnapshot& file) {
  constexpr std::size_t kMaxTags = 8;
  std::uint64_t pos = 0;
  for (std::size_t i = 0; i < kMaxTags; ++i) {
    std::array<std::uint8_t, kID3v2HeaderSize> bytes{};
    if (!file.ReadExactAt(pos, bytes)) break;
    const auto header = ParseID3v2Header(bytes);
    if (!header || !header->WellFormed) break;
    pos += header->Length;
  }
  return pos;
}

// The first byte from pos on that is not zero; empty when none is within reach or the bytes
// cannot be read.
std::optional<std::uint64_t> PastZeros(const FileSnapshot& file, std::uint64_t pos) {
  constexpr std::uint64_t kMaxZeros = 64 * 1024;
  std::array<std::uint8_t, 4096> chunk{};
  for (std::uint64_t skipped = 0; skipped < kMaxZeros;) {
    const auto got = file.ReadAt(pos, chunk);
    if (!got || *got == 0) return std::nullopt;
    const auto end = chunk.begin() + static_cast<std::ptrdiff_t>(*got);
    const auto zeros = static_cast<std::uint64_t>(
        std::find_if(chunk.begin(), end, [](auto b) { return b; }) - chunk.begin());
    pos += zeros;
    if (zeros < *got) return pos;
    skipped += zeros;
  }
  return std::nullopt;
}

// The signatures that start files of other formats; some of them carry MPEG frames inside.
bool StartsOtherFormat(std::span<const std::uint8_t> b) {
  const auto at = [b](std::size_t pos, std::string_view magic) {
    return b.size() >= pos + magic.size() &&
           std::equal(magic.begin(), magic.end(), b.begin() + static_cast<std::ptrdiff_t>(pos),
                      [](char m, std::uint8_t x) { return static_cast<std::uint8_t>(m) == x; });
  };
  using namespace std::string_view_literals;
  for (const std::string_view magic :
       {"RIFF"sv, "RF64"sv, "FORM"sv, "fLaC"sv, "OggS"sv, "MAC "sv, "wvpk"sv, "TTA1"sv, "caff"sv,
        "\x30\x26\xB2\x75"sv, "\x1A\x45\xDF\xA3"sv, "\xFF\xD8\xFF"sv, "\x89PNG"sv, "GIF8"sv,
        "%PDF"sv, "PK\x03\x04"sv})
    if (at(0, magic)) return true;
  return at(4, "ftyp") || at(4, "moov") || at(4, "mdat");
}

}  // namespace

bool HoldsMPEGAudio(const File& file) noexcept {
  try {
    const auto snapshot = FileSnapshot::Read(file, kHeadBytes, 0);
    return snapshot && HoldsMPEGAudio(*snapshot);
  } catch (const std::exception&) {
    return false;
  }
}

bool HoldsMPEGAudio(const FileSnapshot& file) noexcept {
  try {
    // A format's signature is looked for where the tags end; zeros after them, as some taggers
    // leave, are passed over before the frames are.
    std::array<std::uint8_t, 12> magic{};
    const std::uint64_t dataStart = PastID3v2Tags(file);
    const auto magicBytes = file.ReadAt(dataStart, magic);
    if (!magicBytes || StartsOtherFormat(std::span(magic).first(*magicBytes))) return false;
    const auto start = PastZeros(file, dataStart);
    if (!start) return false;
    SearchWindow window{};
    const auto got = file.ReadAt(*start, window);
    if (!got || StartsOtherFormat(std::span(window).first(*got))) return false;
    VBRData vbr;
    FrameInfo frame;
    FindFirstFrame(window, vbr, frame);
    return frame.Found;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// Encoder codes, indexes of EncoderTexts.
enum EncoderCode : std::uint8_t {
  kUnknown = 0,
  kXing = 1,
  kFhG = 2,
  kLame = 3,
  kBlade = 4,
  kGoGo = 5,
  kShine = 6,
  kQDesign = 7,
};

// The rules by the names reports give them. The header bit rules are reported by their place
// in the order they are tried.
namespace rule {
constexpr std::string_view kDefault = "default";
constexpr std::string_view kVbrVendor = "vbr-vendor";
constexpr std::string_view kXingTag = "xing-tag";
constexpr std::string_view kVbriTag = "vbri-tag";
constexpr std::string_view kTailSignature = "tail-signature";
constexpr std::string_view kOriginalWithCrc = "header-rule-1";
constexpr std::string_view kLowRateStereo = "header-rule-2";
constexpr std::string_view kCopyrightedOriginal = "header-rule-3";
constexpr std::string_view kBlankOriginal = "header-rule-4";
constexpr std::string_view kLayerII = "header-rule-5";
constexpr std::string_view kDualChannelWithCrc = "header-rule-6";
}  // namespace rule

// Tries rules in order: the last one that applies decides.
class Guess {
 public:
  Guess(EncoderCode code, std::string_view rule) : guess_{code, rule} {}
  void Rule(bool applies, EncoderCode code, std::string_view rule) {
    if (applies) guess_ = {code, rule};
  }
  EncoderGuess Result() const { return guess_; }

 private:
  EncoderGuess guess_;
};

}  // namespace

EncoderGuess GuessFromVBRHeader(const VBRData& vbr) {
  const std::string_view vendor = std::string_view(vbr.Vendor).substr(0, 4);
  const std::string_view tag(vbr.Tag.data(), vbr.Tag.size());
  Guess guess(kUnknown, rule::kDefault);
  guess.Rule(vendor == "LAME", kLame, rule::kVbrVendor);
  guess.Rule(vendor == "GOGO", kGoGo, rule::kVbrVendor);
  guess.Rule(vendor == "MPGE", kGoGo, rule::kVbrVendor);
  guess.Rule(tag == "Xing" && vendor != "LAME" && vendor != "GOGO" && vendor != "MPGE", kXing,
             rule::kXingTag);
  guess.Rule(tag == "VBRI", kFhG, rule::kVbriTag);
  return guess.Result();
}

EncoderGuess GuessFromFrame(const FrameInfo& frame, std::string_view tailSignature) {
  const std::string_view sig = tailSignature.substr(0, 4);
  constexpr std::uint8_t kStereo = 0, kDualChannel = 2, kLayerIICode = 2;
  Guess guess(kFhG, rule::kDefault);
  guess.Rule(frame.Original && frame.CrcProtected, kLame, rule::kOriginalWithCrc);
  guess.Rule(HeaderBitRate(frame) <= 160 && frame.ChannelModeCode == kStereo, kBlade,
             rule::kLowRateStereo);
  guess.Rule(frame.Copyrighted && frame.Original && !frame.CrcProtected, kXing,
             rule::kCopyrightedOriginal);
  guess.Rule(frame.BlankAfterHeader && frame.Original, kXing, rule::kBlankOriginal);
  guess.Rule(frame.LayerCode == kLayerIICode, kQDesign, rule::kLayerII);
  guess.Rule(frame.ChannelModeCode == kDualChannel && frame.CrcProtected, kShine,
             rule::kDualChannelWithCrc);
  guess.Rule(sig == "LAME", kLame, rule::kTailSignature);
  guess.Rule(sig == "GOGO", kGoGo, rule::kTailSignature);
  return guess.Result();
}

TMPEGaudio::TMPEGaudio() { Reset(); }

void TMPEGaudio::Reset() {
  fileSize_ = 0;
  tailSignature_.clear();
  vbr_ = VBRData{};
  frame_ = FrameInfo::Empty();
  id3v1_.Reset();
  id3v2_.Reset();
}

bool TMPEGaudio::LoadFile(const std::string& path) noexcept {
  auto file = File::Open(path, File::Mode::Read);
  if (!file) {
    Reset();
    return false;
  }
  return LoadFile(std::move(*file));
}

void TMPEGaudio::HintReads(const File& file) { FileSnapshot::Hint(file, kHeadBytes, kTailBytes); }

std::optional<FileSnapshot> TMPEGaudio::Snapshot(const File& file) {
  return FileSnapshot::Read(file, kHeadBytes, kTailBytes);
}

bool TMPEGaudio::LoadFile(File file) noexcept {
  try {
    // One open serves the two tag readers and the audio, and two reads serve a usual file:
    // its head (the ID3v2 tag and the first window) and its tail (the tail window and the
    // ID3v1 tag).
    const auto snapshot = Snapshot(file);
    if (snapshot) return LoadFile(*snapshot);
  } catch (const std::exception&) {
    // no memory for the snapshot
  }
  Reset();
  return false;
}

bool TMPEGaudio::LoadBytes(std::span<const std::uint8_t> file) noexcept {
  return LoadFile(FileSnapshot(file, file.size()));
}

bool TMPEGaudio::LoadFile(const FileSnapshot& file) noexcept {
  bool result = false;
  try {
    Reset();
    ID3v1Block last{};
    const bool tail =
        file.Size() >= last.size() && file.ReadExactAt(file.Size() - last.size(), last);
    if (id3v2_.LoadFile(file) && tail && id3v1_.Load(last)) result = ReadAudio(file);
  } catch (const std::exception&) {
    result = false;  // no memory for a huge tag: the file cannot be analysed
  }
  if (!frame_.Found) Reset();
  return result;
}

bool TMPEGaudio::ReadAudio(const FileSnapshot& file) {
  const std::uint64_t size = file.Size();
  if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  fileSize_ = static_cast<std::int64_t>(size);

  const std::int64_t tagSize = id3v2_.TagSize();
  if (tagSize < 0) return false;
  SearchWindow window{};
  auto got = file.ReadAt(static_cast<std::uint64_t>(tagSize), window);
  if (!got) return false;
  FindFirstFrame(window, vbr_, frame_);

  if (!frame_.Found && *got == window.size()) {
    // The second window is counted from the start of the file, not from the tag's end.
    const std::int64_t middle = (fileSize_ - tagSize) / 2;
    if (middle < 0) return false;
    window.fill(0);
    got = file.ReadAt(static_cast<std::uint64_t>(middle), window);
    if (!got) return false;
    FindFirstFrame(window, vbr_, frame_);
  }

  if (frame_.Found && !vbr_.Present) {
    // The tail window ends where the audio ends. Shorter audio fills its end, zeros in front.
    const std::int64_t audioEnd = fileSize_ - (id3v1_.Present() ? kID3v1Size : 0);
    if (audioEnd < 0) return false;
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::int64_t>(audioEnd, kSearchWindowSize));
    window.fill(0);
    const auto tail = std::span<std::uint8_t>(window).last(count);
    if (!file.ReadExactAt(static_cast<std::uint64_t>(audioEnd) - count, tail)) return false;
    tailSignature_ = FindTailSignature(window, static_cast<std::uint16_t>(frame_.Length * 5u));
  }
  return true;
}

std::string_view TMPEGaudio::VersionText() const { return VersionTexts[frame_.VersionCode & 3u]; }

std::string_view TMPEGaudio::LayerText() const { return LayerTexts[frame_.LayerCode & 3u]; }

std::uint16_t TMPEGaudio::SampleRate() const { return HeaderSampleRate(frame_); }

std::uint16_t TMPEGaudio::BitRate() const {
  if (vbr_.Present && vbr_.FrameCount > 0) {
    const double bytesPerFrame = static_cast<double>(vbr_.ByteCount) / vbr_.FrameCount;
    return RoundToBitRate((bytesPerFrame - FramePadding(frame_)) * HeaderSampleRate(frame_) /
                          FrameSizeFactor(frame_) / 1000);
  }
  return HeaderBitRate(frame_);
}

double TMPEGaudio::Duration() const {
  if (!frame_.Found) return 0;
  if (vbr_.Present && vbr_.FrameCount > 0) {
    const std::uint16_t sampleRate = HeaderSampleRate(frame_);
    if (sampleRate == 0) return 0;
    const std::int64_t samples = std::int64_t{FrameSizeFactor(frame_)} * vbr_.FrameCount * 8;
    return static_cast<double>(samples) / sampleRate;
  }
  const std::uint16_t bitRate = HeaderBitRate(frame_);
  if (bitRate == 0) return 0;
  const std::int64_t audioBytes =
      fileSize_ - id3v2_.TagSize() - (id3v1_.Present() ? kID3v1Size : 0) - frame_.Offset;
  return static_cast<double>(audioBytes) * 8 / (bitRate * 1000.0);
}

bool TMPEGaudio::IsValid() const {
  if (!frame_.Found) return false;
  const std::uint16_t bitRate = BitRate();
  return bitRate >= 8 && bitRate <= 448 && Duration() >= 0.1;
}

EncoderGuess TMPEGaudio::Encoder() const {
  if (!frame_.Found) return {};
  return vbr_.Present ? GuessFromVBRHeader(vbr_) : GuessFromFrame(frame_, tailSignature_);
}

std::uint8_t TMPEGaudio::EncoderCode() const { return Encoder().Code; }

std::string TMPEGaudio::EncoderText() const {
  const std::uint8_t code = EncoderCode();
  std::string text(EncoderTexts[code]);
  const std::string& sig = tailSignature_.empty() ? vbr_.Vendor : tailSignature_;
  if (const std::string_view version = LameVersion(sig); code == 3 && !version.empty()) {
    text += ' ';
    text += version;
  }
  return text;
}

}  // namespace tlm
