// The program: creates the main window, then the event loop runs until it closes.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/ProcessLimits.h"
#include "ui/AboutBox.h"

#include "ui/MainWindow.h"
#include "ui/Translation.h"

namespace {

// SIGTERM and SIGINT end the program as Exit does. The handler only writes a byte into a
// socket pair; the event loop reads it and closes the window, so the settings are stored.
int signalSockets[2] = {-1, -1};

extern "C" void OnTerminationSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalSockets[1], &byte, 1);
  errno = savedErrno;
}

void CloseOnTerminationSignals(tlm::MainWindow& window) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0)
    return;  // the window still closes as usual; a signal then ends the program at once
  auto* notifier = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char bytes[16];
    while (::read(signalSockets[0], bytes, sizeof bytes) > 0) {
    }
    window.onTerminate();
  });
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

constexpr char kUsage[] =
    "Usage: tallowmere [DIR]\n"
    "Renames the MP3 files of a folder from a pasted list of titles.\n"
    "\n"
    "  DIR        open the window on this folder\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char* argv[]) {
  // Answered before any window exists, so they work without a display too.
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("tallowmere %s\n", tlm::kVersionText);
    return 0;
  }
  tlm::RaiseOpenFileLimit();
  QApplication app(argc, argv);
  // The window speaks the locale's language where a translation exists, else English.
  tlm::InstallTranslations(QLocale());
  // `tallowmere DIR` opens the window on DIR, relative to where the program was started.
  const QString start =
      argc > 1 ? QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath() : QString();
  // A settings file that cannot be read ends the program before its window exists.
  const std::unique_ptr<tlm::MainWindow> frmMain = tlm::CreateMainWindow();
  if (!frmMain) return 1;
  CloseOnTerminationSignals(*frmMain);
  if (!start.isEmpty()) frmMain->OpenOn(start);
  frmMain->show();
  return QApplication::exec();
}
