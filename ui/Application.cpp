// The program: creates the main window, then the event loop runs until it closes.
#include <QApplication>
#include <memory>

#include "ui/main.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // A settings file that cannot be read ends the program before its window exists.
  const std::unique_ptr<tlm::TfrmMain> frmMain = tlm::CreateMainWindow();
  if (!frmMain) return 1;
  frmMain->show();
  return QApplication::exec();
}
