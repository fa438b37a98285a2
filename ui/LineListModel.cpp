// A read-only list model of text lines for the file list and the preview.
#include "ui/LineListModel.h"

#include <algorithm>
#include <climits>

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include "ui/Messages.h"

namespace tlm {

void LineListModel::SetLines(std::vector<std::string> lines) {
  beginResetModel();
  owned_ = std::move(lines);
  lines_ = &owned_;
  rows_ = static_cast<int>(std::min<std::size_t>(owned_.size(), INT_MAX));
  FindLongest();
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
  FindLongest();
  endResetModel();
}

void LineListModel::Reset() { Attach(lines_); }

void LineListModel::FindLongest() {
  longest_ = 0;
  for (std::size_t i = 1; i < lines_->size(); ++i)
    if ((*lines_)[i].size() > (*lines_)[longest_].size()) longest_ = i;
}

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
