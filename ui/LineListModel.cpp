// A read-only list model of text lines for the file list and the preview.
#include "ui/LineListModel.h"

#include <algorithm>
#include <climits>

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QWidget>

#include "ui/Messages.h"
#include "ui/Translation.h"

namespace tlm {

namespace {

std::size_t LongestIndex(const std::vector<std::string>& lines) {
  std::size_t longest = 0;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (lines[i].size() > lines[longest].size()) longest = i;
  return longest;
}

enum class Mark { Good, Quiet, Warning, Failure };

Mark MarkOf(Outcome status) {
  if (IsFailure(status)) return Mark::Failure;
  switch (status) {
    case Outcome::Renamed:
      return Mark::Good;
    case Outcome::TitleTooLong:
      return Mark::Warning;
    default:
      return Mark::Quiet;
  }
}

QColor MarkColor(Mark mark) {
  switch (mark) {
    case Mark::Good:
      return QColor(0x2e, 0x9d, 0x3a);
    case Mark::Quiet:
      return QColor(0x9a, 0x9a, 0x9a);
    case Mark::Warning:
      return QColor(0xe0, 0x9b, 0x00);
    case Mark::Failure:
      break;
  }
  return QColor(0xd0, 0x21, 0x21);
}

// A small filled dot of the mark's colour.
QIcon MarkIcon(Mark mark) {
  QPixmap dot(12, 12);
  dot.fill(Qt::transparent);
  QPainter painter(&dot);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(MarkColor(mark));
  painter.drawEllipse(2, 2, 8, 8);
  painter.end();
  return QIcon(dot);
}

}  // namespace

void LineListModel::SetLines(std::vector<std::string> lines, std::vector<Outcome> statuses) {
  if (statuses.size() != lines.size()) statuses.clear();
  const std::size_t longest = LongestIndex(lines);
  // The same number of rows, no wider: the texts change in place, so the view keeps its layout,
  // scroll position and selection instead of laying out every row again.
  if (lines_ == &owned_ && !lines.empty() && lines.size() == owned_.size() &&
      lines.size() <= static_cast<std::size_t>(INT_MAX) &&
      lines[longest].size() == owned_[longest_].size()) {
    owned_.swap(lines);
    longest_ = longest;
    QList<int> roles{Qt::DisplayRole};
    if (!statuses.empty() || !statuses_.empty())
      roles << Qt::DecorationRole << Qt::ForegroundRole << Qt::ToolTipRole;
    statuses_ = std::move(statuses);
    emit dataChanged(index(0), index(rows_ - 1), roles);
    return;
  }
  beginResetModel();
  owned_ = std::move(lines);
  statuses_ = std::move(statuses);
  lines_ = &owned_;
  rows_ = static_cast<int>(std::min<std::size_t>(owned_.size(), INT_MAX));
  longest_ = longest;
  endResetModel();
}

void LineListModel::NotesChanged() {
  if (rows_ > 0 && !statuses_.empty())
    emit dataChanged(index(0), index(rows_ - 1),
                     {Qt::DecorationRole, Qt::ForegroundRole, Qt::ToolTipRole});
}

void LineListModel::Attach(const std::vector<std::string>* lines) {
  beginResetModel();
  if (lines && lines != &owned_) {
    owned_.clear();
    statuses_.clear();
    lines_ = lines;
  } else {
    lines_ = &owned_;
  }
  rows_ = static_cast<int>(std::min<std::size_t>(lines_->size(), INT_MAX));
  longest_ = LongestIndex(*lines_);
  endResetModel();
}

void LineListModel::Reset() { Attach(lines_); }

void LineListModel::LinesMoved() { longest_ = LongestIndex(*lines_); }

QString LineListModel::LongestLine() const {
  return longest_ < lines_->size() ? ToDisplay((*lines_)[longest_]) : QString();
}

QSize LongestLineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  opt.text = model_->LongestLine();
  const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
  return style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget);
}

int LineListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0) return {};
  // The attached lines may have changed before the next Reset.
  const auto row = static_cast<std::size_t>(index.row());
  if (row >= lines_->size()) return {};
  if (role == Qt::DisplayRole) return ToDisplay((*lines_)[row]);
  if (row >= statuses_.size()) return {};
  const Outcome status = statuses_[row];
  if (role != Qt::DecorationRole && role != Qt::ForegroundRole && role != Qt::ToolTipRole)
    return {};
  const std::optional<Note> note = NoteFor ? NoteFor(row, status) : std::nullopt;
  switch (role) {
    case Qt::DecorationRole: {
      if (icons_.empty())
        for (Mark mark : {Mark::Good, Mark::Quiet, Mark::Warning, Mark::Failure})
          icons_.push_back(MarkIcon(mark));
      Mark mark = MarkOf(status);
      if (note && note->Warning && mark == Mark::Good) mark = Mark::Warning;
      return icons_[static_cast<std::size_t>(mark)];
    }
    case Qt::ForegroundRole:
      if (IsFailure(status)) return MarkColor(Mark::Failure);
      return {};
    default: {
      const QString text = TranslatedLibraryText(OutcomeHint(status));
      if (!note) return text;
      // A warning comes on top of what the status says; a failure's reason replaces it.
      if (note->Warning)
        return status == Outcome::Renamed ? note->Text : text + QLatin1Char('\n') + note->Text;
      return note->Text;
    }
  }
}

}  // namespace tlm
