// Limits a program sets for its own process at start.
#pragma once

namespace tlm {

// Lets the process keep as many files open as the system allows it (the soft limit raised to
// the hard one), so that a rename run can hold each file from its undo record to its tag write.
void RaiseOpenFileLimit();

}  // namespace tlm
