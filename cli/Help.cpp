// What 'tlm COMMAND --help' prints after the usage line.
#include "cli/Help.h"

#include <array>
#include <string>
#include <utility>

#include "core/DirectoryListing.h"
#include "core/RenamePlan.h"

namespace tlm::cli {

namespace {

// One command's help. CommandHelp matches Command against the requested name, then joins
// Description, the Options parts in order and ExitStatus. Each of these texts starts with a line
// break, so the parts can be appended as they stand.
struct HelpText {
  std::string_view Command;
  std::string_view Description;
  // Five slots, because plan uses all five. A command that fills fewer leaves the rest as empty
  // views, which append nothing.
  std::array<std::string_view, 5> Options;  // the lines before "-h, --help", in parts
  std::string_view ExitStatus;
};

// The leading line break puts this option on a line of its own after "Options:" or after the
// option before it. WithDefaults replaces {mask} once the whole help is put together.
constexpr std::string_view kMaskOption = R"(
      --mask=MASK      file name pattern; * and ? are wildcards, ';' separates
                       patterns (default: {mask}))";

// Shared by ls and plan. Rename and info do not list it.
constexpr std::string_view kNullOption = R"(
  -z, --null           end each output line with a NUL byte instead of a line
                       break, and write names as they are (default: off))";

// Shared by plan and rename, so both commands describe their title sources in the same words. It
// holds no placeholder.
constexpr std::string_view kTitlesOption = R"(
      --titles=FILE    the titles, one per line, UTF-8 text; '-' reads standard
                       input (this or --titles-from-tags is required). A CUE
                       sheet gives each track's TITLE, an M3U playlist each
                       #EXTINF title, and both their durations for the
                       duration check
      --titles-from-tags=FORMAT
                       the titles from each file's tags instead: %track%,
                       %title%, %artist%, %album%, %year%, %disc% and text, as
                       in "%track% - %title%"; a track number gets two digits,
                       three from 100 files
      --fields-from-names=PATTERN
                       split each new name, without its extension, into the
                       fields the pattern names, as in "%artist% - %title%":
                       each field takes the fewest characters up to the text
                       after it; with --tags of rename they go into the file's
                       tag in place of the typed texts, the title and the
                       track. A name that does not match is warned of and
                       gets the typed texts only)";

// The delimiter is "help" because the text contains )" (in "1)" and in the duration examples),
// which would end a plain R"( string early. Both {max} placeholders are replaced, since
// WithDefaults replaces every occurrence.
constexpr std::string_view kTrimAndNumberingOptions = R"help(
      --trim-left=N    cut N characters, 0 to {max}, from the start of every title
                       (default: 0)
      --trim-right=N   cut N characters, 0 to {max}, from the end of every title
                       (default: 0)
      --numbering      put the position in front of each name, as in "01 - "
                       (default: off)
      --numbering-width=WIDTH
                       digits of that number at least: 2, 3, 4, or auto for as
                       many as the number of files needs (default: 2)
      --clean-titles   remove what a pasted track list carries besides the
                       titles, judging the whole list: track numbers in
                       sequence ("01.", "1)", "01 -", "A1 ", "Disc 1 - 01",
                       "Track 1 -"), durations ("3:45", "(3:45)", "[1:02:03]",
                       "3:45 min", "3m45s") or start times, quotes around a
                       title, the other columns of a table, before the trims;
                       warns where a file's duration differs from its
                       line's by more than 3 s (default: off))help";

// Plan's own --json text. Rename describes its --json in kRenameOptions, with the summary object
// and the tag field, so it does not take this part.
constexpr std::string_view kPlanJsonOption = R"(
      --json           print one JSON object per file and line instead: index,
                       old, new, status, reason, warnings (default: off))";

// Also delimited by "help", because "(will fail: REASON)" contains )". This block carries rename's
// --json, so rename's options stop here, and it has no --null.
constexpr std::string_view kRenameOptions = R"help(
      --dry-run        touch nothing; print "OLD -> NEW" per file, with
                       "(will fail: REASON)" when it would fail, then the
                       numbers the run would print (default: off)
      --json           print one JSON object per file and line, then one with
                       the summary, instead of the text lines; a run's objects
                       give "tag": "saved", "failed", "skipped" (with
                       "tag_reason") or null (default: off)
      --no-undo        rename even when the run cannot be recorded for undo
                       (default: off: nothing is renamed then)
      --tags           write the new title and the texts into every renamed
                       file: an ID3v1 tag into MPEG audio; FLAC, Ogg Vorbis,
                       Opus, M4A, WAV and AIFF files get their own tag; other
                       files are renamed untagged (default: off)
      --artist=TEXT    the tag's artist (default: empty)
      --album=TEXT     the tag's album (default: empty)
      --year=TEXT      the tag's year (default: empty)
      --comment=TEXT   the tag's comment (default: empty)
      --id3v2          with --tags, write the texts into the ID3v2 tag too, the
                       whole title included: an existing tag keeps its version
                       and its other frames, a file without one gets ID3v2.3.
                       A blank field keeps the file's frame; a year ID3v2.3
                       cannot hold (not four digits) keeps the file's year; a
                       tag that would lose a frame is not written at all
                       (default: off)
      --track-numbers  with --tags, write each file's position, from 1, as its
                       track: the ID3v1.1 track byte, and "n/N" with --id3v2
                       (default: off))help";

