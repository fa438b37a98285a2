// The file list's model: the listing's names in the listing's order, or in an order the user
// set by moving files (Alt+Up, Alt+Down, dragging); the preview pairs in the shown order.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/DirectoryListing.h"
#include "ui/LineListModel.h"

namespace tlm {

class FileListModel : public LineListModel {
 public:
  FileListModel(const DirectoryListing& listing, QObject* parent);

  // Back to the listing's order; after each read of the listing.
  void ShowListingOrder();
  bool ManualOrder() const { return !order_.empty(); }
  // Shows these listed names first, in this order, then the other listed names in the listing's
  // order; names not listed are passed over. An order that is the listing's is no manual one.
  void ShowOrderOf(const std::vector<std::string>& names);
  // The names as shown, top to bottom.
  const std::vector<std::string>& ShownNames() const;
  // The listing's index of a shown row, and the row of a listed name.
  std::size_t ListingIndex(int row) const;
  int RowOf(std::size_t listingIndex) const;

  // Moves each of the rows one step up (or down); rows packed against the edge stay.
  void MoveUp(std::vector<int> rows);
  void MoveDown(std::vector<int> rows);
  // Moves the rows, in their shown order, together before row `destination` (rowCount() for
  // the end).
  void MoveTo(std::vector<int> rows, int destination);
  // After every change of the order by a move.
  std::function<void()> OnOrderChanged;

  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;
  bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                const QModelIndex& destinationParent, int destinationChild) override;

 private:
  // The shown rows, valid and each once, in ascending order.
  std::vector<int> CleanRows(std::vector<int> rows) const;
  // Moves one row before `destination` without telling anyone.
  bool MoveRow(int from, int destination);
  void Changed(bool moved);

  const DirectoryListing& listing_;
  std::vector<std::size_t> order_;  // the listing's index of each shown row; empty: its order
  std::vector<std::string> shown_;  // the names in the shown order, while it is manual
};

}  // namespace tlm
