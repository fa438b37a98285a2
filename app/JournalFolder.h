// Where the undo journals live: a folder "undo" next to the settings file.
#pragma once

#include <string>

namespace tlm {

std::string UndoJournalFolder(const std::string& settingsFile);

// The journal folder of this process: next to the settings file that the program file's
// folder and the environment select.
std::string UndoJournalFolderOfProcess();

}  // namespace tlm
