// The file list's model and the order the user sets.
#include "ui/FileListModel.h"

#include <QMimeData>
#include <QPersistentModelIndex>
#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace tlm {

namespace {

// The rows of a drag, with the model they came from, so that no other list's rows are taken.
constexpr char kRowsMimeType[] = "application/x-tallowmere-file-rows";

}  // namespace

// The model starts showing the listing's own names and keeps no order of its own.
FileListModel::FileListModel(const DirectoryListing& listing, QObject* parent)
    : LineListModel(parent), listing_(listing) {
  Attach(&listing_.Names());
}

// Drops the manual order and shows the listing's names directly again.
void FileListModel::ShowListingOrder() {
  order_.clear();
  shown_.clear();
  Attach(&listing_.Names());
}

// Listed names found in names come first in that order, skipping unknown and repeated names; the
// remaining listed names follow in listing order. For a listing [a, b, c] and names [c, x, c], the
// order is [2, 0, 1] and the shown list is c, a, b.
void FileListModel::ShowOrderOf(const std::vector<std::string>& names) {
  const std::vector<std::string>& listed = listing_.Names();
  std::unordered_map<std::string_view, std::size_t> indexOf;
  indexOf.reserve(listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) indexOf.emplace(listed[i], i);
  std::vector<bool> placed(listed.size(), false);
  std::vector<std::size_t> order;
  order.reserve(listed.size());
  for (const std::string& name : names) {
    const auto found = indexOf.find(name);
    if (found == indexOf.end() || placed[found->second]) continue;
    placed[found->second] = true;
    order.push_back(found->second);
  }
  for (std::size_t i = 0; i < listed.size(); ++i)
    if (!placed[i]) order.push_back(i);
  std::size_t expected = 0;
  // The running counter checks that order is 0, 1, 2, …; if so, the listing order needs no copy of
  // its own.
  if (std::all_of(order.begin(), order.end(), [&](std::size_t i) { return i == expected++; })) {
    ShowListingOrder();
    return;
  }
  order_ = std::move(order);
  shown_.clear();
  shown_.reserve(order_.size());
  for (const std::size_t i : order_) shown_.push_back(listed[i]);
  Attach(&shown_);
}

const std::vector<std::string>& FileListModel::ShownNames() const {
  return order_.empty() ? listing_.Names() : shown_;
}

// A negative row counts as 0. A row past the manual order maps to the same listing index.
std::size_t FileListModel::ListingIndex(int row) const {
  const auto index = static_cast<std::size_t>(std::max(row, 0));
  return order_.empty() || index >= order_.size() ? index : order_[index];
}

// Searches the manual order linearly, and gives -1 for a listing index that is not shown.
int FileListModel::RowOf(std::size_t listingIndex) const {
  if (order_.empty()) return static_cast<int>(listingIndex);
  const auto found = std::find(order_.begin(), order_.end(), listingIndex);
  return found == order_.end() ? -1 : static_cast<int>(found - order_.begin());
}

