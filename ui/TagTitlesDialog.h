// "Titles from Tags": the format the titles are made by, with the title it makes of the first
// listed file shown as it is typed.
#pragma once

#include <QDialog>

#include "session/TagTitles.h"

class QLabel;
class QLineEdit;

namespace tlm {

class TagTitlesDialog : public QDialog {
  Q_OBJECT

 public:
  // first: the tags of the first listed file, of fileCount files.
  TagTitlesDialog(const QString& format, TagValues first, std::size_t fileCount,
                  QWidget* parent = nullptr);

  QString Format() const;

 private:
  void onFormatChanged();

  QLineEdit* formatEdit_ = nullptr;
  QLabel* exampleLabel_ = nullptr;
  TagValues first_;
  std::size_t fileCount_;
};

}  // namespace tlm
