// tlm info: the MPEG information panel's fields for files and directory listings, as text or
// JSON Lines.
#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Json.h"
#include "core/Collation.h"
#include "mpeg/InfoPanel.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace tlm::cli {

namespace {

// How many listed files are open, and being read by the kernel, ahead of the one analysed.
constexpr std::size_t kFilesOpenedAhead = 4;

struct InfoOptions {
  bool Json = false;
  bool Recursive = false;
  std::string Mask;
};

const TMPEGaudio& EmptyAnalyser() {
  static const TMPEGaudio empty;
  return empty;
}

// Seconds with three decimals.
double Milliseconds(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

// One JSON line. Audio fields come from the empty analyser unless the audio is valid.
std::string InfoJsonLine(const std::string& path, const TMPEGaudio& audio,
                         const std::string& error) {
  const bool valid = error.empty() && audio.IsValid();
  const TMPEGaudio& a = valid ? audio : EmptyAnalyser();
  Json o;
  PutName(o, "file", path);
  o["ok"] = error.empty();
  o["error"] = error.empty() ? Json(nullptr) : Json(error);
  o["valid"] = valid;
  o["file_size"] = a.FileSize();
  o["version"] = a.VersionText();
  o["layer"] = a.LayerText();
  o["vbr"] = a.VBR().Present;
  o["bit_rate"] = a.BitRate();
  o["sample_rate"] = a.SampleRate();
  o["encoder"] = a.EncoderText();
  o["duration"] = Milliseconds(a.Duration());
  o["channel_mode"] = ChannelModeTexts[std::min<std::size_t>(a.Frame().ChannelModeCode, 4)];
  o["frame_offset"] = a.Frame().Offset;
  o["frame_length"] = a.Frame().Length;

  const TID3v1& v1 = audio.ID3v1Tag();
  o["id3v1"] =
      Json{{"present", v1.Present()}, {"version", v1.TagVersion()}, {"title", v1.Title()},
           {"artist", v1.Artist()},   {"album", v1.Album()},        {"year", v1.Year()},
           {"comment", v1.Comment()}, {"track", v1.Track()},        {"genre", v1.GenreIndex()}};
  const TID3v2& v2 = audio.ID3v2Tag();
  o["id3v2"] =
      Json{{"present", v2.Present()}, {"version", v2.Version()},      {"tag_size", v2.TagSize()},
           {"title", v2.Title()},     {"artist", v2.Artist()},        {"album", v2.Album()},
           {"track", v2.Track()},     {"track_text", v2.TrackText()}, {"year", v2.Year()},
           {"genre", v2.Genre()},     {"comment", v2.Comment()},      {"composer", v2.Composer()},
           {"encoder", v2.Encoder()}, {"rights", v2.Rights()},        {"language", v2.Language()},
           {"user_url", v2.UserUrl()}};
  o["encoder_rule"] = a.Encoder().Rule;
  return JsonLine(o);
}

class InfoPrinter {
 public:
  explicit InfoPrinter(const InfoOptions& options) : options_(options) {}

  // Analyses one file; `shown` is the path as printed, `path` the one opened.
  void File(const std::string& shown, const std::string& path) {
    Print(shown, InspectFile(audio_, path));
  }

  // A listed file, opened ahead (empty when it could not be opened). It was just seen as a
  // regular file, so its existence is tested only when the analysis fails.
  void ListedFile(const std::string& shown, const std::string& path,
                  std::optional<tlm::File> file) {
    Print(shown, InspectListedFile(shown, path, std::move(file)));
  }

  void Print(const std::string& shown, InfoReport report) {
    if (report.Outcome == InfoReport::Status::NoFile)
      report.Message = std::string(kFileMissingMessage) + shown;
    if (report.Outcome != InfoReport::Status::Analysed) {
      failed_ = true;
      std::cout.flush();
      std::cerr << "tlm info: " << report.Message << "\n";
      if (options_.Json) {
        audio_.Reset();
        Write(InfoJsonLine(shown, audio_, report.Message));
      }
      return;
    }
    if (options_.Json) {
      Write(InfoJsonLine(shown, audio_, {}));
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
    listing.SetLean(true);
    std::string absolute;
    try {
      ReadListing(listing, path, options_.Mask);
      absolute = listing.Directory();
    } catch (const FileSystemError& e) {
      failed_ = true;
      std::cout.flush();
      std::cerr << "tlm info: " << e.what() << "\n";
      return;
    }
    // Files are opened a few ahead with a hint to the kernel, so that with a cold cache
    // their reads overlap the analysis of the files before them.
    const std::size_t count = listing.Count();
    std::deque<std::optional<tlm::File>> ahead;
    std::size_t opened = 0;
    for (std::size_t i = 0; i < count; ++i) {
      for (; opened < count && opened <= i + kFilesOpenedAhead; ++opened) {
        ahead.push_back(tlm::File::Open(JoinPath(absolute, std::string(listing.NameView(opened))),
                                        tlm::File::Mode::Read));
        if (ahead.back()) TMPEGaudio::HintReads(*ahead.back());
      }
      std::optional<tlm::File> file = std::move(ahead.front());
      ahead.pop_front();
      const std::string name(listing.NameView(i));
      ListedFile(JoinPath(shown, name), JoinPath(absolute, name), std::move(file));
    }
    if (!options_.Recursive) return;
    for (const auto& sub : Subdirectories(absolute))
      Directory(JoinPath(shown, sub), JoinPath(absolute, sub));
  }

  bool Failed() const { return failed_; }

 private:
  InfoReport InspectListedFile(const std::string& shown, const std::string& path,
                               std::optional<tlm::File> file) {
    InfoReport report;
    if (file && audio_.LoadFile(std::move(*file))) {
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
    // The listing's order: collation keys, then bytes.
    const std::vector<std::string_view> views(names.begin(), names.end());
    const SortKeyBatch keys = Collation::ForEnvironment().SortKeys(views);
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      if (const int c = keys.Key(a).compare(keys.Key(b)); c != 0) return c < 0;
      return views[a] < views[b];
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const std::size_t i : order) sorted.push_back(std::move(names[i]));
    return sorted;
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
