// Where the undo journals live.
#include "app/JournalFolder.h"

#include "app/ManualPath.h"
#include "app/SettingsStore.h"

namespace tlm {

std::string UndoJournalFolder(const std::string& settingsFile) {
  const std::size_t slash = settingsFile.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : settingsFile.substr(0, slash);
  return (folder.empty() ? "" : folder) + "/undo";
}

std::string UndoJournalFolderOfProcess() {
  return UndoJournalFolder(SettingsFilePath(ProgramFolder(), SettingsEnvironment::FromProcess()));
}

}  // namespace tlm
