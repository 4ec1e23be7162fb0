#pragma once
// A line edit showing a grey hint while it is empty. The automatic hint
// colour is the window colour plus 192 per channel, modulo 256, renewed when
// the palette changes.
#include <QLineEdit>
#include <string>

class CHintEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CHintEdit(QWidget* parent = nullptr);

  // At most 128 bytes of the text, never a UTF-8 sequence split; null: none.
  void SetHintText(const char* text);
  // A fixed colour; the automatic colour is switched off.
  void SetHintColor(const QColor& colour);
  void ShowHint(bool on);

  const std::string& HintText() const { return hint_; }
  QColor HintColor() const { return colour_; }
  bool Showing() const { return showing_; }
  static QColor AutomaticColor(const QColor& window);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  std::string hint_;
  QColor colour_;
  bool automatic_ = true;
  bool showing_ = true;
};
