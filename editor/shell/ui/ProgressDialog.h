#pragma once
// A small modeless window without caption for jobs that run while another
// window is in front: a painted percentage bar, a read-only text line the
// job writes, and a Cancel button that starts hidden. Cancel (or Esc) only
// sets the flag the job polls; the window stays open. Every position
// repaints the bar at once, so it moves while the job pumps no events.
#include <QDialog>

#include <cstdint>

class QLineEdit;
class QPushButton;
class CPaintedProgressCtrl;

class ProgressDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ProgressDialog(QWidget* parent = nullptr);

  // Shows and enables Cancel, or hides and disables it; clears the
  // cancelled flag. Returns whether Cancel was visible before.
  bool EnableCancel(bool enable);
  bool Cancelled() const { return cancelled != 0; }

  void SetTotal(uint64_t total);
  void SetPos(int64_t done);
  void AddPos(int64_t amount);

  QLineEdit* TextLine() const { return text; }
  CPaintedProgressCtrl* Bar() const { return bar; }
  QPushButton* CancelButton() const { return cancel; }

 public slots:
  // Cancel and Esc: the flag, not the end of the dialog.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Update();

  double total = 0;
  double done = 0;
  int cancelled = 0;
  QPushButton* cancel;
  QLineEdit* text;
  CPaintedProgressCtrl* bar;
  bool centred = false;
};
