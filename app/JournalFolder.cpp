// Where the undo journals live.
#include "app/JournalFolder.h"

#include "app/ManualPath.h"
#include "app/SettingsStore.h"

namespace tlm {

std::string UndoJournalFolderOfProcess() {
  return StateFolderPath(ProgramFolder(), SettingsEnvironment::FromProcess()) + "/undo";
}

}  // namespace tlm
