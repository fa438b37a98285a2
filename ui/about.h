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

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAbout(QWidget* parent = nullptr);

  void FormCreate();
  // Opens the clicked link label's own text; the box stays open.
  void Label5Click(QLabel* sender);

  QFrame* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label6 = nullptr;
  QPushButton* BitBtn1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Builds a new About box, shows it modally over owner and destroys it when it closes.
void ShowAboutBox(QWidget* owner);

}  // namespace tlm
