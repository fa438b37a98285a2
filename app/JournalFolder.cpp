// Where the undo journals live.
#include "app/JournalFolder.h"

#include "app/ManualPath.h"
#include "app/SettingsStore.h"

namespace tlm {

std::string UndoJournalFolderOfProcess(const std::string& startDirectory) {
  return StateFolderPath(ProgramFolder(), SettingsEnvironment::FromProcess(startDirectory)) +
         "/undo";
}

}  // namespace tlm
