/*
 * Builds the "Titles from Tags" dialog: a format box, a label previewing the title that format
 * makes of the first listed file, and OK and Cancel buttons. Each edit of the format runs
 * FormatTagTitle again on the stored tags and file count, so the preview follows the typing. The
 * caller reads Format() once the dialog is accepted.
 */
#include "ui/TagTitlesDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tlm {

TagTitlesDialog::TagTitlesDialog(const QString& format, TagValues first, std::size_t fileCount,
                                 QWidget* parent)
    : QDialog(parent), first_(std::move(first)), fileCount_(fileCount) {
  setObjectName(QStringLiteral("tagTitlesDialog"));
  setWindowTitle(tr("Titles from Tags"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  formatEdit_ = new QLineEdit(format, this);
  formatEdit_->setObjectName(QStringLiteral("tagFormatEdit"));
  // About forty average characters wide, so a typical format fits without scrolling.
  formatEdit_->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
  formatEdit_->setToolTip(
      tr("%track%, %title%, %artist%, %album%, %year% and %disc% are replaced by each file's "
         "tag fields; anything else is kept"));
  form->addRow(tr("&Format:"), formatEdit_);
  exampleLabel_ = new QLabel(this);
  exampleLabel_->setObjectName(QStringLiteral("tagExampleLabel"));
  // Plain text, so a tag value holding markup characters is shown as it is.
  exampleLabel_->setTextFormat(Qt::PlainText);
  exampleLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow(tr("First file:"), exampleLabel_);
  layout->addLayout(form);
  auto* hint = new QLabel(
      tr("One title per listed file, in the order shown. A file without a field the format "
         "names gets an empty line."),
      this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(formatEdit_, &QLineEdit::textChanged, this, &TagTitlesDialog::onFormatChanged);
  // Called once by hand, because the text given to the box at construction does not emit
  // textChanged.
  onFormatChanged();
}

QString TagTitlesDialog::Format() const { return formatEdit_->text(); }

void TagTitlesDialog::onFormatChanged() {
  const std::string title = FormatTagTitle(formatEdit_->text().toStdString(), first_, fileCount_);
  // An empty title is shown as a phrase, since a blank label would look like a missing preview.
  exampleLabel_->setText(title.empty() ? tr("(an empty line)") : QString::fromStdString(title));
}

}  // namespace tlm
