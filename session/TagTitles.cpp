// Titles from tags.
#include "session/TagTitles.h"

#include <array>
#include <optional>

#include "core/RenamePlan.h"
#include "formats/id3v1/ID3v1.h"
#include "formats/id3v2/ID3v2.h"
#include "formats/mpeg/MPEGaudio.h"
#include "formats/native/NativeRead.h"
#include "platform/File.h"
#include "platform/FileSnapshot.h"
#include "platform/Text.h"

namespace tlm {

namespace {

const std::string& FirstNonEmpty(const std::string& first, const std::string& second) {
  return first.empty() ? second : first;
}

// The number of a track or disc ("3/12" gives 3), padded to `width` digits; a field that is no
// number stays as it is.
std::string NumberOf(std::string_view field, std::size_t width) {
  const std::string_view number = TrimBlanks(field.substr(0, field.find('/')));
  const auto value = ParseInteger(number);
  if (!value || *value < 0 || number.starts_with('+')) return std::string(field);
  std::string digits = std::to_string(*value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != b[i]) return false;
  return true;
}

// The field a name between two "%" stands for, or nothing.
std::optional<std::string> FieldNamed(std::string_view name, const TagValues& values,
                                      std::size_t fileCount) {
  if (SameName(name, "track")) return NumberOf(values.Track, fileCount >= 100 ? 3 : 2);
  if (SameName(name, "disc")) return NumberOf(values.Disc, 1);
  const std::array<std::pair<std::string_view, const std::string*>, 4> fields = {{
      {"title", &values.Title},
      {"artist", &values.Artist},
      {"album", &values.Album},
      {"year", &values.Year},
  }};
  for (const auto& [field, value] : fields)
    if (SameName(name, field)) return *value;
  return std::nullopt;
}

}  // namespace

TagValues ReadTagValues(const std::string& path) {
  TagValues values;
  const auto file = File::Open(path, File::Mode::Read);
  const auto snapshot = file ? TMPEGaudio::Snapshot(*file) : std::nullopt;
  if (!snapshot) return values;
  if (DetectNativeFormat(snapshot->Head()) != NativeFormat::None) {
    if (auto native = ReadNativeFile(path)) {
      NativeFields& f = native->Fields;
      values = {std::move(f.Title), std::move(f.Artist), std::move(f.Album),
                std::move(f.Year),  std::move(f.Track),  std::move(f.Disc)};
    }
    return values;
  }
  TID3v2 v2;
  TID3v1 v1;
  if (!v2.LoadFile(*snapshot)) v2.Reset();
  std::array<std::uint8_t, kID3v1BlockSize> end{};
  if (snapshot->Size() < end.size() || !snapshot->ReadExactAt(snapshot->Size() - end.size(), end) ||
      !v1.Load(end))
    v1.Reset();
  const std::string v1Track = v1.Track() ? std::to_string(v1.Track()) : std::string();
  values.Title = FirstNonEmpty(v2.Title(), v1.Title());
  values.Artist = FirstNonEmpty(v2.Artist(), v1.Artist());
  values.Album = FirstNonEmpty(v2.Album(), v1.Album());
  values.Year = FirstNonEmpty(v2.Year(), v1.Year());
  values.Track = FirstNonEmpty(v2.TrackText(), v1Track);
  values.Disc = v2.DiscText();
  return values;
}

std::string FormatTagTitle(std::string_view format, const TagValues& values,
                           std::size_t fileCount) {
  std::string title;
  std::size_t pos = 0;
  for (std::size_t open; (open = format.find('%', pos)) != std::string_view::npos;) {
    title += format.substr(pos, open - pos);
    const std::size_t close = format.find('%', open + 1);
    const auto field =
        close == std::string_view::npos
            ? std::nullopt
            : FieldNamed(format.substr(open + 1, close - open - 1), values, fileCount);
    // A file without a field the format names gets no title, which the preview marks.
    if (field && field->empty()) return {};
    // Not a field: the "%" is text, and the next one may open a field.
    title += field ? *field : std::string("%");
    pos = field ? close + 1 : open + 1;
  }
  title += format.substr(pos);
  return title;
}

std::vector<std::string> TitlesFromTags(std::string_view format,
                                        const std::vector<std::string>& paths) {
  std::vector<std::string> titles;
  titles.reserve(paths.size());
  for (const std::string& path : paths) {
    // A line break held by a tag would part the title in two: its pieces are joined by a space.
    const std::string title = FormatTagTitle(format, ReadTagValues(path), paths.size());
    std::string& line = titles.emplace_back();
    for (const std::string_view piece : SplitTitleLineViews(title)) {
      if (!line.empty()) line += ' ';
      line += piece;
    }
  }
  return titles;
}

}  // namespace tlm
