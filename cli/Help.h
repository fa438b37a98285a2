// What 'tlm COMMAND --help' prints after the usage line.
#pragma once

#include <string>
#include <string_view>

namespace tlm::cli {

// The description, the options with their defaults and the exit status of a command; empty for
// a name that is not a command.
std::string CommandHelp(std::string_view command);

}  // namespace tlm::cli
