// The program: creates the main window, then the event loop runs until it closes.
#include <QApplication>

#include "ui/main.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  tlm::TfrmMain frmMain;
  frmMain.show();
  return QApplication::exec();
}
