#pragma once
// A widget that shows a backing image of its own size: the window that
// drawing contexts can write to (blits and fills land in the backing image and
// the widget repaints). The backing image keeps its content when the widget
// grows and starts white.
#include <QImage>
#include <QWidget>

namespace plat {

class BitmapWindow : public QWidget {
 public:
  explicit BitmapWindow(QWidget* parent = nullptr);

  // Format_RGB32, exactly the widget's size.
  QImage& Backing();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage backing_;
};

}  // namespace plat
