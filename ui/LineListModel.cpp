// A read-only list model of text lines for the file list and the preview.
#include "ui/LineListModel.h"

#include <algorithm>
#include <climits>

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include "ui/Messages.h"

namespace tlm {

namespace {

std::size_t LongestIndex(const std::vector<std::string>& lines) {
  std::size_t longest = 0;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (lines[i].size() > lines[longest].size()) longest = i;
  return longest;
}

}  // namespace

void LineListModel::SetLines(std::vector<std::string> lines) {
  const std::size_t longest = LongestIndex(lines);
  // The same number of rows, no wider: the texts change in place, so the view keeps its layout,
  // scroll position and selection instead of laying out every row again.
  if (lines_ == &owned_ && !lines.empty() && lines.size() == owned_.size() &&
      lines.size() <= static_cast<std::size_t>(INT_MAX) &&
      lines[longest].size() == owned_[longest_].size()) {
    owned_.swap(lines);
    longest_ = longest;
    emit dataChanged(index(0), index(rows_ - 1), {Qt::DisplayRole});
    return;
  }
  beginResetModel();
  owned_ = std::move(lines);
  lines_ = &owned_;
  rows_ = static_cast<int>(std::min<std::size_t>(owned_.size(), INT_MAX));
  longest_ = longest;
  endResetModel();
}

void LineListModel::Attach(const std::vector<std::string>* lines) {
  beginResetModel();
  if (lines && lines != &owned_) {
    owned_.clear();
    lines_ = lines;
  } else {
    lines_ = &owned_;
  }
  rows_ = static_cast<int>(std::min<std::size_t>(lines_->size(), INT_MAX));
  longest_ = LongestIndex(*lines_);
  endResetModel();
}

void LineListModel::Reset() { Attach(lines_); }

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
  if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0) return {};
  // The attached lines may have changed before the next Reset.
  const auto row = static_cast<std::size_t>(index.row());
  if (row >= lines_->size()) return {};
  return ToDisplay((*lines_)[row]);
}

}  // namespace tlm
