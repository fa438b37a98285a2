// Which title lines the edits of the titles box replaced.
#include "ui/TitleEdits.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "core/RenamePlan.h"

namespace tlm {

namespace {

// A character that breaks a title line inside one block of the document.
bool BreaksLine(QChar c) {
  return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator;
}

}  // namespace

const std::vector<std::string_view>& TitleEdits::ReadAll() {
  // The document separates its blocks by paragraph separators; a line separator (Shift+Enter)
  // breaks the line on screen as well. The lines split as tlm splits them.
  const QString text = document_->toRawText();
  // A break character inside a block's raw text means one block holds several lines; Take then
  // refuses, and only another ReadAll can resynchronise.
  irregular_ = std::any_of(text.begin(), text.end(), BreaksLine);
  // The UTF-8 copy is kept in utf8_ because lines_ are views into it; the next ReadAll or Take
  // overwrites it.
  utf8_ = text.toUtf8();
  lines_ = SplitTitleLineViews(
      std::string_view(utf8_.constData(), static_cast<std::size_t>(utf8_.size())));
  Synced();
  return lines_;
}

void TitleEdits::Synced() {
  blocks_ = document_->blockCount();
  lastBlockEmpty_ = document_->lastBlock().text().isEmpty();
  pending_ = false;
}

void TitleEdits::Note(int position, int charsRemoved, int charsAdded) {
  (void)charsRemoved;
  const int blocks = document_->blockCount();
  const auto blockAt = [&](int at) {
    const QTextBlock block = document_->findBlock(at);
    return block.isValid() ? block.blockNumber() : blocks - 1;
  };
  const int first = blockAt(position);
  // Counts the unchanged blocks after the last touched one: with 10 blocks and an edit ending in
  // block 6, tail is 10 - 1 - 6 = 3.
  const int tail = blocks - 1 - std::max(first, blockAt(position + charsAdded));
  if (!pending_) {
    head_ = first;
    tail_ = tail;
    pending_ = true;
    return;
  }
  // Further changes widen the one pending range by keeping the smallest unchanged head and tail.
  head_ = std::min(head_, first);
  tail_ = std::min(tail_, tail);
}

const TitleEdits::Replacement* TitleEdits::Take() {
  replacement_ = Replacement();
  if (!pending_) return &replacement_;
  if (irregular_) return nullptr;
  const int blocks = document_->blockCount();
  const bool lastBlockEmpty = document_->lastBlock().text().isEmpty();
  // An empty last block is not a line: 4 blocks with an empty last one give 3 lines.
  const std::size_t oldLines = LineCount(blocks_, lastBlockEmpty_);
  const std::size_t newLines = LineCount(blocks, lastBlockEmpty);
  const auto first = static_cast<std::size_t>(head_);
  const std::size_t oldEnd =
      std::min(static_cast<std::size_t>(std::max(blocks_ - tail_, 0)), oldLines);
  const std::size_t newEnd =
      std::min(static_cast<std::size_t>(std::max(blocks - tail_, 0)), newLines);
  replacement_.First = first;
  replacement_.Removed = oldEnd > first ? oldEnd - first : 0;

  utf8_.clear();
  std::vector<std::size_t> ends;
  QTextBlock block = document_->findBlockByNumber(head_);
  for (std::size_t line = first; line < newEnd && block.isValid(); ++line, block = block.next()) {
    const QString text = block.text();
    // A block with an inner break would pair one block with several lines, so the document is
    // marked irregular and nothing is returned.
    if (std::any_of(text.begin(), text.end(), BreaksLine)) {
      irregular_ = true;
      return nullptr;
    }
    utf8_ += text.toUtf8();
    ends.push_back(static_cast<std::size_t>(utf8_.size()));
  }
  // Views are cut only after every block is appended, because appending may move utf8_'s buffer.
  const std::string_view bytes(utf8_.constData(), static_cast<std::size_t>(utf8_.size()));
  std::size_t start = 0;
  for (const std::size_t end : ends) {
    replacement_.Added.push_back(bytes.substr(start, end - start));
    start = end;
  }
  Synced();
  return &replacement_;
}

}  // namespace tlm
