// A read-only list model of text lines for the file list and the preview.
#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <string>
#include <vector>

namespace tlm {

// Shows either lines it owns (the preview) or lines held elsewhere (the listing's names).
// Names are bytes; the display decodes them.
class LineListModel : public QAbstractListModel {
 public:
  explicit LineListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Takes over the lines; the view is updated once.
  void SetLines(std::vector<std::string> lines);
  // Shows lines owned by someone else; call Reset after they changed.
  void Attach(const std::vector<std::string>* lines);
  void Reset();

  const std::vector<std::string>& Lines() const { return *lines_; }
  // The line with the most bytes, which sets the width of every row.
  QString LongestLine() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  std::vector<std::string> owned_;
  const std::vector<std::string>* lines_ = &owned_;
  int rows_ = 0;
  std::size_t longest_ = 0;
};

// Sizes rows for the longest line, so that a view with uniform item sizes can scroll
// sideways to the end of every line.
class LongestLineDelegate : public QStyledItemDelegate {
 public:
  LongestLineDelegate(const LineListModel* model, QObject* parent)
      : QStyledItemDelegate(parent), model_(model) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const LineListModel* model_;
};

}  // namespace tlm
