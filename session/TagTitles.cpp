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

// The first is preferred: the ID3v2 value wins over the ID3v1 one when it is not empty.
const std::string& FirstNonEmpty(const std::string& first, const std::string& second) {
  return first.empty() ? second : first;
}

// The number of a track or disc ("3/12" gives 3), padded to `width` digits; a field that is no
// number stays as it is.
std::string NumberOf(std::string_view field, std::size_t width) {
  // Only the part before '/' counts, trimmed: "3/12" gives "3", and a field without '/' is taken
  // whole.
  const std::string_view number = TrimBlanks(field.substr(0, field.find('/')));
  const auto value = ParseInteger(number);
  // A field that is not a number, or a negative or "+"-signed one, is returned as it was: "A1"
  // stays "A1".
  if (!value || *value < 0 || number.starts_with('+')) return std::string(field);
  std::string digits = std::to_string(*value);
  // Numbers are padded, never cut: "7" at width 2 is "07", "123" stays "123".
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Only `a` is lowered, so `b` must be lowercase, as each name in FieldMember's table is: "TiTle"
  // matches "title".
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != b[i]) return false;
  return true;
}

// The field a name between two "%" stands for (in any case), or nothing.
std::string TagValues::*FieldMember(std::string_view name) {
  const std::array<std::pair<std::string_view, std::string TagValues::*>, 6> fields = {{
      {"title", &TagValues::Title},
      {"artist", &TagValues::Artist},
      {"album", &TagValues::Album},
      {"year", &TagValues::Year},
      {"track", &TagValues::Track},
      {"disc", &TagValues::Disc},
  }};
  for (const auto& [field, member] : fields)
    if (SameName(name, field)) return member;
  return nullptr;
}

// A field as a title shows it.
std::string FieldShown(std::string TagValues::*member, const TagValues& values,
                       std::size_t fileCount) {
  // With 12 files, track "7/12" shows as "07"; with 100 or more files it would be "007". Disc "01"
  // shows as "1".
  if (member == &TagValues::Track) return NumberOf(values.Track, fileCount >= 100 ? 3 : 2);
  if (member == &TagValues::Disc) return NumberOf(values.Disc, 1);
  return values.*member;
}

// A format or pattern in pieces: text, and the fields between "%"; a "%" that opens no field
// is text, and the next one may open a field.
struct FormatPiece {
  std::string_view Text;
  std::string TagValues::*Field = nullptr;  // after the text, when there is one
};

std::vector<FormatPiece> SplitFormat(std::string_view format) {
  std::vector<FormatPiece> pieces;
  std::size_t pos = 0;
  std::size_t textStart = 0;
  // For "%track% - %title%" this gives {"", Track}, {" - ", Title} and a closing {"", none}, so
  // there is one piece more than there are fields.
  for (std::size_t open; (open = format.find('%', pos)) != std::string_view::npos;) {
    const std::size_t close = format.find('%', open + 1);
    const auto member = close == std::string_view::npos
                            ? nullptr
                            : FieldMember(format.substr(open + 1, close - open - 1));
    // In "100% %title%" the text " " between the first two "%" names no field, so the search goes
    // on from the second "%", which opens %title%; the piece's text is "100% ".
    if (!member) {
      pos = open + 1;
      continue;
    }
    pieces.push_back({format.substr(textStart, open - textStart), member});
    pos = textStart = close + 1;
  }
  // The closing piece is always added, so front() is always valid.
  pieces.push_back({format.substr(textStart), nullptr});
  return pieces;
}

}  // namespace

TagValues ReadTagValues(const std::string& path) {
  TagValues values;
  const auto file = File::Open(path, File::Mode::Read);
  const auto snapshot = file ? TMPEGaudio::Snapshot(*file) : std::nullopt;
  // A file that cannot be opened or read gives every field empty.
  if (!snapshot) return values;
  if (const NativeFormat format = DetectNativeFormat(snapshot->Head());
      format != NativeFormat::None) {
    // Native formats give their own fields only, with no fallback to ID3 tags.
    if (auto native = ReadNativeFile(*snapshot, format)) {
      NativeFields& f = native->Fields;
      values = {std::move(f.Title), std::move(f.Artist), std::move(f.Album),
                std::move(f.Year),  std::move(f.Track),  std::move(f.Disc)};
    }
    return values;
  }
  TID3v2 v2;
  TID3v1 v1;
  // A tag that fails to load is reset, so its fields are empty and the other tag's fill in.
  if (!v2.LoadFile(*snapshot)) v2.Reset();
  std::array<std::uint8_t, kID3v1BlockSize> end{};
  // The ID3v1 block is read from the file's last bytes; a file shorter than the block has no ID3v1
  // tag.
  if (snapshot->Size() < end.size() || !snapshot->ReadExactAt(snapshot->Size() - end.size(), end) ||
      !v1.Load(end))
    v1.Reset();
  // A track of 0 counts as none, so it does not fill an empty ID3v2 track.
  const std::string v1Track = v1.Track() ? std::to_string(v1.Track()) : std::string();
  values.Title = FirstNonEmpty(v2.Title(), v1.Title());
  values.Artist = FirstNonEmpty(v2.Artist(), v1.Artist());
  values.Album = FirstNonEmpty(v2.Album(), v1.Album());
  values.Year = FirstNonEmpty(v2.Year(), v1.Year());
  values.Track = FirstNonEmpty(v2.TrackText(), v1Track);
  // The disc comes from ID3v2 alone.
  values.Disc = v2.DiscText();
  return values;
}

