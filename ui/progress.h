// The rename progress dialog: runs the rename once per showing and shows how far it got.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "core/RenameRun.h"

class QLabel;
class QProgressBar;

namespace tlm {

class TfrmMain;

class TfrmProgress : public QDialog, public RenameProgress {
  Q_OBJECT

 public:
  explicit TfrmProgress(TfrmMain* owner);

  // The run: renames the plan built from the window's controls, then the end sequence.
  void FormActivate();
  bool Running() const { return running_; }

  void SetRange(std::int32_t max) override;
  void SetPosition(std::int32_t position) override;
  void SetPercentText(const std::string& text) override;
  void ShowCurrentFile(const std::string& name) override;
  void PumpEvents() override;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // False when the listing could not be read again at the end (the error box has shown why).
  bool Run();

  TfrmMain* owner_;
  bool runPending_ = false;
  bool running_ = false;
  QLabel* Label1 = nullptr;
  QLabel* lbPercent = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* StaticText1 = nullptr;
};

}  // namespace tlm
