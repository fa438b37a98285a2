// Where the program file lies and where its manual is found.
#pragma once

#include <string>

namespace tlm {

inline constexpr char kManualName[] = "doc.htm";

// The folder of the running program file, with a trailing "/"; empty when the system does not
// say (no /proc).
std::string ProgramFolder();

// The manual of a program file in programFolder: "doc.htm" in that folder when it is there,
// else "share/tallowmere/doc.htm" beside that folder's parent when that is there (the installed
// layout), else the first. Never depends on the current directory for an absolute folder.
std::string ManualPath(const std::string& programFolder);

}  // namespace tlm
