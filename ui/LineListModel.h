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
#include "session/PreviewSession.h"

namespace tlm {

// Shows lines held elsewhere: the listing's names, or the rows of a preview with one status
// each (shown as an icon, a colour and a tooltip). Names are bytes; the display decodes them.
class LineListModel : public QAbstractListModel {
 public:
  explicit LineListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Shows the lines; call Reset after they changed.
  void Attach(const std::vector<std::string>* lines);
  // Shows the rows of the preview; call Reset after it was built afresh and RowsChanged after
  // an edit.
  void AttachPreview(const PreviewSession* preview);
  bool ShowsPreview() const { return preview_ != nullptr; }
  void Reset();
  // Only these rows (ascending) changed: the view repaints them and keeps its layout, unless the
  // longest line changed.
  void RowsChanged(const std::vector<std::size_t>& rows);

  std::size_t LineCount() const;
  std::string_view Line(std::size_t row) const;
  // One per row of a preview; none for plain lines.
  std::vector<Outcome> Statuses() const;

  // The window's own word on a preview line, beside its status: a warning of its own, or the
  // one reason of a failure that the status only names in general. Asked for lines on show.
  struct Note {
    QString Text;
    bool Warning = false;  // shown as a warning when the status itself is good
    QString Side;          // shown on the line itself, after its text
  };
  // The role of a note's side text.
  static constexpr int kSideRole = Qt::UserRole + 1;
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
  std::size_t LongestRow() const;
  void Relayout(const std::vector<std::string>* lines, const PreviewSession* preview,
                std::size_t longest);
  void EmitChanged(int first, int last, bool statuses);

  mutable std::vector<QIcon> icons_;  // one per kind of mark, made on first use
  const std::vector<std::string>* lines_ = nullptr;
  const PreviewSession* preview_ = nullptr;
  int rows_ = 0;
  std::size_t longest_ = 0;
  std::size_t longestLength_ = 0;  // bytes of the longest line when the rows were laid out
};

// Sizes rows for the longest line, so that a view with uniform item sizes can scroll
// sideways to the end of every line. A row is as high as a line of text, its mark or not, so
// that the rows of every list stand level with the lines of the titles box.
class LongestLineDelegate : public QStyledItemDelegate {
 public:
  LongestLineDelegate(const LineListModel* model, QObject* parent)
      : QStyledItemDelegate(parent), model_(model) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The line, then its note's side text, dimmed.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  const LineListModel* model_;
};

}  // namespace tlm
