// Where the undo journals live: a folder "undo" in the state folder.
#pragma once

#include <string>

namespace tlm {

// The journal folder of this process: in the state folder that the program file's folder and
// the environment select; startDirectory is the absolute folder the program started in.
std::string UndoJournalFolderOfProcess(const std::string& startDirectory);

}  // namespace tlm
