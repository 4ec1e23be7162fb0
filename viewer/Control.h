#pragma once
// The show's control window: play/pause, previous, next, first, last and
// information buttons drawn with media symbols, the delay bar (1..60 s) and
// the sharpening bar (0..128); the caption shows the position.
#include <QDialog>
#include <QString>

class CShowDlg;
class QLineEdit;
class QPushButton;
class QScrollBar;
namespace plat {
class SettingsStore;
}

class CControl : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Slideshow Control";
  static constexpr const char* kPlaceKey = "Kvshow_Control";

  CControl(CShowDlg* show, plat::SettingsStore* settings);
  ~CControl() override;

  // Builds the glyph font and the controls' values; false when no installed
  // font has the symbols (the window then closes at once).
  bool Init();
  // The first installed family that has every symbol; empty for none.
  static QString GlyphFamily();

  void SetPosition(int index, int count);
  void ShowRunning(bool running);

  QPushButton* Button(int id) const;
  QScrollBar* DelayBar() const { return delayBar_; }
  QScrollBar* SharpenBar() const { return sharpenBar_; }
  QLineEdit* DelayEdit() const { return delayEdit_; }
  QLineEdit* SharpenEdit() const { return sharpenEdit_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  void accept() override {}

 private:
  void OnDelay(int value);
  void OnSharpen(int value);
  void ShowInfo();

  CShowDlg* show_;
  plat::SettingsStore* settings_;
  QPushButton* buttons_[6] = {};
  QScrollBar* delayBar_ = nullptr;
  QScrollBar* sharpenBar_ = nullptr;
  QLineEdit* delayEdit_ = nullptr;
  QLineEdit* sharpenEdit_ = nullptr;
};
