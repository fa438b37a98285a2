// tlm info: the MPEG information panel's fields for files and directory listings, as text or
// JSON Lines.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Json.h"
#include "core/Collation.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "session/InfoPanel.h"
#include "session/MessagesEnglish.h"

namespace tlm::cli {

namespace {

// How many listed files are open ahead of the one analysed.
constexpr std::size_t kFilesOpenedAhead = 4;
// Output is written in pieces of about this size.
constexpr std::size_t kOutputChunk = 64 * 1024;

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

// The format key: "MPEG" for valid MPEG audio, a native format's name, or null.
std::optional<std::string_view> FormatName(bool validMPEG, const NativeFile* native) {
  if (native) return NativeFormatName(native->Properties.Format);
  if (validMPEG) return "MPEG";
  return std::nullopt;
}

// Appends the codec, channels, bits per sample and a native format's tag: null where unknown,
// and bits per sample and the tag for the native formats only.
void AppendNativeJson(JsonWriter& json, const TMPEGaudio& audio, bool validMPEG,
                      const NativeFile* native) {
  const auto number = [&json](std::string_view key, std::int32_t value) {
    if (value > 0) {
      json.Field(key, value);
    } else {
      json.Field(key, nullptr);
    }
  };
  if (!native) {
    constexpr std::uint8_t kMono = 3;
    json.Field("codec", nullptr);
    number("channels", validMPEG ? (audio.Frame().ChannelModeCode == kMono ? 1 : 2) : 0);
    json.Field("bits_per_sample", nullptr).Field("tag", nullptr);
    return;
  }
  const NativeProperties& p = native->Properties;
  json.Field("codec", p.Codec.empty() ? std::nullopt : std::optional<std::string_view>(p.Codec));
  number("channels", p.Channels);
  number("bits_per_sample", p.BitsPerSample);
  const NativeFields& f = native->Fields;
  json.Key("tag").BeginObject().Field("title", f.Title).Field("artist", f.Artist);
  json.Field("album", f.Album).Field("year", f.Year).Field("comment", f.Comment);
  json.Field("track", f.Track).Field("disc", f.Disc).EndObject();
}

// Appends one JSON line. Audio fields come from the empty analyser unless the audio is valid; a
// native format's file gives its own duration, bit rate and sample rate.
void AppendInfoJson(std::string& out, std::string_view path, const TMPEGaudio& audio,
                    std::string_view error, const NativeFile* native = nullptr) {
  const bool valid = error.empty() && !native && audio.IsValid();
  const TMPEGaudio& a = valid ? audio : EmptyAnalyser();
  JsonWriter json(out);
  json.BeginObject().Name("file", path).Field("ok", error.empty());
  json.Field("error", error.empty() ? std::nullopt : std::optional(error));
  json.Field("valid", valid).Field("file_size", a.FileSize());
  json.Field("version", a.VersionText()).Field("layer", a.LayerText());
  json.Field("vbr", a.VBR().Present);
  json.Field("bit_rate", native ? native->Properties.BitRate : a.BitRate());
  json.Field("sample_rate", native ? native->Properties.SampleRate : a.SampleRate());
  json.Field("encoder", a.EncoderText());
  json.Field("duration",
             Milliseconds(native ? native->Properties.Duration.value_or(0.0) : a.Duration()));
  json.Field("channel_mode", ChannelModeTexts[std::min<std::size_t>(a.Frame().ChannelModeCode, 4)]);
  json.Field("frame_offset", a.Frame().Offset).Field("frame_length", a.Frame().Length);

  const TID3v1& v1 = native ? EmptyAnalyser().ID3v1Tag() : audio.ID3v1Tag();
  json.Key("id3v1").BeginObject().Field("present", v1.Present());
  json.Field("version", v1.TagVersion()).Field("title", v1.Title());
  json.Field("artist", v1.Artist()).Field("album", v1.Album()).Field("year", v1.Year());
  json.Field("comment", v1.Comment()).Field("track", v1.Track());
  json.Field("genre", v1.GenreIndex()).EndObject();
  const TID3v2& v2 = native ? EmptyAnalyser().ID3v2Tag() : audio.ID3v2Tag();
  json.Key("id3v2").BeginObject().Field("present", v2.Present());
  json.Field("version", v2.Version()).Field("tag_size", v2.TagSize()).Field("title", v2.Title());
  json.Field("artist", v2.Artist()).Field("album", v2.Album()).Field("track", v2.Track());
  json.Field("track_text", v2.TrackText()).Field("year", v2.Year()).Field("genre", v2.Genre());
  json.Field("comment", v2.Comment()).Field("composer", v2.Composer());
  json.Field("encoder", v2.Encoder()).Field("rights", v2.Rights());
  json.Field("language", v2.Language()).Field("user_url", v2.UserUrl()).EndObject();
  json.Field("encoder_rule", a.Encoder().Rule);
  json.Field("format", FormatName(valid, native));
  AppendNativeJson(json, a, valid, native);
  json.EndObject().EndLine();
}

// A listed file opened ahead of its analysis.
struct AheadFile {
  std::optional<tlm::File> File;
  bool Hinted = false;

  void Hint() {
    if (File && !Hinted) TMPEGaudio::HintReads(*File);
    Hinted = true;
  }
};

// Read hints cost two system calls a file and help only when the files are not yet in memory,
// so they are given while the last files read came from the disk (the process's block input
// count grew). That is looked at every few files while hinting, so that hints stop soon once
// the files are in memory, and less often while the files come from memory, the usual case.
class DiskReadWatch {
 public:
  bool Hinting() const { return hinting_; }

