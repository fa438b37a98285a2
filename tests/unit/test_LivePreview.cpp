// The preview kept up to date line by line against the plan and check built afresh.
#include "core/LivePreview.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/NameTable.h"
#include "core/RenameCheck.h"
#include "core/RenamePlan.h"
#include "unit/PreviewFixtures.h"

namespace tlm {
namespace {

using test::CollidingFolder;
using test::Editor;
using test::Views;

// What the preview displays: each row's line and status, plus the count of rows expected to fail.
// The defaulted == compares all three members.
struct Snapshot {
  std::vector<std::string> Lines;
  std::vector<Outcome> Statuses;
  std::int32_t WillFail = 0;
  bool operator==(const Snapshot&) const = default;
};

// Reads rows 0 to Rows() - 1 through the preview's accessors, so the comparison covers exactly
// what a view would show.
Snapshot Shown(const LivePreview& preview) {
  Snapshot shown;
  for (std::size_t row = 0; row < preview.Rows(); ++row) {
    shown.Lines.emplace_back(preview.Line(row));
    shown.Statuses.push_back(preview.Status(row));
  }
  shown.WillFail = preview.WillFail();
  return shown;
}

// The reference result: a plan and a check built from scratch out of the full listing and titles,
// with nothing carried over from earlier edits.
Snapshot Afresh(const std::vector<std::string>& listing, const std::vector<std::string>& titles,
                const LivePreview::Options& options, const DirectoryState& state) {
  const RenamePlan plan =
      BuildRenamePlan(listing, titles, options.TrimLeft, options.TrimRight, options.Numbering);
  PreviewCheck check = CheckPreview(plan, state, options.TagsOn);
  // check is local, so its status list is moved out rather than copied.
  return {PreviewLines(plan), std::move(check.Statuses), check.WillFail};
}

TEST(LivePreview, RandomEditsShowWhatAFullRebuildShows) {
  // options are aggregate-initialised in the order TrimLeft, TrimRight, Numbering, TagsOn, the
  // same order the flip at step 100 uses. The "no files" row runs the edits against an empty
  // listing.
  const struct Row {
    const char* name;
    std::size_t files;
    LivePreview::Options options;
    bool writable;
  } rows[] = {
      {"plain", 8, {}, true},
      {"numbered, tags, trims", 8, {1, 1, true, true}, true},
      {"more titles than files", 3, {0, 0, false, true}, true},
      {"read-only folder", 6, {}, false},
      {"no files", 0, {}, true},
  };
  for (const Row& row : rows) {
    // Five folders times 20 seeds give 100 independent edit sequences; the seed in the trace
    // reproduces a failure.
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(testing::Message() << row.name << ", seed " << seed);
      const CollidingFolder folder(row.files);
      const DirectoryState state = folder.State(row.writable);
      Editor editor(seed);
      std::vector<std::string> titles;
      for (int n = 0; n < 6; ++n) titles.push_back(editor.Title());
      LivePreview preview;
      const std::vector<std::string_view> views = Views(titles);
      LivePreview::Options options = row.options;
      preview.Rebuild(folder.Listing(), views, options, state);
      // The starting state must already match before any incremental edit.
      ASSERT_EQ(Shown(preview), Afresh(folder.Listing(), titles, options, state));

      for (int step = 0; step < 200; ++step) {
        if (step == 100) {  // other options for the same lines
          // TrimLeft alternates between 0 and 1, Numbering and TagsOn are negated and TrimRight
          // stays. Reconfigure gets nullptr as its first argument while the title lines stay as
          // they are.
          options = {1 - options.TrimLeft, options.TrimRight, !options.Numbering, !options.TagsOn};
          preview.Reconfigure(nullptr, options, state);
          ASSERT_EQ(Shown(preview), Afresh(folder.Listing(), titles, options, state));
        }
        const Editor::Edit edit = editor.Next(titles);
        // titles is updated first, so it holds the expected lines. before is then read from the
        // preview, which has not yet seen the edit.
        Editor::Apply(edit, titles);
        const Snapshot before = Shown(preview);
        const std::vector<std::string_view> added = Views(edit.Added);
        // Replaces edit.Removed lines starting at edit.First with added; the result lists the rows
        // the preview reports as changed.
        const std::vector<std::size_t> changed =
            preview.ReplaceTitleLines(edit.First, edit.Removed, added);
        const Snapshot after = Shown(preview);
        ASSERT_EQ(after, Afresh(folder.Listing(), titles, options, state)) << "step " << step;
        ASSERT_EQ(preview.TitleCount(), titles.size());
        // Every row that changed is reported, so the view repaints it.
        for (std::size_t r = 0; r < after.Lines.size(); ++r)
          if (std::find(changed.begin(), changed.end(), r) == changed.end()) {
            // Any row missing from changed must equal its state before the edit. changed may
            // therefore over-report, but it must never omit a row whose line or status differs.
            ASSERT_EQ(after.Lines[r], before.Lines[r]) << "step " << step << ", row " << r;
            ASSERT_EQ(after.Statuses[r], before.Statuses[r]) << "step " << step << ", row " << r;
          }
      }
      // Besides the visible lines, the plan the preview holds must match a fresh plan entry by
      // entry, along with its unpaired names.
      const RenamePlan fresh = BuildRenamePlan(folder.Listing(), titles, options.TrimLeft,
                                               options.TrimRight, options.Numbering);
      const RenamePlan shown = preview.Plan();
      ASSERT_EQ(shown.Entries.size(), fresh.Entries.size());
      for (std::size_t i = 0; i < shown.Entries.size(); ++i) {
        EXPECT_EQ(shown.Entries[i].OldName, fresh.Entries[i].OldName);
        EXPECT_EQ(shown.Entries[i].NewBase, fresh.Entries[i].NewBase);
        EXPECT_EQ(shown.Entries[i].NewName, fresh.Entries[i].NewName);
      }
      EXPECT_EQ(shown.UnpairedNames, fresh.UnpairedNames);
    }
  }
}

// A folder of thousands of files, predicted group by group: swaps, a long chain, a cycle through
// all of them and one name wanted by many show what the whole run predicts.
TEST(LivePreview, LargeFolderShowsWhatTheWholeRunPredicts) {
  // Names f10000 to f14999 all have five digits after the f, so every old name has the same
  // length.
  constexpr std::size_t kFiles = 5000;
  std::vector<std::string> listing;
  for (std::size_t i = 0; i < kFiles; ++i)
    listing.push_back("f" + std::to_string(10000 + i) + ".mp3");
  NameTable entryNames;
  // Each listing name is registered as present; the DirectoryState sets nothing but EntryNames.
  for (const std::string& name : listing) entryNames.Set(name, 1);
  DirectoryState state;
  state.EntryNames = &entryNames;
  // i % kFiles wraps, so base(5000) is f10000, which closes the cycle row. Titles are bare bases,
  // without the .mp3 of the listing.
  const auto base = [&](std::size_t i) { return "f" + std::to_string(10000 + i % kFiles); };
  // swaps: each even file and the next one exchange bases, and 5000 is even, so all pair up.
  // chain: file i wants base i + 1 and the last wants "new". cycle: file 4999 wraps to f10000.
  // every tenth: 500 files want "same" and the rest keep their own base.
  const struct Row {
    const char* name;
    std::function<std::string(std::size_t)> title;
  } rows[] = {
      {"swaps", [&](std::size_t i) { return base(i % 2 == 0 ? i + 1 : i - 1); }},
      {"chain into a new name",
       [&](std::size_t i) { return i + 1 < kFiles ? base(i + 1) : "new"; }},
      {"cycle", [&](std::size_t i) { return base(i + 1); }},
      {"one name wanted by every tenth",
       [&](std::size_t i) { return i % 10 == 0 ? "same" : base(i); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < kFiles; ++i) titles.push_back(row.title(i));
    LivePreview preview;
    const std::vector<std::string_view> views = Views(titles);
    preview.Rebuild(listing, views, {}, state);
    EXPECT_EQ(Shown(preview), Afresh(listing, titles, {}, state));
    // A line inserted at the top moves every title to the next file.
    titles.insert(titles.begin(), base(3));
    const std::string_view top = titles.front();
    // First 0 with nothing removed makes a pure insertion; top is a view into titles.front() for
    // the duration of the call.
    preview.ReplaceTitleLines(0, 0, std::span(&top, 1));
    EXPECT_EQ(Shown(preview), Afresh(listing, titles, {}, state));
  }
}

// Many edits of one line: the names and bases no longer used are dropped, and the preview stays
// right across that.
TEST(LivePreview, LongTypingKeepsThePreviewRight) {
  const CollidingFolder folder(7);
  const DirectoryState state = folder.State();
  std::vector<std::string> titles = {"t1", "t0", "t2"};
  LivePreview preview;
  const std::vector<std::string_view> views = Views(titles);
  preview.Rebuild(folder.Listing(), views, {}, state);
  for (int step = 0; step < 300000; ++step) {
    titles[1] = step % 2 == 0 ? "t0 " + std::to_string(step) : "t1";
    const std::string_view line = titles[1];
    preview.ReplaceTitleLines(1, 1, std::span(&line, 1));
  }
  EXPECT_EQ(Shown(preview), Afresh(folder.Listing(), titles, {}, state));
}

}  // namespace
}  // namespace tlm
