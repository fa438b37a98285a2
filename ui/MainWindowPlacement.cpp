// The main window's place on the screen and the settings it stores and restores.
#include "session/MessagesEnglish.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include "app/JournalFolder.h"
#include "app/ManualPath.h"
#include "app/WindowSettings.h"
#include "core/RenameCheck.h"
#include "core/TitlesText.h"
#include "core/TrackList.h"
#include "core/UndoJournal.h"
#include "platform/FileSystem.h"
#include "session/InfoPanel.h"
#include "ui/AboutBox.h"
#include "ui/Docs.h"
#include "ui/FileFactsReader.h"
#include "ui/FileListModel.h"
#include "ui/LineListModel.h"
#include "ui/MainWindowParts.h"
#include "ui/Messages.h"
#include "ui/ProgressDialog.h"
#include "ui/Translation.h"

namespace tlm {

namespace {

constexpr int kFrameBorder = 4;

ScreenRect ToScreenRect(const QRect& r) {
  return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// A stored rectangle as the window's geometry, brought onto the desktop as the system does with
// a placement record: no larger than the desktop and moved inside it. The file may hold any
// numbers; none overflows here, and none asks for a window the size of a huge image.
QRect ToGeometry(const ScreenRect& r, const QRect& desktop) {
  std::int64_t width = std::int64_t{r.Right} - r.Left;
  std::int64_t height = std::int64_t{r.Bottom} - r.Top;
  std::int64_t x = r.Left;
  std::int64_t y = r.Top;
  if (desktop.isValid()) {
    width = std::min<std::int64_t>(width, desktop.width());
    height = std::min<std::int64_t>(height, desktop.height());
    x = std::clamp<std::int64_t>(
        x, desktop.left(),
        std::max<std::int64_t>(desktop.left(), desktop.left() + desktop.width() - width));
    y = std::clamp<std::int64_t>(
        y, desktop.top(),
        std::max<std::int64_t>(desktop.top(), desktop.top() + desktop.height() - height));
  }
  const auto fit = [](std::int64_t v, std::int64_t low) {
    return static_cast<int>(std::clamp<std::int64_t>(v, low, QWIDGETSIZE_MAX));
  };
  return QRect(fit(x, -QWIDGETSIZE_MAX), fit(y, -QWIDGETSIZE_MAX), fit(width, 0), fit(height, 0));
}

// Where the window may lie: the desktop of all screens without panels and docks.
QRect DesktopGeometry() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableVirtualGeometry() : QRect();
}

// The primary screen: its size in (device-independent) pixels and its logical DPI, rounded.
ScreenInfo PrimaryScreenInfo() {
  ScreenInfo info;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    info.Width = screen->size().width();
    info.Height = screen->size().height();
    const qreal dpi = screen->logicalDotsPerInch();
    if (std::isfinite(dpi) && dpi > 0 && dpi < 100000)
      info.PixelsPerInch = static_cast<int>(std::lround(dpi));
  }
  return info;
}

}  // namespace

QRect FirstStartGeometry(const QSize& design, const QSize& minimum, const QMargins& frame,
                         const QRect& available) {
  const int frameWidth = frame.left() + frame.right();
  const int frameHeight = frame.top() + frame.bottom();
  const int width =
      std::max(std::min(design.width(), available.width() - frameWidth), minimum.width());
  const int height =
      std::max(std::min(design.height(), available.height() - frameHeight), minimum.height());
  // Centred; a window larger than the area keeps its title bar and left edge on it.
  const int x =
      available.left() + std::max(0, (available.width() - width - frameWidth) / 2) + frame.left();
  const int y =
      available.top() + std::max(0, (available.height() - height - frameHeight) / 2) + frame.top();
  return QRect(x, y, width, height);
}

QMargins MainWindow::FrameMargins() const {
  const QRect frame = frameGeometry();
  const QRect inside = geometry();
  if (frame != inside)
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(),
                    frame.right() - inside.right(), frame.bottom() - inside.bottom());
  // Not framed yet: a title bar and thin borders.
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  return QMargins(kFrameBorder, title + kFrameBorder, kFrameBorder, kFrameBorder);
}

void MainWindow::FitOnScreen() {
  const QScreen* screen = QGuiApplication::screenAt(frameGeometry().center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen || windowState() != Qt::WindowNoState) return;
  const QRect available = screen->availableGeometry();
  if (available.contains(frameGeometry())) return;
  PlaceInside(FirstStartGeometry(size(), minimumSize(), FrameMargins(), available));
}

