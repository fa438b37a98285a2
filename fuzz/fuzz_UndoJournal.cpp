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
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

#include "core/RenamePlan.h"
#include "core/UndoJournal.h"
#include "platform/File.h"

namespace {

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

// A journal folder and an empty folder in a private temporary folder, and the name the
// folder's record gets: an empty run is recorded once to learn it. Removed when the fuzzer exits.
struct Scratch {
  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tlm-fuzz-undo-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    char resolved[PATH_MAX];
    if (!::realpath(pattern.c_str(), resolved)) std::abort();
    Root = resolved;
    Journals = Root + "/journals";
    Folder = Root + "/folder";
    if (::mkdir(Folder.c_str(), 0700) != 0) std::abort();
    {
      const tlm::UndoJournal journal =
          tlm::UndoJournal::Begin(Journals, Folder, tlm::RenamePlan{}, std::nullopt);
      Journal = journal.Path();
    }
    // The record's first two lines as the run wrote them: its header and its folder.
    std::ifstream record(Journal);
    std::string line;
    for (int lines = 0; lines < 2 && std::getline(record, line); ++lines) Header += line + '\n';
    if (!Header.starts_with("tallowmere undo journal")) std::abort();
  }
  ~Scratch() {
    std::error_code leftBehind;  // a scratch folder under the temporary folder does no harm
    std::filesystem::remove_all(Root, leftBehind);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::string Root, Journals, Folder, Journal, Header;
};

const Scratch& TheScratch() {
  static const Scratch scratch;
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
