// The Docs command: opens the manual with the desktop's handler for HTML files.
#pragma once

#include <QUrl>
#include <string>

namespace tlm {

// The manual of a program file in programFolder as a local-file address.
QUrl ManualUrl(const std::string& programFolder);

}  // namespace tlm
