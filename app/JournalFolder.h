// Where the undo journals live: a folder "undo" in the state folder.
#pragma once

#include <string>

namespace tlm {

// The journal folder of this process: in the state folder that the program file's folder and
// the environment select.
std::string UndoJournalFolderOfProcess();

}  // namespace tlm
