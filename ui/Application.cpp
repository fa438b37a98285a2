// The program: creates the main window, then the event loop runs until it closes.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "ui/main.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // `tallowmere DIR` opens the window on DIR, relative to where the program was started.
  const QString start =
      argc > 1 ? QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath() : QString();
  // A settings file that cannot be read ends the program before its window exists.
  const std::unique_ptr<tlm::TfrmMain> frmMain = tlm::CreateMainWindow();
  if (!frmMain) return 1;
  if (!start.isEmpty()) frmMain->OpenOn(start);
  frmMain->show();
  return QApplication::exec();
}
