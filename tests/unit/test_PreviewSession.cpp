// The preview's state and its changes, without a window.
#include "session/PreviewSession.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/NameTable.h"
#include "core/RenameCheck.h"
#include "unit/PreviewFixtures.h"

namespace tlm {
namespace {

using test::CollidingFolder;
using test::Editor;
using test::Views;

// What a face shows of the preview: every row's line, status and note, and the counts.
struct Shown {
  std::vector<std::string> Lines;
  std::vector<Outcome> Statuses;
  std::vector<std::optional<PreviewNote>> Notes;
  PreviewCounts Counts;
  // The defaulted comparison lets a single ASSERT_EQ check a whole snapshot at once: every row's
  // line, status and note, and the counts, which must be comparable themselves.
  bool operator==(const Shown&) const = default;
};

// Reads rows 0 to Rows()-1 through the session's public accessors, then the counts. The test
// compares an edited session with a freshly built one this way, and compares one session before
// and after a change.
Shown ShownBy(const PreviewSession& session) {
  Shown shown;
  for (std::size_t row = 0; row < session.Rows(); ++row) {
    shown.Lines.emplace_back(session.Line(row));
    shown.Statuses.push_back(session.Status(row));
    shown.Notes.push_back(session.Note(row));
  }
  shown.Counts = session.Counts();
  return shown;
}

// The facts of the folder's files, by full path.
using Facts = std::map<std::string, FileFacts>;

// The lookup holds the map by reference, so the map must outlive the session. Entries added after
// this call are seen by later lookups, which the duration test relies on. A path missing from the
// map yields nullopt, meaning the file's facts are not known yet.
void KnowFacts(PreviewSession& session, const Facts& facts) {
  session.FactsOf = [&facts](const std::string& path) -> std::optional<FileFacts> {
    const auto found = facts.find(path);
    if (found == facts.end()) return std::nullopt;
    return found->second;
  };
}

// A session built at once from everything, as a face that starts afresh would.
Shown Afresh(const std::vector<std::string>& names, const std::vector<std::string>& titles,
             const PreviewOptions& options, const PreviewTags& tags, const PreviewFolder& folder,
             const Facts& facts) {
  // Gets every part of the state in one Apply, so nothing here depends on incremental updates;
  // this is the reference that incremental sessions are checked against.
  PreviewSession session;
  KnowFacts(session, facts);
  // The views point into the caller's titles, and Names is held by address, so both vectors must
  // stay alive through Apply.
  const std::vector<std::string_view> lines = Views(titles);
  PreviewChange change;
  change.Names = &names;
  change.Titles = lines;
  change.Options = options;
  change.Tags = tags;
  change.Folder = folder;
  session.Apply(change);
  return ShownBy(session);
}

// Edits of the titles show only the lines they touch; what they show (lines, statuses, notes,
// counts) is what a session built afresh shows, also across changes of the options, the tags
// and the folder, and with clean titles turned on and off between edits.
TEST(PreviewSession, RandomEditsShowWhatAFreshSessionShows) {
  // Each row gives the file count for the fixture folder, the starting options (trim left, trim
  // right, numbering, clean titles), the starting tags (on, ID3v2 write, year, fields fit
  // ISO-8859-1) and whether the folder is writable.
  const struct Row {
    const char* name;
    std::size_t files;
    PreviewOptions options;
    PreviewTags tags;
    bool writable;
  } rows[] = {
      {"plain", 8, {}, {}, true},
      {"numbered, trims, tags", 8, {1, 1, true, false}, {true, false, "", true}, true},
      {"clean titles", 8, {0, 0, false, true}, {}, true},
      {"clean titles, tags with ID3v2", 6, {0, 1, true, true}, {true, true, "1999", false}, true},
      {"more titles than files", 3, {}, {true, false, "", true}, true},
      {"read-only folder", 6, {}, {}, false},
      {"no files", 0, {0, 0, false, true}, {}, true},
  };
  for (const Row& row : rows) {
    // Each row is run with eight seeds. The seed drives the Editor's random edits, and the trace
    // names the row and seed of a failing run.
    for (unsigned seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(testing::Message() << row.name << ", seed " << seed);
      const CollidingFolder place(row.files);
      const PreviewFolder folder{"/music", place.State(row.writable)};
      Facts facts;
      for (std::size_t i = 0; i < place.Listing().size(); ++i) {
        FileFacts& file = facts["/music/" + place.Listing()[i]];
        // Facts vary by index so that rows get mixed warnings. Durations cycle through 60, 120 and
        // 180 s; even files have ID3v2 title "t1" and version 3, odd files have none and version
        // 0; every fifth file is not MPEG audio. For example, i = 4 gives 120 s, "t1", version 3
        // and not MPEG audio.
        file.Duration = 60.0 * static_cast<double>(i % 3 + 1);
        file.ID3v2Title = i % 2 == 0 ? "t1" : "";
        file.MPEGAudio = i % 5 != 4;
        file.ID3v2Version = static_cast<std::uint8_t>(i % 2 == 0 ? 3 : 0);
      }
      Editor editor(seed);
      // Track list lines with and without durations, which clean titles take apart.
      std::vector<std::string> titles = {"01. t1 (1:00)", "t2 - 2:00", "03 t0 [5:00]"};
      // Four edited titles make seven lines in all, so rows with eight files leave one file
      // unpaired and the three-file row has surplus titles.
      for (int n = 0; n < 4; ++n) titles.push_back(editor.Title());
      PreviewSession session;
      KnowFacts(session, facts);
      PreviewOptions options = row.options;
      PreviewTags tags = row.tags;
      const std::vector<std::string_view> lines = Views(titles);
      PreviewChange first;
      first.Names = &place.Listing();
      first.Titles = lines;
      first.Options = options;
      first.Tags = tags;
      first.Folder = folder;
      // A change that carries names and titles builds the preview, so it must report a reset.
      ASSERT_TRUE(session.Apply(first).Reset);
      ASSERT_EQ(ShownBy(session), Afresh(place.Listing(), titles, options, tags, folder, facts));

      // Steps 40, 60 and 80 also change options or tags in the same change as the edit, so a
      // setting change and a title edit are checked together.
      for (int step = 0; step < 120; ++step) {
        PreviewChange change;
        if (step == 40) {  // other options for the same lines, clean titles turned over
          // The trim-left values of the rows are 0 or 1, so 1 - x flips between them. Trim right
          // is kept, and numbering and clean titles are turned over.
          options = {1 - options.TrimLeft, options.TrimRight, !options.Numbering,
                     !options.CleanTitles};
          change.Options = options;
        } else if (step == 60) {  // tags on or off
          tags.On = !tags.On;
          change.Tags = tags;
        } else if (step == 80) {  // a tag field that ISO-8859-1 cannot hold, another year
          tags.FieldsFitLatin1 = !tags.FieldsFitLatin1;
          // The year alternates between empty and five digits, a year that the notes test shows
          // ID3v2.3 cannot hold.
          tags.Year = tags.Year.empty() ? "12345" : "";
          change.Tags = tags;
        }
        // The edit is picked from the current titles and also applied to the local copy, so that
        // the fresh build sees the same lines as the session. The added views point into
        // edit.Added, which lives to the end of the iteration.
        const Editor::Edit edit = editor.Next(titles);
        Editor::Apply(edit, titles);
        const std::vector<std::string_view> added = Views(edit.Added);
        // Replaces Removed lines starting at First with the added lines.
        change.Edit = TitleReplacement{edit.First, edit.Removed, added};
        const Shown before = ShownBy(session);
        const PreviewResult result = session.Apply(change);
        const Shown after = ShownBy(session);
        // Whatever path the session took, the result must equal a build from scratch with the
        // edited titles and the current options, tags and folder.
        ASSERT_EQ(after, Afresh(place.Listing(), titles, options, tags, folder, facts))
            << "step " << step;
        EXPECT_EQ(result.Counts, after.Counts);
        // After a reset the face repaints everything, so no row-by-row check is needed.
        if (result.Reset) continue;
        // Every row that changed is reported, so the view repaints it; notes may change
        // elsewhere only when the result says so.
        for (std::size_t r = 0; r < after.Lines.size(); ++r)
          if (std::find(result.Rows.begin(), result.Rows.end(), r) == result.Rows.end()) {
            // A row missing from result.Rows must keep its line and status. Its note may differ
            // only when the result sets NotesChanged, because the view repaints notes only then.
            ASSERT_EQ(after.Lines[r], before.Lines[r]) << "step " << step << ", row " << r;
            ASSERT_EQ(after.Statuses[r], before.Statuses[r]) << "step " << step << ", row " << r;
            if (!result.NotesChanged) {
              ASSERT_EQ(after.Notes[r], before.Notes[r]) << "step " << step << ", row " << r;
            }
          }
      }
      // Every listed file appears exactly once, either paired in an entry or among the unpaired
      // names. With three files and seven titles, for example, 3 entries plus 0 unpaired names
      // equals 3.
      const RenamePlan shown = session.Plan();
      EXPECT_EQ(shown.Entries.size() + shown.UnpairedNames.size(), place.Listing().size());
    }
  }
}

// What each kind of change tells the face to do.
TEST(PreviewSession, EachChangeSaysWhatItChanged) {
  // Seven files and three titles, so files 3 to 6 are unpaired after the first build.
  const CollidingFolder place(7);
  const PreviewFolder folder{"/music", place.State()};
  const std::vector<std::string> titles = {"x1", "x2", "x3"};
  const std::vector<std::string_view> lines = Views(titles);
  // The lambdas capture these by reference and the span points at typedLine, so they must outlive
  // the table.
  const std::string typed = "x9";
  const std::string_view typedLine = typed;
  // Each row makes one change on top of the same first build, then gives the expected reset flag,
  // the rows reported for repaint and the notes flag.
  const struct Row {
    const char* name;
    std::function<void(PreviewChange&)> make;
    bool reset;
    std::vector<std::size_t> rows;
    bool notes;
  } rows[] = {
      {"a line typed",
       [&](PreviewChange& c) {
         // Replacing one line with one line touches only row 1, so only row 1 is reported and
         // there is no reset.
         c.Edit = TitleReplacement{1, 1, {&typedLine, 1}};
       },
       false,
       {1},
       false},
      {"nothing typed", [&](PreviewChange& c) { c.Edit = TitleReplacement{}; }, false, {}, false},
      {"a trim",
       [](PreviewChange& c) {
         // A trim changes every line, so the expected result is a full reset with notes flagged as
         // changed.
         c.Options = PreviewOptions{1, 0, false, false};
       },
       true,
       {},
       true},
      {"clean titles",
       [](PreviewChange& c) {
         c.Options = PreviewOptions{0, 0, false, true};
       },
       true,
       {},
       true},
      {"tags on",
       [](PreviewChange& c) {
         c.Tags = PreviewTags{true, false, "", true};
       },
       true,
       {},
       true},
      {"the ID3v2 write without tags",
       [](PreviewChange& c) {
         // With tags off, switching the ID3v2 write is expected to leave the lines alone but still
         // flag the notes.
         c.Tags = PreviewTags{false, true, "", true};
       },
       false,
       {},
       true},
      {"a pattern of fields from names",
       [](PreviewChange& c) {
         c.Tags = PreviewTags{false, false, "", true, "%artist% - %title%"};
       },
       false,
       {},
       true},
      {"a year that changes nothing",
       [](PreviewChange& c) {
         // With tags off a year has no effect, so nothing is reported.
         c.Tags = PreviewTags{false, false, "1999", true};
       },
       false,
       {},
       false},
      {"a read-only folder",
       [&](PreviewChange& c) {
         c.Folder = PreviewFolder{"/music", place.State(false)};
       },
       true,
       {},
       true},
      {"the same folder", [&](PreviewChange& c) { c.Folder = folder; }, false, {}, false},
      {"the folder read again",
       [&](PreviewChange& c) {
         c.Folder = folder;
         // Repredict forces a reset even when the folder equals the current one, unlike the plain
         // same-folder row above.
         c.Repredict = true;
       },
       true,
       {},
       true},
      {"facts arrived without tags",
       [](PreviewChange& c) { c.FactsArrived = true; },
       false,
       {},
       false},
  };
  // A new session per row, so each result reflects only that row's change. No facts lookup is
  // installed here.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PreviewSession session;
    PreviewChange first;
    first.Names = &place.Listing();
    first.Titles = lines;
    first.Folder = folder;
    session.Apply(first);
    PreviewChange change;
    row.make(change);
    const PreviewResult result = session.Apply(change);
    EXPECT_EQ(result.Reset, row.reset);
    EXPECT_EQ(result.Rows, row.rows);
    EXPECT_EQ(result.NotesChanged, row.notes);
  }
}

// A note of one illegal name, warnings, or a kept ID3v2 tag.
PreviewNote Note(PreviewNote::Illegal reason) {
  // Only the reason is set; every other field keeps its default, and the equality check compares
  // those defaults too.
  PreviewNote note;
  note.Reason = reason;
  return note;
}
PreviewNote Note(std::initializer_list<RenameWarning> warnings) {
  PreviewNote note;
  // The warnings are kept in the order the caller lists them, and expected notes are compared
  // whole.
  note.Warnings = warnings;
  return note;
}
PreviewNote KeptNote(ID3v2Kept kept) {
  PreviewNote note;
  note.KeptID3v2 = kept;
  return note;
}

// The note on a line: the one reason of an illegal name, or the warnings of a line that will
// not fail, from the tags typed and what is known of the file.
TEST(PreviewSession, NotesTellWhatTheRunWillDo) {
  NameTable entries;
  entries.Set("a.mp3", 1);
  // A folder with one entry, a.mp3, whose state makes "a title far too long" too long a name,
  // while short titles pass.
  const PreviewFolder folder{"/music", {&entries, true, true, 20}};
  const std::vector<std::string> names = {"a.mp3"};
  FileFacts plain;
  plain.MPEGAudio = true;
  FileFacts notAudio;
  notAudio.MPEGAudio = false;
  FileFacts kept = plain;
  kept.KeptID3v2 = ID3v2Kept::Damaged;
  FileFacts titled = plain;
  titled.ID3v2Title = "Old Title";
  FileFacts version3 = plain;
  version3.ID3v2Version = 3;
  FileFacts flac = notAudio;
  // Not MPEG audio but with a native FLAC format; the FLAC row expects no note even with a long
  // year and characters beyond ISO-8859-1.
  flac.Native = NativeFormat::FLAC;
  using Illegal = PreviewNote::Illegal;
  struct Row {
    const char* name;
    std::string title;
    // The tags: on, the ID3v2 write, the year, the fields fit ISO-8859-1, fields from names.
    struct {
      bool On = false, ID3v2 = false;
      const char* Year = "";
      bool FieldsFit = true;
      const char* FieldsFromNames = "";
    } tags;
    std::optional<FileFacts> facts;
    std::optional<PreviewNote> note;
  };
  // The table contrasts several cases. With tags off the file's facts do not matter, and unknown
  // facts give no warning yet. A kept ID3v2 tag is noted only when the ID3v2 write is on. Another
  // ID3v2 title warns only without the write. The fields-from-names warning comes before
  // NotTaggable.
  const Row rows[] = {
      {"a plain title", "Song", {false, false, "", true}, plain, std::nullopt},
      {"a name with a slash", "a/b", {false, false, "", true}, std::nullopt, Note(Illegal::Slash)},
      {"a name too long",
       "a title far too long",
       {false, false, "", true},
       std::nullopt,
       Note(Illegal::TooLong)},
      {"no tags: the file's facts do not matter",
       "Song",
       {false, false, "", true},
       notAudio,
       std::nullopt},
      {"tags on a file that takes none",
       "Song",
       {true, false, "", true},
       notAudio,
       Note({RenameWarning::NotTaggable})},
      {"an ID3v2 tag the write keeps",
       "Song",
       {true, true, "", false},
       kept,
       KeptNote(ID3v2Kept::Damaged)},
      {"a kept tag without the ID3v2 write", "Song", {true, false, "", true}, kept, std::nullopt},
      {"a field beyond ISO-8859-1",
       "Song",
       {true, false, "", false},
       plain,
       Note({RenameWarning::Latin1})},
      {"a title beyond ISO-8859-1",
       "Сон",
       {true, false, "", true},
       plain,
       Note({RenameWarning::Latin1})},
      {"another ID3v2 title, without the ID3v2 write",
       "Song",
       {true, false, "", true},
       titled,
       Note({RenameWarning::ID3v2Title})},
      {"another ID3v2 title, written", "Song", {true, true, "", true}, titled, std::nullopt},
      {"a year ID3v2.3 cannot hold",
       "Song",
       {true, true, "12345", true},
       version3,
       Note({RenameWarning::ID3v2YearKept})},
      {"a FLAC file takes its own tag, any characters",
       "Сон",
       {true, true, "12345", false},
       flac,
       std::nullopt},
      {"facts not known yet", "Song", {true, false, "", true}, std::nullopt, std::nullopt},
      {"a name that does not match the fields from names",
       "Song",
       {true, false, "", true, "%artist% - %title%"},
       notAudio,
       Note({RenameWarning::NameDoesNotMatch, RenameWarning::NotTaggable})},
      {"a name that matches them",
       "A - B",
       {true, false, "", true, "%artist% - %title%"},
       plain,
       std::nullopt},
      {"fields from names without tags",
       "Song",
       {false, false, "", true, "%artist% - %title%"},
       plain,
       std::nullopt},
      {"a pattern without a field", "Song", {true, false, "", true, "Song"}, plain, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Facts facts;
    // The map holds the one file only when the row gives facts, so for the other rows the lookup
    // returns nullopt.
    if (row.facts) facts["/music/a.mp3"] = *row.facts;
    PreviewSession session;
    KnowFacts(session, facts);
    const std::vector<std::string_view> lines = {row.title};
    PreviewChange change;
    change.Names = &names;
    change.Titles = lines;
    // The tag fields are copied in the order PreviewTags takes them: on, ID3v2 write, year, fields
    // fit ISO-8859-1, fields from names.
    change.Tags = PreviewTags{row.tags.On, row.tags.ID3v2, row.tags.Year, row.tags.FieldsFit,
                              row.tags.FieldsFromNames};
    change.Folder = folder;
    session.Apply(change);
    // nullopt means the line shows no note at all.
    EXPECT_EQ(session.Note(0), row.note);
  }
}

// With clean titles, each line's duration is compared with its file's as the facts arrive; the
// counts and notes follow, and turning the option off drops the warnings.
TEST(PreviewSession, DurationsAreComparedAsTheFactsArrive) {
  NameTable entries;
  const std::vector<std::string> names = {"a.mp3", "b.mp3"};
  for (const std::string& name : names) entries.Set(name, 1);
  const PreviewFolder folder{"/music", {&entries, true, true, 255}};
  const std::vector<std::string> titles = {"01. One (3:00)", "02. Two (2:00)"};
  const std::vector<std::string_view> lines = Views(titles);
  Facts facts;
  PreviewSession session;
  KnowFacts(session, facts);
  PreviewChange first;
  first.Names = &names;
  first.Titles = lines;
  // The options are trim left 0, trim right 0, no numbering and clean titles, so each line's
  // duration is taken from its text.
  first.Options = PreviewOptions{0, 0, false, true};
  first.Folder = folder;
  session.Apply(first);
  // "01. One (3:00)" loses its number and duration, and the old extension is added.
  EXPECT_EQ(session.Line(0), "One.mp3");
  // Cleaned lines carried durations, so the session asks for facts. No facts are known yet, so
  // nothing differs.
  EXPECT_TRUE(session.WantsFacts());
  EXPECT_EQ(session.Counts().DurationsDiffer, 0);

  facts["/music/a.mp3"].Duration = 180.0;  // as listed
  // This reaches the session through the by-reference lookup installed by KnowFacts, with no new
  // call to it.
  facts["/music/b.mp3"].Duration = 300.0;  // three minutes longer
  PreviewChange arrived;
  arrived.FactsArrived = true;
  const PreviewResult result = session.Apply(arrived);
  EXPECT_TRUE(result.NotesChanged);
  EXPECT_EQ(result.Counts.DurationsDiffer, 1);
  EXPECT_EQ(session.Note(0), std::nullopt);
  ASSERT_TRUE(session.Note(1));
  // The mismatch holds the listed duration, then the file's: 2:00 is 120 s against 300 s, well
  // beyond the tolerance checked in the rename plan tests.
  EXPECT_EQ(session.Note(1)->Duration, (DurationMismatch{120, 300}));
  // The facts are the same as before, so no note changes.
  EXPECT_FALSE(session.Apply(arrived).NotesChanged);  // nothing new

  PreviewChange off;
  // Default options turn clean titles off: the whole preview resets, lines keep their raw text,
  // and durations are no longer compared or asked for.
  off.Options = PreviewOptions{};
  EXPECT_TRUE(session.Apply(off).Reset);
  EXPECT_EQ(session.Line(0), "01. One (3:00).mp3");
  EXPECT_EQ(session.Counts().DurationsDiffer, 0);
  EXPECT_FALSE(session.WantsFacts());
}

// The durations of a CUE sheet or playlist are checked without clean titles, stay with their
// lines while a line is edited in place, go with lines replaced, and add to a cleaned list's.
TEST(PreviewSession, DurationsFromTheTitlesSource) {
  NameTable entries;
  const std::vector<std::string> names = {"a.mp3", "b.mp3", "c.mp3"};
  for (const std::string& name : names) entries.Set(name, 1);
  const PreviewFolder folder{"/music", {&entries, true, true, 255}};
  Facts facts;
  facts["/music/a.mp3"].Duration = 180.0;
  facts["/music/b.mp3"].Duration = 60.0;
  facts["/music/c.mp3"].Duration = 100.0;
  const std::vector<std::string> titles = {"One", "Two", "Three"};
  const std::vector<std::string_view> lines = Views(titles);
  PreviewSession session;
  KnowFacts(session, facts);
  PreviewChange load;
  load.Names = &names;
  load.Titles = lines;
  // One listed duration per line from the titles' source. a.mp3 matches 180 s, b.mp3 is listed at
  // 120 s against 60 s, and the third line has no duration.
  load.SourceDurations = ListedDurations{180.0, 120.0, std::nullopt};
  load.Folder = folder;
  session.Apply(load);
  EXPECT_TRUE(session.WantsFacts());
  EXPECT_EQ(session.Counts().DurationsDiffer, 1);
  ASSERT_TRUE(session.Note(1));
  EXPECT_EQ(session.Note(1)->Duration, (DurationMismatch{120, 60}));

  const std::vector<std::string_view> typo = {"Two!"};
  PreviewChange inPlace;
  inPlace.Edit = TitleReplacement{1, 1, typo};
  session.Apply(inPlace);
  EXPECT_EQ(session.Line(1), "Two!.mp3");
  EXPECT_EQ(session.Counts().DurationsDiffer, 1);

  // A cleaned line's own duration counts first; the source fills the others.
  PreviewChange clean;
  clean.Options = PreviewOptions{0, 0, false, true};
  const std::vector<std::string_view> listed = {"Two (1:00)"};
  // With clean titles, "Two (1:00)" carries 60 s, which takes the place of the source's 120 s and
  // matches the file, so nothing differs.
  clean.Edit = TitleReplacement{1, 1, listed};
  session.Apply(clean);
  EXPECT_EQ(session.Line(1), "Two.mp3");
  EXPECT_EQ(session.Counts().DurationsDiffer, 0);
  clean.Edit.reset();
  // With clean titles off, the line's own duration is no longer used, and the source's 120 s
  // against 60 s differs again.
  clean.Options = PreviewOptions{};
  session.Apply(clean);
  EXPECT_EQ(session.Counts().DurationsDiffer, 1);

  const std::vector<std::string_view> pasted = {"X", "Y"};
  PreviewChange replaced;
  // Replacing two lines with two pasted lines drops their source durations. The third line never
  // had one, so nothing is compared and no facts are wanted.
  replaced.Edit = TitleReplacement{0, 2, pasted};
  session.Apply(replaced);
  EXPECT_EQ(session.Counts().DurationsDiffer, 0);
  EXPECT_FALSE(session.WantsFacts());
}

// The number's width by the number of files follows the listing.
TEST(PreviewSession, NumberWidthByTheFiles) {
  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i) names.push_back("f" + std::to_string(i) + ".mp3");
  const std::vector<std::string_view> lines = {"Song"};
  PreviewChange build;
  build.Names = &names;
  build.Titles = lines;
  // Numbering with the width taken from the file count: 100 files need three digits.
  build.Options = PreviewOptions{0, 0, true, false, kNumberWidthByFiles};
  PreviewSession session;
  session.Apply(build);
  EXPECT_EQ(session.Line(0), "001 - Song.mp3");
  names.resize(99);
  PreviewChange fewer;
  fewer.Names = &names;
  // The change carries only names; the titles and options of the first build are kept, and 99
  // files need only two digits.
  session.Apply(fewer);
  EXPECT_EQ(session.Line(0), "01 - Song.mp3");
}

// Before the first names or titles nothing is built; what was given is kept for the build.
TEST(PreviewSession, StateGivenBeforeTheFirstBuildIsKept) {
  PreviewSession session;
  PreviewChange early;
  // The options turn numbering on, and they are given before any names or titles exist.
  early.Options = PreviewOptions{0, 0, true, false};
  early.Tags = PreviewTags{true, false, "", true};
  session.Apply(early);
  // Without names or titles nothing is built yet, but the options and tags are kept for the first
  // build.
  EXPECT_FALSE(session.Built());
  EXPECT_EQ(session.Rows(), 0u);
  const std::vector<std::string> names = {"a.mp3"};
  const std::vector<std::string_view> lines = {"Song"};
  PreviewChange build;
  build.Names = &names;
  build.Titles = lines;
  session.Apply(build);
  EXPECT_TRUE(session.Built());
  EXPECT_EQ(session.Line(0), "01 - Song.mp3");
}

}  // namespace
}  // namespace tlm
