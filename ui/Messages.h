// The program's message boxes, its title, and the guard that keeps errors out of the event loop.
#pragma once

#include <QString>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "app/Version.h"

class QWidget;

namespace tlm {

// Text of the standard error box: "." appended unless the text ends in a character that sorts
// at or before ".".
std::string ErrorBoxText(std::string_view message);

// UTF-8 (or raw file-name bytes) to display text; "\r\n" line breaks become "\n".
QString ToDisplay(std::string_view text);

// The standard error box: the error's text, application title, critical icon, OK.
void ShowErrorBox(QWidget* parent, std::string_view message);

// The simple message box: application title, the text, OK, no icon.
void ShowMessage(QWidget* parent, std::string_view text);

// Runs a handler and shows any error it raises in the standard error box, so that no
// exception reaches the event loop. Returns false when the handler failed.
template <typename Handler>
bool Guarded(QWidget* parent, Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
    return true;
  } catch (const std::exception& e) {
    try {
      ShowErrorBox(parent, e.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      ShowErrorBox(parent, "Unknown error");
    } catch (...) {
    }
  }
  return false;
}

}  // namespace tlm
