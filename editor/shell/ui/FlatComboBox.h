#pragma once
// A combo box with a flat border that turns sunken under the mouse or with
// the focus, listing the installed font families each in its own face.
#include <QComboBox>
#include <QTimer>

class CFlatComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CFlatComboBox(QWidget* parent = nullptr);

  // The chosen face: set before FillFontNames, read after the user chose.
  QString faceName;
  // Lists the font families; selects the one equal to faceName.
  void FillFontNames();
  // Whether the border was last drawn sunken.
  bool Hot() const { return hot_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void DrawBorder(bool hot);
  void Hover();

  bool focus_ = false, hover_ = false, hot_ = false;
  QTimer timer_;
};