// Out-of-range rows are dropped and the rest sorted ascending without duplicates, so the move
// loops visit each row once, from top to bottom.
std::vector<int> FileListModel::CleanRows(std::vector<int> rows) const {
  const int count = rowCount();
  std::erase_if(rows, [count](int row) { return row < 0 || row >= count; });
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// destination is the row the item goes before, counted before it is removed. from and from + 1
// would leave the item where it is.
bool FileListModel::MoveRow(int from, int destination) {
  const int count = rowCount();
  if (from < 0 || from >= count || destination < 0 || destination > count || destination == from ||
      destination == from + 1)
    return false;
  if (order_.empty()) {
    // The first move: from here on the model holds the order; the lines stay the same.
    order_.resize(listing_.Names().size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    shown_ = listing_.Names();
    ShowSameLinesOf(&shown_);
  }
  beginMoveRows(QModelIndex(), from, from, QModelIndex(), destination);
  const auto move = [from, destination](auto& items) {
    const auto first = items.begin();
    if (destination > from)
      std::rotate(first + from, first + from + 1, first + destination);
    else
      std::rotate(first + destination, first + from, first + from + 1);
  };
  // Both vectors are rotated alike, so shown_[i] stays the listed name at order_[i].
  move(order_);
  move(shown_);
  LinesMoved();
  endMoveRows();
  return true;
}

// Called once per batch of moves. The order-changed callback runs whenever anything moved,
// including a move back to the listing order.
void FileListModel::Changed(bool moved) {
  if (!moved) return;
  // Moved back into the listing's order: no longer manual.
  std::size_t expected = 0;
  if (std::all_of(order_.begin(), order_.end(), [&](std::size_t i) { return i == expected++; })) {
    order_.clear();
    ShowSameLinesOf(&listing_.Names());
    shown_.clear();
  }
  if (OnOrderChanged) OnOrderChanged();
}

void FileListModel::MoveUp(std::vector<int> rows) {
  bool moved = false;
  // For rows {0, 1, 3}, rows 0 and 1 already touch the top and stay. Row 3 moves to 2, and packed
  // becomes 3, so a selected row 4 would follow it up as one block.
  int packed = 0;  // rows above this one are packed against the top
  for (const int row : CleanRows(std::move(rows))) {
    if (row == packed) {
      ++packed;
      continue;
    }
    moved = MoveRow(row, row - 1) || moved;
    packed = row;
  }
  Changed(moved);
}

void FileListModel::MoveDown(std::vector<int> rows) {
  rows = CleanRows(std::move(rows));
  bool moved = false;
  int packed = rowCount() - 1;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (*it == packed) {
      --packed;
      continue;
    }
    // A destination of row + 2 moves the row down by one, because destination counts the row
    // before its removal.
    moved = MoveRow(*it, *it + 2) || moved;
    packed = *it;
  }
  Changed(moved);
}

void FileListModel::MoveTo(std::vector<int> rows, int destination) {
  rows = CleanRows(std::move(rows));
  // Persistent indexes follow the rows while earlier moves shift them.
  std::vector<QPersistentModelIndex> moving;
  moving.reserve(rows.size());
  for (const int row : rows) moving.emplace_back(index(row));
  // The selected rows end up one after another from the clamped destination, in their earlier
  // order.
  int at = std::clamp(destination, 0, rowCount());
  bool moved = false;
  for (const QPersistentModelIndex& item : moving) {
    const int from = item.row();
    // A row already in place is not moved, but the next row is still placed right after it.
    if (at != from && at != from + 1) moved = MoveRow(from, at) || moved;
    at = item.row() + 1;
  }
  Changed(moved);
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  const Qt::ItemFlags flags = LineListModel::flags(index);
  // Files are dropped between rows, never onto one.
  return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags | Qt::ItemIsDropEnabled;
}

Qt::DropActions FileListModel::supportedDropActions() const { return Qt::MoveAction; }

QStringList FileListModel::mimeTypes() const { return {QString::fromLatin1(kRowsMimeType)}; }

QMimeData* FileListModel::mimeData(const QModelIndexList& indexes) const {
  // The payload is this model's address followed by the dragged rows, as in "<address>,2,5".
  QByteArray rows = QByteArray::number(reinterpret_cast<quintptr>(this));
  for (const QModelIndex& index : indexes)
    if (index.isValid()) rows += ',' + QByteArray::number(index.row());
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kRowsMimeType), rows);
  return data;
}

bool FileListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                 const QModelIndex& parent) {
  if (!data || action != Qt::MoveAction) return false;
  const QList<QByteArray> fields = data->data(QString::fromLatin1(kRowsMimeType)).split(',');
  bool ok = false;
  // A drop from another model, or one with an unreadable address, is refused.
  if (fields.front().toULongLong(&ok) != reinterpret_cast<quintptr>(this) || !ok) return false;
  std::vector<int> rows;
  for (qsizetype i = 1; i < fields.size(); ++i) {
    const int value = fields[i].toInt(&ok);
    // One unreadable row refuses the whole drop.
    if (!ok) return false;
    rows.push_back(value);
  }
  // A drop between rows gives row directly. Row -1 with a valid parent, a drop onto an item, goes
  // before that item. Otherwise the rows go to the end.
  MoveTo(std::move(rows), row >= 0 ? row : parent.isValid() ? parent.row() : rowCount());
  return true;
}

bool FileListModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                             const QModelIndex& destinationParent, int destinationChild) {
  // Only single-row moves within the flat list are supported.
  if (sourceParent.isValid() || destinationParent.isValid() || count != 1) return false;
  const bool moved = MoveRow(sourceRow, destinationChild);
  Changed(moved);
  return moved;
}

}  // namespace tlm
