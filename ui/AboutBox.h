// The About box: product name, version and the maker's web and mail links.
#pragma once

#include <QDialog>

#include "app/Version.h"

class QFrame;
class QLabel;
class QPushButton;

namespace tlm {

inline constexpr char kMakerWebAddress[] = "https://example.org/tlm";
inline constexpr char kMakerMailLink[] = "mailto:tlm@example.org";

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);

  void onCreated();
  // Opens the clicked link label's own text; the box stays open.
  void onLinkClicked(QLabel* sender);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QFrame* infoFrame_ = nullptr;
  QLabel* iconLabel_ = nullptr;
  QLabel* productLabel_ = nullptr;
  QLabel* versionCaption_ = nullptr;
  QLabel* versionLabel_ = nullptr;
  QLabel* webCaption_ = nullptr;
  QLabel* webLink_ = nullptr;
  QLabel* emailCaption_ = nullptr;
  QLabel* emailLink_ = nullptr;
  QPushButton* okButton_ = nullptr;
};

// Builds a new About box, shows it modally over owner and destroys it when it closes.
void ShowAboutBox(QWidget* owner);

}  // namespace tlm
