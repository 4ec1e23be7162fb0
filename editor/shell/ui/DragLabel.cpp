#include "editor/shell/ui/DragLabel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

namespace {

void EtchedEdge(QImage& img) {
  QPainter p(&img);
  const QRect r = img.rect();
  const QColor shadow(128, 128, 128), light(255, 255, 255);
  auto frame = [&p](const QRect& f, const QColor& tl, const QColor& br) {
    p.setPen(tl);
    p.drawLine(f.topLeft(), f.topRight());
    p.drawLine(f.topLeft(), f.bottomLeft());
    p.setPen(br);
    p.drawLine(f.topRight(), f.bottomRight());
    p.drawLine(f.bottomLeft(), f.bottomRight());
  };
  frame(r, shadow, light);                          // outer sunken
  frame(r.adjusted(1, 1, -1, -1), light, shadow);  // inner raised
}

// The label's window: the label and the insertion line, half transparent.
class LabelWindow : public QWidget {
 public:
  explicit LabelWindow(const QImage& label)
      : QWidget(nullptr, Qt::FramelessWindowHint | Qt::ToolTip | Qt::WindowTransparentForInput), label_(label) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowOpacity(0.5);
    resize(label.size().expandedTo(QSize(1, 1)));
  }
  int lineX = -1;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, label_);
    if (lineX < 0) return;
    const QColor cols[6] = {Qt::red, Qt::red, Qt::yellow, Qt::yellow, Qt::red, Qt::red};
    for (int i = 0; i < 6; ++i)
      if (lineX + i >= 0 && lineX + i < width()) {
        p.setPen(cols[i]);
        p.drawLine(lineX + i, 0, lineX + i, height() - 1);
      }
  }

 private:
  QImage label_;
};

// The widget under a screen point, passing over the label's own window.
QWidget* WidgetUnder(const QPoint& p, const QWidget* label) {
  const QWidgetList tops = QApplication::topLevelWidgets();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    QWidget* w = *it;
    if (w == label || !w->isVisible() || !w->geometry().contains(p)) continue;
    QWidget* child = w->childAt(w->mapFromGlobal(p));
    return child ? child : w;
  }
  return nullptr;
}

}  // namespace

class CDragLabel::Loop : public QObject {
 public:
  Loop(CDragLabel& owner, bool right, LabelWindow& window) : owner_(owner), right_(right), window_(window) {}

  QEventLoop loop;
  bool dropped = false;
  QPoint dropPoint;

  void MoveTo(const QPoint& p) {
    const QPoint topLeft = p - QPoint(window_.width() / 2, window_.height() / 2);
    window_.move(topLeft);
    window_.lineX = -1;
    QWidget* under = WidgetUnder(p, &window_);
    if (owner_.callback && owner_.dropTarget && under == owner_.dropTarget) {
      QPoint local = owner_.dropTarget->mapFromGlobal(p);
      owner_.callback(local);
      if (local.x() >= 0) {
        const int x = local.x() - topLeft.x();
        if (x >= -5 && x < window_.width()) window_.lineX = x;
      }
    }
    owner_.lineX_ = window_.lineX;
    window_.update();
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
        Key(static_cast<QKeyEvent*>(e)->key());
        return true;
      case QEvent::MouseMove:
        MoveTo(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        // The other button cancels.
        if ((m->button() == Qt::LeftButton && right_) || (m->button() == Qt::RightButton && !right_)) loop.exit(0);
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        if ((m->button() == Qt::LeftButton && !right_) || (m->button() == Qt::RightButton && right_)) {
          dropped = true;
          dropPoint = m->globalPosition().toPoint();
          loop.exit(0);
        }
        return true;
      }
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::ShortcutOverride:
      case QEvent::ContextMenu:
        return true;
      default:
        return false;  // painting and everything else goes on
    }
  }

 private:
  void Key(int key) {
    static const struct {
      int key;
      QAbstractSlider::SliderAction action;
    } kScroll[] = {{Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},
                   {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
                   {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},
                   {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
                   {Qt::Key_Home, QAbstractSlider::SliderToMinimum},
                   {Qt::Key_End, QAbstractSlider::SliderToMaximum}};
    if (key == Qt::Key_Escape) {
      loop.exit(0);
      return;
    }
    for (const auto& s : kScroll)
      if (s.key == key && owner_.scrollWindow) {
        owner_.scrollWindow->verticalScrollBar()->triggerAction(s.action);
        owner_.scrollWindow->viewport()->repaint();
      }
  }

  CDragLabel& owner_;
  bool right_;
  LabelWindow& window_;
};

CDragLabel::CDragLabel() = default;
CDragLabel::~CDragLabel() = default;

bool CDragLabel::CreateText(const char* text, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  label_ = QImage(width, height, QImage::Format_RGB32);
  label_.fill(Qt::white);
  EtchedEdge(label_);
  QFont font(QStringLiteral("Arial"));
  fontPixels_ = height * 3 / 4;
  font.setPixelSize(std::max(1, fontPixels_));
  font.setWeight(QFont::Normal);
  QPainter p(&label_);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(label_.rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextSingleLine,
             QString::fromUtf8(text ? text : ""));
  return true;
}

bool CDragLabel::CreateFromImage(const QImage& image) {
  if (image.isNull()) return false;
  label_ = image.convertToFormat(QImage::Format_RGB32);
  EtchedEdge(label_);
  return true;
}

QWidget* CDragLabel::Drag(QWidget* source, QPoint& point) {
  if (!source) return nullptr;
  const bool right = QGuiApplication::mouseButtons() & Qt::RightButton;
  source->setFocus();
  source->grabMouse();
  LabelWindow window(label_);
  Loop loop(*this, right, window);
  window.show();
  loop.MoveTo(point);
  qApp->installEventFilter(&loop);
  loop.loop.exec();
  qApp->removeEventFilter(&loop);
  window.hide();
  source->releaseMouse();
  if (!loop.dropped) return nullptr;
  point = loop.dropPoint;
  return WidgetUnder(point, &window);
}
