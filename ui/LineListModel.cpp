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
#include "ui/MessagesTr.h"

namespace tlm {

namespace {

enum class Mark { Good, Quiet, Warning, Failure };

Mark MarkOf(Outcome status) {
  // Failure is tested before the switch, so every failing status is red whatever its value. Of the
  // others only Renamed is good and TitleTooLong a warning; the rest are grey.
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
  // Failure, and any value outside the enum, falls out of the switch to red.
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
  // The 8-pixel dot starts 2 pixels in, so it is centred in the 12-pixel pixmap.
  painter.drawEllipse(2, 2, 8, 8);
  // The painter is ended before the pixmap is wrapped in an icon, so the drawing is finished by
  // then.
  painter.end();
  return QIcon(dot);
}

}  // namespace

std::size_t LineListModel::LineCount() const {
  // A preview wins over plain lines. With neither attached the count is 0.
  if (preview_) return preview_->Rows();
  return lines_ ? lines_->size() : 0;
}

std::string_view LineListModel::Line(std::size_t row) const {
  // The caller must keep row below LineCount(). With neither attached, lines_ is null.
  return preview_ ? preview_->Line(row) : std::string_view((*lines_)[row]);
}

std::vector<Outcome> LineListModel::Statuses() const {
  std::vector<Outcome> statuses;
  if (!preview_) return statuses;
  for (std::size_t row = 0; row < preview_->Rows(); ++row)
    statuses.push_back(preview_->Status(row));
  return statuses;
}

std::size_t LineListModel::LongestRow() const {
  const std::size_t count = LineCount();
  std::size_t longest = 0;
  // Only a strictly longer line replaces the current one, so ties keep the earliest row. With no
  // lines the result is 0, which is not a row, so callers check it against LineCount().
  for (std::size_t row = 1; row < count; ++row)
    if (Line(row).size() > Line(longest).size()) longest = row;
  return longest;
}

void LineListModel::EmitChanged(int first, int last, bool statuses) {
  QList<int> roles{Qt::DisplayRole};
  // Plain lines change only their text. A status change also touches every role that data derives
  // from the status or the note.
  if (statuses)
    roles << Qt::DecorationRole << Qt::ForegroundRole << Qt::ToolTipRole
          << Qt::AccessibleDescriptionRole << kSideRole;
  emit dataChanged(index(first), index(last), roles);
}

void LineListModel::NotesChanged() {
  if (rows_ > 0 && preview_)
    emit dataChanged(index(0), index(rows_ - 1),
                     {Qt::DecorationRole, Qt::ForegroundRole, Qt::ToolTipRole,
                      Qt::AccessibleDescriptionRole, kSideRole});
}

void LineListModel::Relayout(const std::vector<std::string>* lines, const PreviewSession* preview,
                             std::size_t longest) {
  beginResetModel();
  lines_ = lines;
  preview_ = preview;
  // Qt counts rows in int, so lines beyond INT_MAX are never shown.
  rows_ = static_cast<int>(std::min<std::size_t>(LineCount(), INT_MAX));
  longest_ = longest;
  // This length, taken at layout time, is what Reset and RowsChanged compare with to decide
  // whether the rows must be laid out again.
  longestLength_ = longest < LineCount() ? Line(longest).size() : 0;
  endResetModel();
}

void LineListModel::Attach(const std::vector<std::string>* lines) {
  lines_ = lines;
  preview_ = nullptr;
  // LongestRow reads through lines_ and preview_, so both are set before it runs.
  Relayout(lines, nullptr, LongestRow());
}

void LineListModel::AttachPreview(const PreviewSession* preview) {
  lines_ = nullptr;
  preview_ = preview;
  Relayout(nullptr, preview, LongestRow());
}

void LineListModel::Reset() {
  const std::size_t longest = LongestRow();
  const std::size_t count = LineCount();
  // A preview of the same number of rows, no wider: the texts change in place, so the view
  // keeps its layout, scroll position and selection instead of laying out every row again.
  if (preview_ && count > 0 && count == static_cast<std::size_t>(rows_) &&
      Line(longest).size() == longestLength_) {
    longest_ = longest;
    EmitChanged(0, rows_ - 1, true);
    return;
  }
  Relayout(lines_, preview_, longest);
}

void LineListModel::RowsChanged(const std::vector<std::size_t>& rows) {
  if (rows.empty()) return;
  // A row as long as the longest or longer may set a new width.
  std::size_t longest = longest_;
  bool rescan = false;
  for (const std::size_t row : rows) {
    // If the longest row itself changed it may have shrunk, so every row is scanned again.
    // Otherwise only the changed rows can overtake it.
    if (row == longest_) rescan = true;
    if (row < LineCount() && Line(row).size() > Line(longest).size()) longest = row;
  }
  if (rescan) longest = LongestRow();
  // A width that differs either way forces a relayout. For example, a longest line of 40 bytes
  // edited to 45, or to 30, relays out the rows.
  if (longest < LineCount() && Line(longest).size() != longestLength_) {
    Relayout(lines_, preview_, longest);
    return;
  }
  longest_ = longest;
  // Each run of adjacent rows is one signal; many runs make one for the span of them all.
  constexpr std::size_t kMostRuns = 64;
  std::size_t runs = 1;
  // For the rows 3, 4, 5, 9 there are 2 runs: 3 to 5, and 9.
  for (std::size_t k = 1; k < rows.size(); ++k) runs += rows[k] != rows[k - 1] + 1;
  const auto last = static_cast<std::size_t>(rows_);
  if (runs > kMostRuns) {
    // Rows at or past rows_ were never shown, so they are skipped, and each span is clipped to the
    // last shown row.
    if (rows.front() < last)
      EmitChanged(static_cast<int>(rows.front()), static_cast<int>(std::min(rows.back(), last - 1)),
                  true);
    return;
  }
  for (std::size_t k = 0; k < rows.size();) {
    std::size_t end = k + 1;
    while (end < rows.size() && rows[end] == rows[end - 1] + 1) ++end;
    if (rows[k] < last)
      EmitChanged(static_cast<int>(rows[k]), static_cast<int>(std::min(rows[end - 1], last - 1)),
                  true);
    k = end;
  }
}

// A move changes which row holds the longest line but not its length, so the width stays and no
// reset is needed.
void LineListModel::LinesMoved() { longest_ = LongestRow(); }

QString LineListModel::LongestLine() const {
  return longest_ < LineCount() ? ToDisplay(Line(longest_)) : QString();
}

QSize LongestLineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  // Every row is measured with the longest text, so all rows get the width of the widest.
  opt.text = model_->LongestLine();
  const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
  const QSize marked = style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget);
  opt.features &= ~QStyleOptionViewItem::HasDecoration;
  opt.icon = QIcon();
  const QSize text = style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget);
  // The width includes the mark, but the height is that of text alone, so the icon never makes a
  // row taller than a line of the titles box.
  return {marked.width(), text.height()};
}

void LongestLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const QString side = index.data(LineListModel::kSideRole).toString();
  if (side.isEmpty()) return;
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
  QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
  const QFontMetrics metrics(opt.font);
  // The side text begins after the line's own text plus a gap of three average character widths.
  text.setLeft(text.left() + metrics.horizontalAdvance(opt.text) + metrics.averageCharWidth() * 3);
  // The font and pen are restored so that they do not carry over to the next item painted.
  painter->save();
  painter->setFont(opt.font);
  painter->setPen(opt.palette.color(QPalette::PlaceholderText));
  painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, side);
  painter->restore();
}

int LineListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0) return {};
  // The attached lines may have changed before the next Reset.
  const auto row = static_cast<std::size_t>(index.row());
  // Both bounds are checked because the attached lines may have grown or shrunk since rows_ was
  // set.
  if (row >= LineCount() || row >= static_cast<std::size_t>(rows_)) return {};
  if (role == Qt::DisplayRole) return ToDisplay(Line(row));
  if (!preview_) return {};
  const Outcome status = preview_->Status(row);
  if (role != Qt::DecorationRole && role != Qt::ForegroundRole && role != Qt::ToolTipRole &&
      role != Qt::AccessibleDescriptionRole && role != kSideRole)
    return {};
  const std::optional<Note> note = NoteFor ? NoteFor(row, status) : std::nullopt;
  switch (role) {
    case kSideRole:
      return note ? note->Side : QString();
    case Qt::DecorationRole: {
      // The icons are pushed in the enum's order, so casting a Mark to an index picks its own
      // icon.
      if (icons_.empty())
        for (Mark mark : {Mark::Good, Mark::Quiet, Mark::Warning, Mark::Failure})
          icons_.push_back(MarkIcon(mark));
      Mark mark = MarkOf(status);
      // A note's warning turns only a good mark into a warning; grey and red stay as they are.
      if (note && note->Warning && mark == Mark::Good) mark = Mark::Warning;
      return icons_[static_cast<std::size_t>(mark)];
    }
    case Qt::ForegroundRole:
      if (IsFailure(status)) return MarkColor(Mark::Failure);
      return {};
    default: {  // the tooltip, which screen readers read as the line's description
      const QString text = OutcomeHintTr(status);
      if (!note) return text;
      // A warning comes on top of what the status says; a failure's reason replaces it.
      if (note->Warning)
        return status == Outcome::Renamed ? note->Text : text + QLatin1Char('\n') + note->Text;
      return note->Text;
    }
  }
}

}  // namespace tlm
