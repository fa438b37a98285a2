// Fuzz target: the undo record of a folder's run, as the history reads it and as undo applies
// it to an empty folder. The input is the record after its first two lines (the header and the
// folder, which the target writes so that the record belongs to its folder).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "core/RenamePlan.h"
#include "core/UndoJournal.h"
#include "platform/File.h"

namespace {

struct Scratch {
  std::string Root, Journals, Folder, Journal, Header;
};

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) std::abort();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  ::closedir(dir);
  return names;
}

std::string EscapedPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F || b == '%') {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// A journal folder and an empty folder in a private temporary folder, and the name the
// folder's record gets: an empty run is recorded once to learn it.
Scratch MakeScratch() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tlm-fuzz-undo-XXXXXX";
  if (!::mkdtemp(pattern.data())) std::abort();
  char resolved[PATH_MAX];
  if (!::realpath(pattern.c_str(), resolved)) std::abort();
  Scratch scratch;
  scratch.Root = resolved;
  scratch.Journals = scratch.Root + "/journals";
  scratch.Folder = scratch.Root + "/folder";
  if (::mkdir(scratch.Folder.c_str(), 0700) != 0) std::abort();
  {
    const tlm::UndoJournal journal =
        tlm::UndoJournal::Begin(scratch.Journals, scratch.Folder, tlm::RenamePlan{}, false);
    scratch.Journal = journal.Path();
  }
  scratch.Header = "tallowmere undo journal 2\ndirectory " + EscapedPath(scratch.Folder) + "\n";
  return scratch;
}

const Scratch& TheScratch() {
  static const Scratch scratch = MakeScratch();
  return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Scratch& scratch = TheScratch();
  const std::set<std::string> rootBefore = Names(scratch.Root);
  const std::set<std::string> journalsBefore = Names(scratch.Journals);
  {
    auto file = tlm::File::Create(scratch.Journal, tlm::File::Creation::Truncate, 0600);
    if (!file) std::abort();
    const std::string text =
        scratch.Header + std::string(reinterpret_cast<const char*>(data), size);
    if (file->WriteAll(text) != 0) std::abort();
  }

  const auto history = tlm::UndoHistory(scratch.Journals, scratch.Folder);
  if (history.size() > 1) std::abort();
  if (!history.empty() && history.front().Renames < 0) std::abort();

  try {
    const tlm::UndoResult result = tlm::UndoLastRun(scratch.Journals, scratch.Folder);
    if (result.Undone > result.Processed || result.Processed < 0) std::abort();
  } catch (const tlm::UndoError&) {
    // A damaged or stale record is refused.
  }

  // Nothing appears or goes outside the folder's record.
  if (!Names(scratch.Folder).empty() || Names(scratch.Root) != rootBefore) std::abort();
  // The record itself may be gone: an applied undo removes it.
  const std::string record = scratch.Journal.substr(scratch.Journals.size() + 1);
  std::set<std::string> journalsAfter = Names(scratch.Journals), journalsExpected = journalsBefore;
  journalsAfter.erase(record);
  journalsExpected.erase(record);
  if (journalsAfter != journalsExpected) std::abort();
  return 0;
}
