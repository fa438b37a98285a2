// Audio files of the formats that carry a tag of their own, made by ffmpeg at test time.
#pragma once

#include <cstdlib>
#include <string>

namespace tlm::test {

struct AudioKind {
  const char* Name;
  const char* Extension;
  const char* Options;  // ffmpeg's output options: the codec, and where the tag goes
};

// FLAC, Ogg Vorbis, Opus, AAC and ALAC in M4A, WAV (its tag a RIFF INFO list) and AIFF (an ID3
// chunk).
inline constexpr AudioKind kFlac{"FLAC", "flac", ""};
inline constexpr AudioKind kAudioKinds[] = {
    kFlac,
    {"Ogg Vorbis", "ogg", "-c:a libvorbis"},
    {"Opus", "opus", "-c:a libopus"},
    {"AAC in M4A", "m4a", "-c:a aac"},
    {"ALAC in M4A", "m4a", "-c:a alac"},
    {"WAV", "wav", ""},
    {"AIFF", "aiff", "-write_id3v2 1"},
};

inline bool HasFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

// Makes `path`: a stereo tone of `seconds` at `rate` Hz, with the given "-metadata" options.
// False when ffmpeg fails.
inline bool MakeAudio(const std::string& path, const AudioKind& kind, double seconds,
                      int rate = 44100, const std::string& metadata = "") {
  const std::string command = "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=" +
                              std::to_string(seconds) + ":sample_rate=" + std::to_string(rate) +
                              " -ac 2 " + metadata + " " + kind.Options + " '" + path +
                              "' </dev/null >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace tlm::test
