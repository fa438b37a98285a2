// The About box, built fresh for each showing.
#include "ui/about.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "ui/AppIcon.h"

namespace tlm {

namespace {

// The fixed client size; the panel and the OK button are centred within it.
constexpr int kClientWidth = 242;
constexpr int kClientHeight = 178;

QFont PixelFont(int pixels, bool bold) {
  // A pixel size, not a point size, keeps the text in step with the fixed pixel geometry below.
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int x, int y, int width,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(alignment);
  // Every label starts 16 pixels high; a caller sets a taller height where its font needs it.
  label->setGeometry(x, y, width, 16);
  return label;
}

}  // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About Box"));
  setFont(PixelFont(11, false));
  setFixedSize(kClientWidth, kClientHeight);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Sunken);
  Panel1->setLineWidth(1);
  // Centred: (242 - 225) / 2 puts the panel 8 pixels from the left edge.
  Panel1->setGeometry((kClientWidth - 225) / 2, 8, 225, 129);

  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(8, 8, 48, 48);
  Image1->setScaledContents(true);
  Image1->setPixmap(ApplicationPicture(48));

  Label8 = MakeLabel(Panel1, "Label8", "Tallowmere", 64, 20, 153);
  Label8->setFont(PixelFont(16, true));
  Label8->setFixedHeight(24);

  // Captions right-aligned just left of their values, in a column as wide as the widest.
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  // Width 0 for now; the caption column is sized once all three captions exist.
  Label2 = MakeLabel(Panel1, "Label2", "Version:", 8, 66, 0, right);
  Label2->setFont(PixelFont(11, true));
  Label1 = MakeLabel(Panel1, "Label1", "Web:", 8, 86, 0, right);
  Label4 = MakeLabel(Panel1, "Label4", "Email:", 8, 106, 0, right);
  int captionWidth = 0;
  for (QLabel* caption : {Label2, Label1, Label4})
    captionWidth =
        std::max(captionWidth, caption->fontMetrics().horizontalAdvance(caption->text()));
  for (QLabel* caption : {Label2, Label1, Label4}) caption->resize(captionWidth, 16);
  // Values start 4 pixels right of the caption column and stop 4 pixels short of the panel's right
  // edge.
  const int valueLeft = 8 + captionWidth + 4;
  const int valueWidth = Panel1->width() - valueLeft - 4;
  Label3 = MakeLabel(Panel1, "Label3", "Label3", valueLeft, 66, valueWidth);
  // The link labels show the link itself, which is exactly the text Label5Click opens.
  Label5 = MakeLabel(Panel1, "Label5", kMakerWebAddress, valueLeft, 86, valueWidth);
  Label6 = MakeLabel(Panel1, "Label6", kMakerMailLink, valueLeft, 106, valueWidth);
  for (QLabel* link : {Label5, Label6}) {
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    link->setPalette(palette);
    link->setCursor(Qt::PointingHandCursor);
    // The box filters the links' events to turn a left-button release into a click.
    link->installEventFilter(this);
  }

  BitBtn1 =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  const int panelBottom = Panel1->geometry().bottom() + 1;
  BitBtn1->setGeometry((kClientWidth - 89) / 2,
                       panelBottom + (kClientHeight - panelBottom - 25) / 2, 89, 25);
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  FormCreate();
}

void TfrmAbout::FormCreate() { Label3->setText(QString::fromLatin1(kVersionText)); }

void TfrmAbout::Label5Click(QLabel* sender) { QDesktopServices::openUrl(QUrl(sender->text())); }

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Label5 || watched == Label6) && event->type() == QEvent::MouseButtonRelease) {
    // A click is a left-button release over the label it was pressed on.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    auto* label = static_cast<QLabel*>(watched);
    // Requiring the release inside the label lets a press that is dragged off the label cancel the
    // click.
    if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
      Label5Click(label);
      // Consumed, so the label does nothing more with this release.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ShowAboutBox(QWidget* owner) {
  // The unique_ptr owns the box, so it is destroyed as soon as exec returns, although owner is its
  // parent.
  const auto box = std::make_unique<TfrmAbout>(owner);
  box->exec();
}

}  // namespace tlm
