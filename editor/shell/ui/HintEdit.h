#pragma once
// A line edit showing a grey hint while it is empty. The automatic hint
// colour is the window colour plus 192 per channel, modulo 256, renewed when
// the palette changes.
#include <QLineEdit>
#include <string>

class CHintEdit : public QLineEdit {
  Q_OBJECT
  // The hint as shown, for checks of what fits.
  Q_PROPERTY(QString hintText READ HintQText)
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
  QString HintQText() const { return QString::fromStdString(hint_); }
  // Wide enough for the whole hint, so a layout never cuts it.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  // Where the hint is drawn: the line edit's own text area.
  QRect HintArea() const;
  int HintWidthNeeded() const;
  std::string hint_;
  QColor colour_;
  bool automatic_ = true;
  bool showing_ = true;
};
