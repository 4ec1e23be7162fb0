#pragma once
// Drag feedback: a label (a text or a copy of a picture) that follows the
// mouse in a frameless window of its own while the user drags, drawn half
// transparent by itself: the window shows the label mixed half and half
// with the screen under it (no compositor needed). The scroll keys scroll
// the scroll window; over the drop target the callback may place a vertical
// insertion line. Other windows keep painting during the drag.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QPointer>
#include <functional>

class QAbstractScrollArea;
class QWidget;

class CDragLabel {
 public:
  CDragLabel();
  ~CDragLabel();

  // A white width x height label with an etched edge and the text centred
  // in "Arial" of height * 3 / 4 pixels; false for an empty size.
  bool CreateText(const char* text, int width, int height);
  // A copy of the picture with the same edge; false for a null picture.
  bool CreateFromImage(const QImage& image);
  const QImage& Label() const { return label_; }
  int FontPixelSize() const { return fontPixels_; }

  // Called while the mouse is over dropTarget with the point in its
  // coordinates; leaves a screen point whose x >= 0 places the line there.
  QPointer<QWidget> dropTarget;
  std::function<void(QPoint& point)> callback;
  QPointer<QAbstractScrollArea> scrollWindow;
  // The screen's pixels in a rectangle of screen coordinates, a null image
  // when they can't be read (the label is then drawn without them). The
  // default reads the screen.
  std::function<QImage(const QRect& screen)> grabScreen;
  // The label window's object name, for finding it during a drag.
  static constexpr const char* kWindowName = "kalveroDragLabel";

  // Runs the drag from point (screen coordinates). Returns the widget under
  // the drop point (WidgetAtScreenPoint: the topmost shown window there) and
  // writes the point back; null when cancelled (Esc, or the other mouse
  // button).
  QWidget* Drag(QWidget* source, QPoint& point);

  // The label window's insertion line of the last move, in label
  // coordinates; -1 when none was drawn.
  int LastLineX() const { return lineX_; }

 private:
  class Loop;
  QImage label_;
  int fontPixels_ = 0;
  int lineX_ = -1;
};
