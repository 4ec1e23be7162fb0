#pragma once
// The 32-pixel logo strip down the left of the toolbar context menu.
#include <QImage>
#include <QMenu>

// The strip's picture: a bitmap lower than the strip sits in the bottom-left
// corner with the gradient over the rows above it; otherwise the gradient
// fills the strip. The gradient runs from 0.8 x the button face (per
// channel, integer) at the top to white at the bottom. A null bitmap gives
// a null image (the strip stays unpainted).
QImage MakeMenuLogo(QSize strip, QColor buttonFace, const QImage& bitmap);

class CLogoMenu : public QMenu {
  Q_OBJECT
 public:
  static constexpr int kStripWidth = 32;
  explicit CLogoMenu(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