std::string FormatTagTitle(std::string_view format, const TagValues& values,
                           std::size_t fileCount) {
  std::string title;
  for (const FormatPiece& piece : SplitFormat(format)) {
    title += piece.Text;
    if (!piece.Field) continue;
    const std::string field = FieldShown(piece.Field, values, fileCount);
    // A file without a field the format names gets no title, which the preview marks.
    if (field.empty()) return {};
    title += field;
  }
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

// The first piece carries a field exactly when the pattern has any field at all.
bool NamesAField(std::string_view pattern) { return SplitFormat(pattern).front().Field; }

std::optional<TagValues> FieldsFromName(std::string_view pattern, std::string_view name) {
  const std::vector<FormatPiece> pieces = SplitFormat(pattern);
  if (!pieces.front().Field || !name.starts_with(pieces.front().Text)) return std::nullopt;
  TagValues values;
  std::size_t pos = pieces.front().Text.size();
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    // The field takes one character at least, then the fewest up to the next text; the last
    // field takes the rest up to the pattern's closing text.
    const std::string_view next = pieces[i + 1].Text;
    const bool last = i + 2 == pieces.size();
    std::size_t end = 0;
    if (last) {
      // For "%track% - %title%" and "03 - Song": the track ends at the first " - " after its first
      // character, giving "03"; then title, the last field, takes "Song" up to the closing text,
      // which is empty.
      if (name.size() < pos + 1 + next.size() || !name.ends_with(next)) return std::nullopt;
      end = name.size() - next.size();
    } else {
      // Two fields with no text between them give the first field exactly one character:
      // "%track%%title%" on "12Song" gives track "1".
      end = next.empty() ? pos + 1 : name.find(next, pos + 1);
      if (end == std::string_view::npos || end > name.size()) return std::nullopt;
    }
    const std::string_view field = TrimBlanks(name.substr(pos, end - pos));
    // A field left blank after trimming fails the match.
    if (field.empty()) return std::nullopt;
    // A field named twice in the pattern keeps the last value matched.
    values.*pieces[i].Field = field;
    pos = end + next.size();
  }
  return values;
}

namespace {

std::string_view NewNameWithoutExtension(const PlannedRename& entry) {
  const std::string_view name = entry.NewName;
  // The new name loses as many characters as the old name's extension has.
  return name.substr(0, name.size() - NameExtensionView(entry.OldName).size());
}

}  // namespace

bool NameMatches(std::string_view pattern, const PlannedRename& entry) {
  return FieldsFromName(pattern, NewNameWithoutExtension(entry)).has_value();
}

std::vector<TagValues> FieldsFromNames(std::string_view pattern, const RenamePlan& plan) {
  std::vector<TagValues> fields;
  fields.reserve(plan.Entries.size());
  for (const PlannedRename& entry : plan.Entries)
    fields.push_back(FieldsFromName(pattern, NewNameWithoutExtension(entry)).value_or(TagValues{}));
  return fields;
}

std::string TitlesWithPerformers(std::string_view pattern, const TitleSource& source) {
  // Only a CUE sheet's text is changed, and only when the pattern names a field.
  if (source.Kind != TitleSourceKind::CueSheet || !NamesAField(pattern)) return source.Text;
  const std::vector<std::string_view> lines = SplitTitleLineViews(source.Text);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line(lines[i]);
    if (i < source.Performers.size() && !source.Performers[i].empty()) {
      TagValues values;
      values.Title = line;
      values.Artist = source.Performers[i];
      std::string named = FormatTagTitle(pattern, values, lines.size());
      // The built name must split back into the same artist and title. With "%artist% - %title%",
      // performer "A - B" and title "C", the name "A - B - C" splits back as artist "A", so the
      // line stays "C".
      const auto back = FieldsFromName(pattern, named);
      if (back && back->Artist == values.Artist && back->Title == values.Title)
        line = std::move(named);
    }
    if (i > 0) text += '\n';
    text += line;
  }
  // A closing line break of the source is kept.
  if (source.Text.ends_with('\n')) text += '\n';
  return text;
}

}  // namespace tlm
