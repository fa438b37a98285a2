// A read-only list model of text lines for the file list and the preview.
#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/RenameCheck.h"

namespace tlm {

// Shows either lines it owns (the preview) or lines held elsewhere (the listing's names).
// Names are bytes; the display decodes them.
class LineListModel : public QAbstractListModel {
 public:
  explicit LineListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Takes over the lines and, for the preview, one status per line (shown as an icon, a
  // colour and a tooltip); the view is updated once.
  void SetLines(std::vector<std::string> lines, std::vector<Outcome> statuses = {});
  // Shows lines owned by someone else; call Reset after they changed.
  void Attach(const std::vector<std::string>* lines);
  void Reset();

  const std::vector<std::string>& Lines() const { return *lines_; }
  const std::vector<Outcome>& Statuses() const { return statuses_; }

  // The window's own word on a preview line, beside its status: a warning of its own, or the
  // one reason of a failure that the status only names in general. Asked for lines on show.
  struct Note {
    QString Text;
    bool Warning = false;  // shown as a warning when the status itself is good
  };
  std::function<std::optional<Note>(std::size_t row, Outcome status)> NoteFor;
  // The notes changed while the lines did not: the view asks again.
  void NotesChanged();
  // The line with the most bytes, which sets the width of every row.
  QString LongestLine() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 protected:
  // Shows another vector holding the same lines, without a reset.
  void ShowSameLinesOf(const std::vector<std::string>* lines) { lines_ = lines; }
  // The shown lines were reordered between beginMoveRows and endMoveRows.
  void LinesMoved();

 private:
  std::vector<std::string> owned_;
  std::vector<Outcome> statuses_;     // empty, or one per owned line
  mutable std::vector<QIcon> icons_;  // one per kind of mark, made on first use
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
