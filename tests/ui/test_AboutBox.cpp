// The About box and the Docs command: contents, link clicks, Enter, a new box each time.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ManualPath.h"
#include "support/TempDir.h"
#include "ui/AboutBox.h"
#include "ui/Docs.h"

namespace tlm {
namespace {

// Collects the addresses handed to the desktop for the schemes it is registered for.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // Registers this object for each scheme with the slot named "Open". That slot must stay a public
  // slot of exactly that name, or the desktop services cannot call it.
  explicit UrlCatcher(const std::vector<QString>& schemes) : schemes_(schemes) {
    for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  // Unsetting the handlers lets later link clicks in other tests go to the desktop again, not to a
  // destroyed object.
  ~UrlCatcher() override {
    for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
  }
  // Every address handed over, in the order the clicks produced them.
  std::vector<QUrl> Opened;

 public slots:
  void Open(const QUrl& url) { Opened.push_back(url); }

 private:
  std::vector<QString> schemes_;
};

// A control of the box, found by its name.
template <typename T>
T* Part(const QWidget& box, const char* name) {
  // EXPECT rather than ASSERT, so a missing control is reported and the caller still gets a null
  // pointer back.
  T* part = box.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(part, nullptr) << name;
  return part;
}

// Runs ShowAboutBox over owner; `inside` runs once the box is modal. The box is closed after
// two seconds if `inside` leaves it open, so a fault cannot hang the test.
bool ShowAboutBoxWith(QWidget& owner, const std::function<void(AboutBox&)>& inside) {
  // Stays false unless the queued call ran, that is, unless an AboutBox became the active modal
  // widget.
  bool reached = false;
  // A zero-delay single shot runs from the event loop that ShowAboutBox enters, so it finds the
  // box already modal.
  QTimer::singleShot(0, &owner, [&] {
    auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
    // This ASSERT leaves only the lambda, so `inside` is skipped and `reached` stays false when no
    // AboutBox is active.
    ASSERT_NE(box, nullptr);
    reached = true;
    inside(*box);
  });
  // The guard lives on this function's stack. It stops when ShowAboutBox returns, so it only fires
  // on a box that stayed open for 2000 ms.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    ADD_FAILURE() << "the About box did not close";
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
  });
  guard.start(2000);
  // Returns only after the box has closed, whether `inside` closed it or the guard rejected it.
  ShowAboutBox(&owner);
  return reached;
}

// A fixed size is checked through the minimum and maximum sizes being equal.
TEST(AboutBox, Contents) {
  AboutBox box;
  EXPECT_EQ(box.objectName(), "frmAbout");
  EXPECT_EQ(box.windowTitle(), "About Box");
  EXPECT_EQ(box.size(), QSize(242, 178));
  EXPECT_EQ(box.minimumSize(), box.maximumSize());
  EXPECT_EQ(Part<QLabel>(box, "productLabel")->text(), "Tallowmere");
  EXPECT_EQ(Part<QLabel>(box, "versionCaption")->text(), "Version:");
  EXPECT_EQ(Part<QLabel>(box, "versionLabel")->text(), "1.01");
  EXPECT_EQ(Part<QLabel>(box, "webCaption")->text(), "Web:");
  EXPECT_EQ(Part<QLabel>(box, "emailCaption")->text(), "Email:");
  EXPECT_TRUE(Part<QLabel>(box, "webLink")->text().startsWith("https://"));
  EXPECT_TRUE(Part<QLabel>(box, "emailLink")->text().startsWith("mailto:"));
  EXPECT_TRUE(Part<QPushButton>(box, "okButton")->isDefault());
  EXPECT_EQ(Part<QPushButton>(box, "okButton")->text(), "OK");
  // Every label fits inside the panel, and the panel and button inside the box.
  for (QLabel* label : Part<QFrame>(box, "infoFrame")->findChildren<QLabel*>()) {
    SCOPED_TRACE(label->objectName().toStdString());
    EXPECT_TRUE(Part<QFrame>(box, "infoFrame")->contentsRect().contains(label->geometry()));
    // The icon label is checked for position only. Every other label must fit its text within its
    // own width.
    if (label != Part<QLabel>(box, "iconLabel")) {
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    }
  }
  EXPECT_TRUE(box.rect().contains(Part<QFrame>(box, "infoFrame")->geometry()));
  EXPECT_TRUE(box.rect().contains(Part<QPushButton>(box, "okButton")->geometry()));
}

