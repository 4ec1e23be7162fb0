#pragma once
// The base of the modeless view tools (touch-up, marker, measuring, the
// mask editor): a tool ends as one thing however it is closed (Esc, its
// Close button, the close box, its command again): Shutdown runs once and
// the window goes. A close while the tool waits for input on the view ends
// that input, and the window is deleted only once the input has returned.
#include <QDialog>

class CToolDialog : public QDialog {
 protected:
  explicit CToolDialog(QWidget* parent) : QDialog(parent) { setAttribute(Qt::WA_DeleteOnClose); }

  // Writes the tool's settings and tells the opener; runs once.
  virtual void Shutdown() = 0;
  // False keeps the tool open (its question was cancelled).
  virtual bool QueryClose() { return true; }
  void closeEvent(QCloseEvent* event) override;
  // Esc closes the tool (not just hides it).
  void reject() override { close(); }


 public:
  // Held while the tool runs an input on the view.
  class Busy {
   public:
    explicit Busy(CToolDialog& d) : d_(d) { ++d_.busy_; }
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    CToolDialog& d_;
  };

 private:
  int busy_ = 0;
  bool deleteWhenIdle_ = false;
};
