// "Titles from Tags...": the dialog's live example, and the titles box filled from the tags of
// the listed files in the order shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <string>

#include "UiHelpers.h"
#include "ui/TagTitlesDialog.h"

namespace tlm {
namespace {

std::string Be32(std::size_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
          static_cast<char>(n)};
}

// A file of MPEG frames behind an ID3v2.3 tag with Latin-1 text frames (id, text).
void WriteTagged(const std::string& path,
                 std::initializer_list<std::pair<std::string, std::string>> frames) {
  std::string body;
  for (const auto& [id, text] : frames)
    body += id + Be32(text.size() + 1) + '\0' + '\0' + '\0' + text;
  const std::size_t n = body.size();
  std::string tag = std::string("ID3\3\0\0", 6) + static_cast<char>(n >> 21 & 0x7F) +
                    static_cast<char>(n >> 14 & 0x7F) + static_cast<char>(n >> 7 & 0x7F) +
                    static_cast<char>(n & 0x7F) + body;
  std::string frame("\xFF\xFB\x90\x64", 4);
  frame.resize(417, '\0');
  std::ofstream(path, std::ios::binary) << tag << frame << frame;
}

class TitlesFromTagsTest : public test::WindowTest {};

TEST_F(TitlesFromTagsTest, DialogShowsTheFirstFileAndFillsTheTitlesInShownOrder) {
  WriteTagged(folder_ + "/a.mp3", {{"TIT2", "Second"}, {"TRCK", "2/3"}});
  WriteTagged(folder_ + "/b.mp3", {{"TIT2", "First"}, {"TRCK", "1/3"}});
  WriteTagged(folder_ + "/c.mp3", {{"TIT2", "No track"}});
  Open();
  QString example;
  bool seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TagTitlesDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || seen) return;
    seen = true;
    auto* format = dialog->findChild<QLineEdit*>("tagFormatEdit");
    EXPECT_EQ(format->text(), "%track% - %title%");
    format->setText("%track%. %title%");
    example = dialog->findChild<QLabel*>("tagExampleLabel")->text();
    dialog->accept();
  });
  poll.start(5);
  Child<QAction>("titlesFromTagsAction")->trigger();
  ASSERT_TRUE(seen);
  EXPECT_EQ(example, "02. Second");
  EXPECT_EQ(Child<QPlainTextEdit>("titlesEdit")->toPlainText(), "02. Second\n01. First\n");
  // The box's own undo brings the earlier titles back.
  Child<QPlainTextEdit>("titlesEdit")->undo();
  EXPECT_EQ(Child<QPlainTextEdit>("titlesEdit")->toPlainText(), "");
}

}  // namespace
}  // namespace tlm
