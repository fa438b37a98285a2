// Checks the analyser against files made by real encoders (lame, twolame, ffmpeg) at test time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/mpeg/MPEGaudio.h"
#include "support/TempDir.h"

namespace tlm {
namespace {

// Asks the shell whether the tool is on the search path. A zero exit status from command -v means
// it is found; any other status reads as absent.
bool HasTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Appends the low `bytes` bytes of v, least significant first, as WAV fields are stored. For v =
// 0x1234 and bytes = 2 it pushes 0x34, then 0x12.
void PutLE(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Two seconds of a 440 Hz tone, 16-bit stereo PCM at 44100 Hz.
std::vector<std::uint8_t> ToneWav() {
  // Each frame holds two 16-bit samples, so four bytes. The 88200 frames of two seconds make
  // 352800 data bytes.
  const std::uint32_t rate = 44100, frames = 2 * rate, dataBytes = frames * 4;
  std::vector<std::uint8_t> b;
  for (char c : std::string("RIFF")) b.push_back(static_cast<std::uint8_t>(c));
  // The RIFF size counts everything after this field: the 36 header bytes from "WAVE" to the data
  // size, plus the samples. Here that is 36 + 352800 = 352836.
  PutLE(b, 36 + dataBytes, 4);
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<std::uint8_t>(c));
  PutLE(b, 16, 4);
  PutLE(b, 1, 2);  // PCM
  PutLE(b, 2, 2);  // channels
  PutLE(b, rate, 4);
  // The byte rate is the sample rate times the four-byte block align written next: 44100 × 4 =
  // 176400.
  PutLE(b, rate * 4, 4);
  PutLE(b, 4, 2);
  PutLE(b, 16, 2);
  for (char c : std::string("data")) b.push_back(static_cast<std::uint8_t>(c));
  PutLE(b, dataBytes, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    // An amplitude of 8000, out of the 32767 a 16-bit sample holds, keeps the tone far from
    // clipping. The same value goes to both channels.
    const auto s = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
    // The cast to unsigned keeps the two's-complement bits, so a negative sample is written as its
    // 16-bit pattern, low byte first.
    PutLE(b, static_cast<std::uint16_t>(s), 2);
    PutLE(b, static_cast<std::uint16_t>(s), 2);
  }
  return b;
}

TEST(RealEncoderTest, PropertiesMatchWhatTheEncoderWasAskedFor) {
  struct Case {
    const char* name;
    const char* tool;
    std::string command;  // IN and OUT are replaced by the paths
    std::string version;
    std::string layer;
    int sampleRate;
    bool vbr;
    int bitRate;  // 0: not checked (VBR averages depend on the signal)
    // This is the channel mode as the MPEG frame header codes it: 0 stereo, 1 joint stereo, 3
    // single channel.
    int channelMode;
    bool crc;
    std::string encoderPrefix;
  };
  const Case cases[] = {
      {"lame CBR", "lame", "lame --quiet -b 128 IN OUT", "MPEG 1", "Layer III", 44100, false, 128,
       1, false, "LAME 3."},
      {"lame VBR", "lame", "lame --quiet -V 2 IN OUT", "MPEG 1", "Layer III", 44100, true, 0, 1,
       false, "LAME 3."},
      {"lame ABR", "lame", "lame --quiet --abr 160 IN OUT", "MPEG 1", "Layer III", 44100, true, 0,
       1, false, "LAME 3."},
      {"lame mono", "lame", "lame --quiet -m m -b 64 IN OUT", "MPEG 1", "Layer III", 44100, false,
       64, 3, false, "LAME 3."},
      {"lame CRC", "lame", "lame --quiet -p -m s -b 192 IN OUT", "MPEG 1", "Layer III", 44100,
       false, 192, 0, true, "LAME"},
      {"lame MPEG 2", "lame", "lame --quiet --resample 22.05 -b 64 IN OUT", "MPEG 2", "Layer III",
       22050, false, 64, 1, false, "LAME 3."},
      {"lame MPEG 2 VBR", "lame", "lame --quiet -V 4 --resample 16 IN OUT", "MPEG 2", "Layer III",
       16000, true, 0, 1, false, "LAME 3."},
      {"lame MPEG 2.5", "lame", "lame --quiet --resample 11.025 -b 32 IN OUT", "MPEG 2.5",
       "Layer III", 11025, false, 32, 1, false, "LAME"},
      {"lame MPEG 2.5 at 8 kHz", "lame", "lame --quiet --resample 8 -b 16 IN OUT", "MPEG 2.5",
       "Layer III", 8000, false, 16, 1, false, "LAME"},
      {"twolame Layer II", "twolame", "twolame --quiet -b 192 IN OUT", "MPEG 1", "Layer II", 44100,
       false, 192, 0, false, ""},
      {"ffmpeg Layer II MPEG 2", "ffmpeg",
       "ffmpeg -loglevel error -y -i IN -ar 24000 -c:a mp2 -b:a 64k -f mp2 OUT", "MPEG 2",
       "Layer II", 24000, false, 64, 0, false, ""},
  };
  test::TempDir dir;
  // The one tone file is written once and fed to every encoder.
  const std::string wav = dir.Write("tone.wav", ToneWav());
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case whose tool is absent is skipped, not failed, so on a machine with none of these
    // encoders the test passes having checked nothing.
    if (!HasTool(c.tool)) {
      std::cout << "skipped, no " << c.tool << "\n";
      continue;
    }
    // Each case run gets its own numbered output file, so no case reads what an earlier one wrote.
    const std::string out = dir / ("out" + std::to_string(++n) + ".mp3");
    std::string command = c.command;
    // Only the first IN and the first OUT are replaced by the paths.
    command.replace(command.find("IN"), 2, wav);
    command.replace(command.find("OUT"), 3, out);
    // The encoder's output is silenced. A non-zero exit ends the test and prints the command that
    // failed.
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;

    TMPEGaudio a;
    ASSERT_TRUE(a.LoadFile(out));
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.VersionText(), c.version);
    EXPECT_EQ(a.LayerText(), c.layer);
    EXPECT_EQ(a.SampleRate(), c.sampleRate);
    EXPECT_EQ(a.VBR().Present, c.vbr);
    if (c.bitRate != 0) {
      EXPECT_EQ(a.BitRate(), c.bitRate);
    }
    EXPECT_EQ(a.Frame().ChannelModeCode, c.channelMode);
    EXPECT_EQ(a.Frame().CrcProtected, c.crc);
    // An empty prefix makes both sides empty strings, so the twolame and ffmpeg rows check no
    // encoder text.
    EXPECT_EQ(a.EncoderText().substr(0, std::string(c.encoderPrefix).size()), c.encoderPrefix);
    // Two seconds of input; encoders add up to a few frames of delay and padding.
    EXPECT_NEAR(a.Duration(), 2.0, 0.25);
  }
}

}  // namespace
}  // namespace tlm