void MainWindow::PlaceInside(const QRect& inside) {
  // Moving places the frame, which window managers honour before they have framed the window;
  // a position for the inside would be taken for the frame's by some.
  const QMargins frame = FrameMargins();
  resize(inside.size());
  move(inside.topLeft() - QPoint(frame.left(), frame.top()));
}

void MainWindow::RestoreSettings() {
  const WindowRestore restore = RestoreWindowSettings(
      *settings_, MakePlacement(WindowState::Normal, ToScreenRect(geometry())),
      PrimaryScreenInfo());
  placementRestored_ = restore.Placement.has_value();
  if (restore.Placement) {
    // The stored rectangle is the inside of the window; its frame must fit on the desktop too.
    const QRect desktop = DesktopGeometry() - FrameMargins();
    setGeometry(ToGeometry(restore.Placement->NormalRect, desktop));
  }
  if (restore.State == WindowState::Maximized) setWindowState(windowState() | Qt::WindowMaximized);
  if (restore.MinimizeApplication) QTimer::singleShot(0, this, [this] { showMinimized(); });
  cleanTitlesCheck_->setChecked(restore.CleanTrackList);
  SetNumberWidth(restore.NumberingWidth);

  // A restored text runs its box's change handler as an edit would; a failure there shows no
  // box, only a line in the log.
  const auto apply = [this](QLineEdit* box, const std::string& text, void (MainWindow::*change)()) {
    const QString restored = QFile::decodeName(QByteArray::fromStdString(text));
    if (restored == box->text()) return;
    {
      const QSignalBlocker blocker(box);
      box->setText(restored);
    }
    try {
      (this->*change)();
    } catch (const std::exception& e) {
      qWarning("Restoring a text of the settings failed: %s", e.what());
    }
  };
  if (restore.DirectoryText)
    apply(directoryEdit_, *restore.DirectoryText, &MainWindow::onDirectoryChanged);
  if (restore.MaskText) apply(maskEdit_, *restore.MaskText, &MainWindow::onMaskChanged);
  id3v2Check_->setChecked(restore.WriteID3v2);
  trackNumbersCheck_->setChecked(restore.TrackNumbers);
  if (restore.FieldsFromNames)
    fieldsFromNamesEdit_->setText(QString::fromStdString(*restore.FieldsFromNames));
}

void MainWindow::StoreSettings() {
  settingsStored_ = true;
  const Qt::WindowStates state = windowState();
  const QRect normal = normalGeometry().isEmpty() ? geometry() : normalGeometry();
  WindowSettings stored;
  stored.Placement =
      MakePlacement(state & Qt::WindowMaximized ? WindowState::Maximized : WindowState::Normal,
                    ToScreenRect(normal));
  stored.ApplicationMinimized = (state & Qt::WindowMinimized) != 0;
  stored.Screen = PrimaryScreenInfo();
  stored.DirectoryText = DirectoryText();
  stored.MaskText = ToBytes(maskEdit_->text());
  stored.CleanTrackList = cleanTitlesCheck_->isChecked();
  stored.WriteID3v2 = id3v2Check_->isChecked();
  stored.TrackNumbers = trackNumbersCheck_->isChecked();
  stored.NumberingWidth = NumberWidth();
  stored.FieldsFromNames = FieldsFromNamesPattern();
  SaveWindowSettings(*settings_, stored);
}

void MainWindow::FlushSettings() noexcept {
  if (!settings_) return;
  if (!terminating_) {
    Guarded(nullptr, [this] { settings_->Flush(); });
    return;
  }
  // Nobody is there to close a box: the program must end.
  try {
    settings_->Flush();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kApplicationTitle, ErrorBoxText(ErrorText(e)).c_str());
  } catch (...) {
    std::fprintf(stderr, "%s: the settings were not written\n", kApplicationTitle);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (terminating_) {
    try {
      StoreSettings();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", kApplicationTitle, ErrorBoxText(ErrorText(e)).c_str());
    }
  } else {
    Guarded(this, [this] { StoreSettings(); });
  }
  event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Guarded(this, [this] { onResized(); });
}

void MainWindow::onResized() {
  const int side = frameGeometry().width() / 3 - 3;
  const int handles = 2 * paneSplitter_->handleWidth();
  const int rest = std::max(0, paneSplitter_->width() - 2 * side - handles);
  paneSplitter_->setSizes({side, side, rest});
}

}  // namespace tlm
