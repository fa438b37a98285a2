// The About box, built fresh for each showing.
#include "ui/AboutBox.h"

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

// The dialog's fixed client size in pixels. The info frame is centred across it, and the OK button
// is centred in the strip left below the frame.
constexpr int kClientWidth = 242;
constexpr int kClientHeight = 178;

// Sizes the font in pixels rather than points, so the text fits the fixed pixel geometry used
// throughout the dialog.
QFont PixelFont(int pixels, bool bold) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Each label is one row, 16 pixels high, placed by absolute geometry. The name becomes its Qt
// object name, read as Latin-1.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(alignment);
  label->setGeometry(x, y, width, 16);
  return label;
}

}  // namespace

// The layout uses absolute coordinates. CustomizeWindowHint limits the frame to the hints listed
// here: a title and a close button.
AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(tr("About Box"));
  setFont(PixelFont(11, false));
  setFixedSize(kClientWidth, kClientHeight);

  infoFrame_ = new QFrame(this);
  infoFrame_->setObjectName(QStringLiteral("infoFrame"));
  infoFrame_->setFrameShape(QFrame::Panel);
  infoFrame_->setFrameShadow(QFrame::Sunken);
  infoFrame_->setLineWidth(1);
  // A 225-pixel frame in the 242-pixel client leaves (242 - 225) / 2 = 8 pixels on the left, so
  // the frame spans x 8 to 232 and y 8 to 136.
  infoFrame_->setGeometry((kClientWidth - 225) / 2, 8, 225, 129);

  iconLabel_ = new QLabel(infoFrame_);
  iconLabel_->setObjectName(QStringLiteral("iconLabel"));
  iconLabel_->setGeometry(8, 8, 48, 48);
  // Scaling makes a pixmap of any other size still fill the 48 by 48 box.
  iconLabel_->setScaledContents(true);
  iconLabel_->setPixmap(ApplicationPicture(48));

  productLabel_ = MakeLabel(infoFrame_, "productLabel", QStringLiteral("Tallowmere"), 64, 20, 153);
  productLabel_->setFont(PixelFont(16, true));
  productLabel_->setFixedHeight(24);

  // Captions right-aligned just left of their values, in a column as wide as the widest.
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  // A width of 0 is a placeholder; all three captions are resized below, once the widest one is
  // measured.
  versionCaption_ = MakeLabel(infoFrame_, "versionCaption", tr("Version:"), 8, 66, 0, right);
  versionCaption_->setFont(PixelFont(11, true));
  webCaption_ = MakeLabel(infoFrame_, "webCaption", tr("Web:"), 8, 86, 0, right);
  emailCaption_ = MakeLabel(infoFrame_, "emailCaption", tr("Email:"), 8, 106, 0, right);
  // Each caption is measured with its own font, so the bold version caption counts at its wider,
  // bold width.
  int captionWidth = 0;
  for (QLabel* caption : {versionCaption_, webCaption_, emailCaption_})
    captionWidth =
        std::max(captionWidth, caption->fontMetrics().horizontalAdvance(caption->text()));
  for (QLabel* caption : {versionCaption_, webCaption_, emailCaption_})
    caption->resize(captionWidth, 16);
  // Values start 4 pixels right of the caption column and stop 4 pixels short of the frame's right
  // edge. For example, a 40-pixel column gives valueLeft 52 and valueWidth 225 - 52 - 4 = 169.
  const int valueLeft = 8 + captionWidth + 4;
  const int valueWidth = infoFrame_->width() - valueLeft - 4;
  versionLabel_ = MakeLabel(infoFrame_, "versionLabel", QString(), valueLeft, 66, valueWidth);
  webLink_ = MakeLabel(infoFrame_, "webLink", QString::fromLatin1(kMakerWebAddress), valueLeft, 86,
                       valueWidth);
  emailLink_ = MakeLabel(infoFrame_, "emailLink", QString::fromLatin1(kMakerMailLink), valueLeft,
                         106, valueWidth);
  // The two link labels look like links, and this dialog filters their mouse events so that a
  // click can open them.
  for (QLabel* link : {webLink_, emailLink_}) {
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    link->setPalette(palette);
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
  }

  okButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), tr("OK"), this);
  okButton_->setObjectName(QStringLiteral("okButton"));
  // bottom() is the frame's last pixel row, so +1 gives 137. The button's y is then 137 + (178 -
  // 137 - 25) / 2 = 145.
  const int panelBottom = infoFrame_->geometry().bottom() + 1;
  okButton_->setGeometry((kClientWidth - 89) / 2,
                         panelBottom + (kClientHeight - panelBottom - 25) / 2, 89, 25);
  // As the default button, OK also answers Enter and closes the dialog through accept.
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

  onCreated();
}

void AboutBox::onCreated() { versionLabel_->setText(QString::fromLatin1(kVersionText)); }

// The label's whole text is taken as the address, so the web label opens its page and the mail
// label its mailto link.
void AboutBox::onLinkClicked(QLabel* sender) { QDesktopServices::openUrl(QUrl(sender->text())); }

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
  // Only mouse releases on the two link labels are handled here; everything else goes to the base
  // class.
  if ((watched == webLink_ || watched == emailLink_) &&
      event->type() == QEvent::MouseButtonRelease) {
    // A click is a left-button release over the label it was pressed on.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    auto* label = static_cast<QLabel*>(watched);
    // A release outside the label's rectangle, such as a press dragged off it, opens nothing.
    // Returning true consumes the handled click.
    if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
      onLinkClicked(label);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ShowAboutBox(QWidget* owner) {
  // The dialog has owner as its Qt parent but is deleted by the unique_ptr once exec returns.
  // Destroying a QObject removes it from its parent's children, so it is not deleted twice.
  const auto box = std::make_unique<AboutBox>(owner);
  box->exec();
}

}  // namespace tlm
