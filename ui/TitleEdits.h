// Follows the edits of the titles box's document and tells which title lines they replaced.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <string_view>
#include <vector>

class QTextDocument;

namespace tlm {

class TitleEdits {
 public:
  explicit TitleEdits(const QTextDocument* document) : document_(document) {}

  // Every title line of the document, as UTF-8 views valid until the next call; what was
  // edited so far counts as taken.
  const std::vector<std::string_view>& ReadAll();

  // One change of the document (its contentsChange signal).
  void Note(int position, int charsRemoved, int charsAdded);
  bool Pending() const { return pending_; }

  struct Replacement {
    std::size_t First = 0;
    std::size_t Removed = 0;
    std::vector<std::string_view> Added;  // UTF-8, valid until the next call
  };
  // The lines the changes since the last call replaced, merged into one range; nothing when
  // the document breaks lines inside its blocks (line separators, lone "\r"), which only a
  // full read takes apart.
  const Replacement* Take();

 private:
  std::size_t LineCount(int blocks, bool lastBlockEmpty) const {
    return static_cast<std::size_t>(blocks) - (lastBlockEmpty ? 1 : 0);
  }
  void Synced();

  const QTextDocument* document_;
  QByteArray utf8_;
  std::vector<std::string_view> lines_;
  Replacement replacement_;
  // The document as last taken: its blocks and whether its last block is empty (not a line).
  int blocks_ = 1;
  bool lastBlockEmpty_ = true;
  // Some block holds more than one line.
  bool irregular_ = false;
  // The blocks before and after the changed ones, unchanged since the last take.
  bool pending_ = false;
  int head_ = 0;
  int tail_ = 0;
};

}  // namespace tlm
