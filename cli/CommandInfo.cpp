// tlm info: the MPEG information panel's fields for files and directory listings, as text or
// JSON Lines.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "core/Collation.h"
#include "mpeg/InfoPanel.h"
#include "platform/FileSystem.h"

namespace tlm::cli {

namespace {

struct InfoOptions {
  bool Json = false;
  bool Recursive = false;
  std::string Mask;
};

void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04x", c);
          out += code;
        } else {
          // Bytes that are not UTF-8 pass through as they are, like file names elsewhere.
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

class JsonObject {
 public:
  explicit JsonObject(std::string& out) : out_(out) { out_.push_back('{'); }
  ~JsonObject() { out_.push_back('}'); }
  JsonObject(const JsonObject&) = delete;
  JsonObject& operator=(const JsonObject&) = delete;

  void Key(std::string_view key) {
    if (!first_) out_.push_back(',');
    first_ = false;
    AppendJsonString(out_, key);
    out_.push_back(':');
  }
  void String(std::string_view key, std::string_view value) {
    Key(key);
    AppendJsonString(out_, value);
  }
  void Number(std::string_view key, long long value) {
    Key(key);
    out_ += std::to_string(value);
  }
  void Bool(std::string_view key, bool value) {
    Key(key);
    out_ += value ? "true" : "false";
  }
  void Null(std::string_view key) {
    Key(key);
    out_ += "null";
  }
  void Fixed3(std::string_view key, double value) {
    Key(key);
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    out_ += text;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

const TMPEGaudio& EmptyAnalyser() {
  static const TMPEGaudio empty;
  return empty;
}

// One JSON line. Audio fields come from the empty analyser unless the audio is valid.
std::string JsonLine(const std::string& path, const TMPEGaudio& audio, const std::string& error) {
  const bool valid = error.empty() && audio.IsValid();
  const TMPEGaudio& a = valid ? audio : EmptyAnalyser();
  std::string out;
  {
    JsonObject o(out);
    o.String("file", path);
    o.Bool("ok", error.empty());
    if (error.empty()) {
      o.Null("error");
    } else {
      o.String("error", error);
    }
    o.Bool("valid", valid);
    o.Number("file_size", a.FileSize());
    o.String("version", a.VersionText());
    o.String("layer", a.LayerText());
    o.Bool("vbr", a.VBR().Present);
    o.Number("bit_rate", a.BitRate());
    o.Number("sample_rate", a.SampleRate());
    o.String("encoder", a.EncoderText());
    o.Fixed3("duration", a.Duration());
    o.String("channel_mode", ChannelModeTexts[std::min<std::size_t>(a.Frame().ChannelModeCode, 4)]);
    o.Number("frame_offset", a.Frame().Offset);
    o.Number("frame_length", a.Frame().Length);

    const TID3v1& v1 = audio.ID3v1Tag();
    o.Key("id3v1");
    {
      JsonObject t(out);
      t.Bool("present", v1.Present());
      t.Number("version", v1.TagVersion());
      t.String("title", v1.Title());
      t.String("artist", v1.Artist());
      t.String("album", v1.Album());
      t.String("year", v1.Year());
      t.String("comment", v1.Comment());
      t.Number("track", v1.Track());
      t.Number("genre", v1.GenreIndex());
    }
    const TID3v2& v2 = audio.ID3v2Tag();
    o.Key("id3v2");
    {
      JsonObject t(out);
      t.Bool("present", v2.Present());
      t.Number("version", v2.Version());
      t.Number("tag_size", v2.TagSize());
      t.String("title", v2.Title());
      t.String("artist", v2.Artist());
      t.String("album", v2.Album());
      t.Number("track", v2.Track());
      t.String("track_text", v2.TrackText());
      t.String("year", v2.Year());
      t.String("genre", v2.Genre());
      t.String("comment", v2.Comment());
      t.String("composer", v2.Composer());
      t.String("encoder", v2.Encoder());
      t.String("rights", v2.Rights());
      t.String("language", v2.Language());
      t.String("user_url", v2.UserUrl());
    }
    o.String("encoder_rule", a.Encoder().Rule);
  }
  out.push_back('\n');
  return out;
}

class InfoPrinter {
 public:
  explicit InfoPrinter(const InfoOptions& options) : options_(options) {}

  // Analyses one file; `shown` is the path as printed, `path` the one opened. A listed file was
  // just seen as a regular file, so its existence is tested only when the analysis fails.
  void File(const std::string& shown, const std::string& path, bool listed = false) {
    const InfoReport report = listed ? InspectListedFile(shown, path) : InspectFile(audio_, path);
    if (report.Outcome != InfoReport::Status::Analysed) {
      failed_ = true;
      std::cout.flush();
      std::cerr << report.Message << "\n";
      if (options_.Json) {
        audio_.Reset();
        Write(JsonLine(shown, audio_, report.Message));
      }
      return;
    }
    if (options_.Json) {
      Write(JsonLine(shown, audio_, {}));
      return;
    }
    const InfoFields& f = report.Fields;
    std::string block = printed_ ? "\nFile: " : "File: ";
    block += shown;
    block += "\nValid MPEG: " + f.ValidMPEG + "\n";
    if (f.ValidMPEG == "Yes") {
      block += "File size: " + f.FileSize + "\n";
      block += "MPEG type: " + f.MPEGType + "\n";
      block += "Bit rate: " + f.BitRate + "\n";
      block += "Sample rate: " + f.SampleRate + "\n";
      block += "Encoder: " + f.Encoder + "\n";
    }
    printed_ = true;
    Write(block);
  }

  // The directory's listing with the mask, then (with -r) its subdirectories, depth first.
  void Directory(const std::string& shown, const std::string& path) {
    DirectoryListing listing;
    std::string absolute;
    try {
      ReadListing(listing, path, options_.Mask);
      absolute = listing.Directory();
    } catch (const FileSystemError& e) {
      failed_ = true;
      std::cout.flush();
      std::cerr << "tlm info: " << shown << ": " << e.what() << "\n";
      return;
    }
    for (const auto& name : listing.Names())
      File(JoinPath(shown, name), JoinPath(absolute, name), true);
    if (!options_.Recursive) return;
    for (const auto& sub : Subdirectories(absolute))
      Directory(JoinPath(shown, sub), JoinPath(absolute, sub));
  }

  bool Failed() const { return failed_; }

 private:
  InfoReport InspectListedFile(const std::string& shown, const std::string& path) {
    InfoReport report;
    if (audio_.LoadFile(path)) {
      report.Outcome = InfoReport::Status::Analysed;
      report.Fields = DescribeAudio(audio_);
    } else if (!FileExists(path)) {
      report.Outcome = InfoReport::Status::Missing;
      report.Message = std::string(kFileMissingMessage) + shown;
    } else {
      report.Outcome = InfoReport::Status::Unreadable;
      report.Message = std::string(kUnreadableMessage) + shown;
    }
    return report;
  }

  static std::vector<std::string> Subdirectories(const std::string& directory) {
    std::vector<std::string> names;
    EnumerateDirectory(directory, [&](std::string_view name, EntryKind kind) {
      if (kind == EntryKind::Other && name.front() != '.') names.emplace_back(name);
    });
    // Linked directories are not followed, so a link cannot lead into a loop.
    std::erase_if(names, [&](const std::string& name) {
      std::error_code ec;
      const auto full = std::filesystem::path(JoinPath(directory, name));
      return !std::filesystem::is_directory(std::filesystem::symlink_status(full, ec));
    });
    const Collation& collation = Collation::ForEnvironment();
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return collation.Less(a, b); });
    return names;
  }

  void Write(const std::string& text) {
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

  const InfoOptions& options_;
  TMPEGaudio audio_;
  bool printed_ = false;
  bool failed_ = false;
};

int RunInfo(const std::vector<std::string>& words) {
  const Args args(words, {{"--json", false}, {"--mask", true}, {"-r", false}});
  if (args.Positional().empty()) throw UsageError("expected at least one PATH");
  const InfoOptions options{args.Has("--json"), args.Has("-r"),
                            args.ValueOr("--mask", kDefaultMask)};
  InfoPrinter printer(options);
  for (const auto& path : args.Positional()) {
    if (DirectoryExists(path)) {
      printer.Directory(path, path);
    } else {
      printer.File(path, path);
    }
  }
  return printer.Failed() ? 1 : 0;
}

}  // namespace

const Command kInfoCommand{"info", "info [--json] [--mask MASK] [-r] PATH...", RunInfo};

}  // namespace tlm::cli
