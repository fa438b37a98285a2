// What the units of the main window share: the byte forms of texts, the status bar's counts and
// the hold on the file list while the listing changes.
#pragma once

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/FileListModel.h"
#include "ui/MainWindow.h"

namespace tlm {

inline std::string ToBytes(const QString& text) {
  const QByteArray bytes = QFile::encodeName(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The name a caption gives its field for screen readers: the caption without its mnemonic mark
// and its colon.
inline QString CaptionName(const QString& caption) {
  QString name = caption;
  name.remove(QLatin1Char('&'));
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  return name;
}

inline QString FilesText(std::size_t count) {
  return count == 1 ? MainWindow::tr("1 file") : MainWindow::tr("%1 files").arg(count);
}

inline QString TitlesText(std::size_t count) {
  return count == 1 ? MainWindow::tr("1 title") : MainWindow::tr("%1 titles").arg(count);
}

// The status bar's counts: "N files, M titles".
inline QString CountsOf(std::size_t files, std::size_t titles) {
  return QStringLiteral("%1, %2").arg(FilesText(files), TitlesText(titles));
}

inline QString DurationsDifferText(std::int32_t count) {
  return count == 1 ? MainWindow::tr("1 duration differs")
                    : MainWindow::tr("%1 durations differ").arg(count);
}

// Holds the file list's repainting and shows the busy pointer while the listing may change, and
// shows the listing's names and selection afresh afterwards, also when the change failed.
class MainWindow::ListingUpdate {
 public:
  // keepSameNames: a new read that lists the same names keeps the order and the selection.
  explicit ListingUpdate(MainWindow& window, bool keepSameNames = false)
      : window_(window),
        readsBefore_(window.listing_.ReadCount()),
        changesBefore_(window.listing_.Changes()) {
    if (keepSameNames && window.fileListModel_->ManualOrder()) {
      namesBefore_ = window.listing_.Names();
      selectedBefore_ = window.listing_.SelectedName();
    }
    window_.fileList_->setUpdatesEnabled(false);
    window_.inListingUpdate_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~ListingUpdate() {
    QApplication::restoreOverrideCursor();
    window_.inListingUpdate_ = false;
    if (window_.listing_.Changes() != changesBefore_) {
      window_.previewListingStale_ = true;
      // A new read shows the listing's order again, unless it lists the names kept.
      if (window_.listing_.ReadCount() == readsBefore_) {
        window_.fileListModel_->Reset();
      } else if (namesBefore_ && *namesBefore_ == window_.listing_.Names()) {
        if (!selectedBefore_.empty()) window_.listing_.SelectName(selectedBefore_);
        window_.fileListModel_->Reset();
      } else {
        window_.fileListModel_->ShowListingOrder();
      }
      window_.orderLabel_->setVisible(window_.fileListModel_->ManualOrder());
      window_.SyncFileListSelection();
      window_.ReadFileFactsWhenNeeded();
    }
    window_.UpdateFileListHint();
    window_.fileList_->setUpdatesEnabled(true);
  }
  ListingUpdate(const ListingUpdate&) = delete;
  ListingUpdate& operator=(const ListingUpdate&) = delete;

 private:
  MainWindow& window_;
  std::uint64_t readsBefore_;
  std::uint64_t changesBefore_;
  std::optional<std::vector<std::string>> namesBefore_;
  std::string selectedBefore_;
};

}  // namespace tlm