TEST(AboutBox, LinkClickOpensItsOwnTextAndKeepsTheBoxOpen) {
  QWidget owner;
  owner.show();
  // Catching these schemes keeps the clicks from starting a browser or mail program during the
  // test.
  UrlCatcher catcher({"https", "http", "mailto"});
  int labelsClicked = 0;
  EXPECT_TRUE(ShowAboutBoxWith(owner, [&](AboutBox& box) {
    for (QLabel* link : {Part<QLabel>(box, "webLink"), Part<QLabel>(box, "emailLink")}) {
      SCOPED_TRACE(link->objectName().toStdString());
      EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
      // The count before the click proves that exactly one address came from this click.
      const std::size_t before = catcher.Opened.size();
      QTest::mouseClick(link, Qt::LeftButton);
      ASSERT_EQ(catcher.Opened.size(), before + 1);
      EXPECT_EQ(catcher.Opened.back().toString(), link->text());
      EXPECT_TRUE(box.isVisible());
      ++labelsClicked;
    }
    // Accepting the box ends ShowAboutBox, so the helper returns true.
    box.accept();
  }));
  EXPECT_EQ(labelsClicked, 2);
}

TEST(AboutBox, EnterClosesANewBoxEachTime) {
  QWidget owner;
  owner.show();
  // QPointer becomes null when the box it watches is deleted. This shows that each showing's box
  // is destroyed once closed and that the next showing makes a new one.
  std::vector<QPointer<AboutBox>> boxes;
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    QString version;
    int result = -1;
    EXPECT_TRUE(ShowAboutBoxWith(owner, [&](AboutBox& box) {
      boxes.emplace_back(&box);
      version = Part<QLabel>(box, "versionLabel")->text();
      QObject::connect(&box, &QDialog::finished, [&](int r) { result = r; });
      // Return triggers the default OK button, so `finished` reports Accepted.
      QTest::keyClick(&box, Qt::Key_Return);
    }));
    EXPECT_EQ(version, "1.01");
    EXPECT_EQ(result, QDialog::Accepted);
    // Destroyed once closed.
    ASSERT_EQ(boxes.size(), static_cast<std::size_t>(showing + 1));
    EXPECT_TRUE(boxes.back().isNull());
    EXPECT_TRUE(owner.findChildren<AboutBox*>().isEmpty());
  }
}

TEST(Docs, ManualAddressKeepsBlanksAndHashInOneFileName) {
  test::TempDir dir;
  // Blanks, a hash and a percent sign must stay one file name. A URL that read "#c" as a fragment
  // would end the path early. The trailing slash lets folder + "doc.htm" form the expected path.
  const std::string folder = dir / "a b#c 100%/";
  std::filesystem::create_directories(folder);
  const QUrl url = ManualUrl(folder);
  EXPECT_TRUE(url.isLocalFile());
  EXPECT_EQ(url.toLocalFile().toStdString(), folder + "doc.htm");
}

TEST(Docs, TheManualIsBesideTheProgramWhateverTheCurrentDirectory) {
  test::TempDir dir;
  // A decoy "doc.htm" in the current directory, which ManualUrl must not pick.
  dir.Write("doc.htm", "not the manual");
  const std::string saved = std::filesystem::current_path().string();
  // The current directory is restored before any checks, so a failed expectation cannot leave
  // other tests in the temporary folder.
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  const QUrl url = ManualUrl(ProgramFolder());
  ASSERT_EQ(::chdir(saved.c_str()), 0);
  EXPECT_EQ(url.toLocalFile().toStdString(), ProgramFolder() + "doc.htm");
}

}  // namespace
}  // namespace tlm

#include "test_AboutBox.moc"