// Info words --mask for directories itself, instead of sharing kMaskOption, but uses the same
// {mask} placeholder so the default still comes from kDefaultMask.
constexpr std::string_view kInfoOptions = R"(
      --json           print one JSON object per file and line instead, with
                       the format, the duration in seconds, the ID3v1 and ID3v2
                       tags and a FLAC, Ogg, Opus, MP4, WAV or AIFF file's own
                       tag (default: off)
      --mask=MASK      file name pattern for directories; * and ? are
                       wildcards, ';' separates patterns (default: {mask})
  -r                   go into subdirectories too, depth first (default: off))";

// The lookup is linear, so the order of entries does not matter, and each name must appear once.
// Braced Options fill the leading slots. For example, ls fills slots 0 and 1, and slots 2 to 4
// stay empty.
constexpr std::array<HelpText, 5> kHelpTexts = {{
    {"ls",
     R"(
Print the names in DIR that match MASK, one per line, in listing order. On a
terminal, a name with blanks, shell specials or control characters is quoted
as the shell would need it.)",
     {kMaskOption, kNullOption},
     R"(
Exit status: 0 on success, 1 when DIR cannot be listed, 2 on a usage error.)"},
    {"plan",
     R"(
Print the new name of every file in DIR, one per line, as the preview shows it:
file 1 takes title 1, file 2 takes title 2, each keeps its extension. Standard
error names each rename that will fail and why, and how the number of titles
differs from the number of files.)",
     {kTitlesOption, kMaskOption, kTrimAndNumberingOptions, kPlanJsonOption, kNullOption},
     R"(
Exit status: 0 on success, 1 when DIR or FILE cannot be read, 2 on a usage
error.)"},
    {"rename",
     R"(
Rename the files of DIR as 'tlm plan' shows them, then print the number of
files processed and renamed. No file is ever replaced: a rename whose name is
taken fails and is reported on standard error, as is a number of titles that
differs from the number of files. The run is recorded for 'tlm undo'. On
SIGINT (Ctrl+C) or SIGTERM the run finishes the file in hand, renames no other
file and says on standard error how far it got.)",
     {kTitlesOption, kMaskOption, kTrimAndNumberingOptions, kRenameOptions},
     R"(
Exit status: 0 when every file was renamed, 1 when a file was not renamed, a
tag was not saved or DIR or FILE cannot be read, 2 on a usage error.)"},
    {"info",
     R"(
Print the MPEG audio properties of each file: whether it is valid MPEG audio,
its size, version and layer, bit rate, sample rate and encoder, a blank line
between files. A FLAC, Ogg Vorbis, Opus, MP4, WAV or AIFF file shows its
format, duration, bit rate, sample rate, channels and bits per sample instead.
A directory stands for its files that match MASK; --mask
'*.mp3;*.flac;*.ogg;*.opus;*.m4a;*.wav;*.aiff' takes every audio format.)",
     {kInfoOptions},
     R"(
Exit status: 0 on success, 1 when a file is missing or cannot be read, 2 on a
usage error.)"},
    {"undo",
     R"(
Undo the most recent rename run on DIR that is not yet undone, the window's
included: rename back, last first, never replacing a file, and restore the tag
bytes the run changed. Entries whose file changed since the run, or whose old
name is taken, are skipped and named on standard error. Undo again to step
further back.)",
     {R"(
      --list           print the recorded runs of DIR instead, newest first:
                       date and time, number of renames, the first
                       OLD -> NEW (default: off))"},
     R"(
Exit status: 0 when every entry was undone, 1 when one was skipped or there is
no run to undo, 2 on a usage error.)"},
}};

// The texts name the defaults that the commands use.
std::string WithDefaults(std::string help) {
  // Each placeholder paired with its value. The trim limit is turned into digits here, so the help
  // text always states the current kMaxTrim.
  const std::pair<std::string_view, std::string> values[] = {{"{mask}", kDefaultMask},
                                                             {"{max}", std::to_string(kMaxTrim)}};
  // Each search starts again from the beginning of the text, so every occurrence is replaced,
  // including repeated ones.
  for (const auto& [placeholder, value] : values)
    for (std::size_t at; (at = help.find(placeholder)) != std::string::npos;)
      help.replace(at, placeholder.size(), value);
  // A text without placeholders, such as the undo help, comes back unchanged.
  return help;
}

}  // namespace

// Placeholders are replaced only after the whole text is assembled, so a shared option part shows
// the same default in every command that uses it.
std::string CommandHelp(std::string_view command) {
  for (const HelpText& text : kHelpTexts) {
    if (text.Command != command) continue;
    std::string help(text.Description);
    // With the Description's own leading break this gives a blank line before "Options:", and each
    // option part then starts a new line.
    help += "\n\nOptions:";
    for (const std::string_view part : text.Options) help += part;
    // The help option is added here, so it is always the last option listed for every command and
    // none of the tables repeats it. Its trailing break together with ExitStatus's leading one
    // leaves a blank line before "Exit status".
    help += "\n  -h, --help           print this help and exit\n";
    help += text.ExitStatus;
    help += "\n";
    return WithDefaults(std::move(help));
  }
  // An empty result for an unknown name. Run only passes the Name of a command that FindCommand
  // found.
  return {};
}

}  // namespace tlm::cli