  void FileDone() {
    if (++sinceCheck_ < (hinting_ ? kFilesPerCheckWhileHinting : kFilesPerCheck)) return;
    sinceCheck_ = 0;
    struct rusage usage {};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return;
    hinting_ = usage.ru_inblock > blocksRead_;
    blocksRead_ = usage.ru_inblock;
  }

 private:
  static constexpr std::size_t kFilesPerCheckWhileHinting = 8;
  static constexpr std::size_t kFilesPerCheck = 32;
  std::size_t sinceCheck_ = kFilesPerCheck - 1;  // the first file is looked at
  long blocksRead_ = 0;
  bool hinting_ = false;
};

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
    Print(shown, InspectListedFile(path, std::move(file)));
  }

  void Print(const std::string& shown, InfoReport report) {
    if (report.Outcome == InfoReport::Status::NoFile) report.Outcome = InfoReport::Status::Missing;
    if (report.Outcome != InfoReport::Status::Analysed) {
      failed_ = true;
      Flush();
      const std::string message = InfoMessage(report.Outcome, shown);
      std::cerr << "tlm info: " << message << "\n";
      if (options_.Json) {
        audio_.Reset();
        AppendInfoJson(out_, shown, audio_, message);
      }
      return;
    }
    const NativeFile* native = report.Native ? &*report.Native : nullptr;
    if (options_.Json) {
      AppendInfoJson(out_, shown, audio_, {}, native);
    } else if (native) {
      out_ += printed_ ? "\nFile: " : "File: ";
      out_ += shown;
      out_ += "\n";
      for (const NativeInfoRow row : kNativeInfoRows) {
        const std::string value = NativeValueText(row, native->Properties);
        if (!value.empty()) out_ += std::string(NativeCaptionText(row)) + " " + value + "\n";
      }
      printed_ = true;
    } else {
      const InfoFields& f = report.Fields;
      out_ += printed_ ? "\nFile: " : "File: ";
      out_ += shown;
      out_ += "\nValid MPEG: " + std::string(ValidMPEGText(f.ValidMPEG)) + "\n";
      if (f.ValidMPEG) {
        out_ += "File size: " + FileSizeText(f.FileSize) + "\n";
        out_ += "MPEG type: " + f.MPEGType + "\n";
        out_ += "Bit rate: " + BitRateText(f.VBR, f.BitRate) + "\n";
        out_ += "Sample rate: " + SampleRateText(f.SampleRate) + "\n";
        out_ += "Encoder: " + f.Encoder + "\n";
      }
      printed_ = true;
    }
    if (out_.size() >= kOutputChunk) Flush();
  }

  // The directory's listing with the mask, then (with -r) its subdirectories, depth first.
  // A resolved path (a subdirectory found by the read of a resolved one) is not resolved again.
  void Directory(const std::string& shown, const std::string& path, bool resolved = false) {
    if (startDirectory_.empty()) startDirectory_ = CurrentDirectory();
    FolderListing listing;
    std::string absolute;
    try {
      listing =
          ReadListing(startDirectory_, path, options_.Mask, {false, options_.Recursive}, resolved);
      absolute = listing.Directory();
    } catch (const FileSystemError& e) {
      failed_ = true;
      Flush();
      std::cerr << "tlm info: " << e.what() << "\n";
      return;
    }
    // Files are opened a few ahead, and while the files come from the disk the kernel is
    // asked to read them early, so that their reads overlap the analysis of the files before.
    const std::size_t count = listing.Count();
    std::deque<AheadFile> ahead;
    std::size_t opened = 0;
    for (std::size_t i = 0; i < count; ++i) {
      for (; opened < count && opened <= i + kFilesOpenedAhead; ++opened)
        ahead.push_back({tlm::File::Open(JoinPath(absolute, std::string(listing.NameView(opened))),
                                         tlm::File::Mode::Read)});
      if (diskReads_.Hinting())
        for (AheadFile& next : ahead) next.Hint();
      std::optional<tlm::File> file = std::move(ahead.front().File);
      ahead.pop_front();
      const std::string name(listing.NameView(i));
      ListedFile(JoinPath(shown, name), JoinPath(absolute, name), std::move(file));
      diskReads_.FileDone();
    }
    if (!options_.Recursive) return;
    for (const auto& sub : InListingOrder(listing.Subfolders()))
      Directory(JoinPath(shown, sub), JoinPath(absolute, sub), true);
  }

  bool Failed() const { return failed_; }

  // Writes what is gathered; before each message, so that both streams keep their order.
  void Flush() {
    Write(out_);
    out_.clear();
    std::cout.flush();
  }

 private:
  InfoReport InspectListedFile(const std::string& path, std::optional<tlm::File> file) {
    InfoReport report;
    if (file) report = InspectOpenFile(audio_, *file);
    if (report.Outcome == InfoReport::Status::Analysed) return report;
    report.Outcome =
        FileExists(path) ? InfoReport::Status::Unreadable : InfoReport::Status::Missing;
    return report;
  }

  // Linked directories are not among the subfolders, so a link cannot lead into a loop.
  static std::vector<std::string> InListingOrder(const std::vector<std::string>& names) {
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
    for (const std::size_t i : order) sorted.push_back(names[i]);
    return sorted;
  }

  const InfoOptions& options_;
  std::string out_;             // output not yet written
  std::string startDirectory_;  // taken once, for the relative folders
  TMPEGaudio audio_;
  DiskReadWatch diskReads_;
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
  printer.Flush();
  return printer.Failed() ? 1 : 0;
}

}  // namespace

const Command kInfoCommand{"info", "info [--json] [--mask MASK] [-r] PATH...", RunInfo};

}  // namespace tlm::cli
