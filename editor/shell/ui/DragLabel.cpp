/*
 * Runs a drag inside a nested event loop and composes the half-transparent label in memory. Drag
 * shows the label once, then an application-wide event filter turns mouse moves into MoveTo,
 * scroll keys into Refresh, and a button or Esc into the end of the loop. MoveTo and Refresh both
 * finish in Show, which mixes the label with the kept background, adds the insertion line and
 * paints the window. That background has to match the rectangle last shown, because the next move
 * uses it to remove the label from the new screen grab.
 */
#include "editor/shell/ui/DragLabel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include "editor/shell/ui/WidgetAtPoint.h"

namespace {

// Paints over the outermost two pixels of the image. The bottom and right lines are drawn last, so
// the corners they share with the top and left lines take the second colour.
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

// The screen under r; parts off every screen stay black. Null when no
// screen can be read.
QImage GrabScreen(const QRect& r) {
  // Each screen contributes its own part. With r starting at x 1900, 100 wide, and a second screen
  // starting at x 1920, that screen is read from its own x 0 for 80 pixels and drawn at x 20 of
  // the result.
  QImage out(r.size(), QImage::Format_RGB32);
  out.fill(Qt::black);
  bool any = false;
  QPainter p(&out);
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry(), part = g.intersected(r);
    if (part.isEmpty()) continue;
    const QPixmap shot = screen->grabWindow(0, part.x() - g.x(), part.y() - g.y(), part.width(), part.height());
    if (shot.isNull()) continue;
    p.drawPixmap(part.topLeft() - r.topLeft(), shot);
    any = true;
  }
  // The painter has to let go of the image before it is returned.
  p.end();
  return any ? out : QImage();
}

// Half the background, half the label, byte by byte.
QImage Mix(const QImage& background, const QImage& label) {
  // Both images are read as 32-bit pixels, so the background must already be in such a format;
  // MoveTo converts it. Values of 255 and 100 give 177, as the shift rounds down.
  QImage out = label.convertToFormat(QImage::Format_RGB32);
  // Rows of different sizes can't be paired, so the label then stays unmixed.
  if (background.size() != label.size()) return out;
  for (int y = 0; y < out.height(); ++y) {
    auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(background.constScanLine(y));
    for (int x = 0; x < out.width(); ++x)
      d[x] = qRgb((qRed(b[x]) + qRed(d[x])) >> 1, (qGreen(b[x]) + qGreen(d[x])) >> 1,
                  (qBlue(b[x]) + qBlue(d[x])) >> 1);
  }
  return out;
}

// The label's window: the picture composed for it.
class LabelWindow : public QWidget {
 public:
  // The window neither takes input nor activates, so the focus stays with the drag's source.
  explicit LabelWindow(QSize size)
      : QWidget(nullptr, Qt::FramelessWindowHint | Qt::ToolTip | Qt::WindowTransparentForInput) {
    setObjectName(QString::fromLatin1(CDragLabel::kWindowName));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A label never created has an empty size; the window still gets one pixel.
    resize(size.expandedTo(QSize(1, 1)));
  }
  QImage picture;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, picture);
  }
};

}  // namespace

// The state and event handling of a single drag. It refers to the label and its window without
// owning them, so both must outlive it, as they do in Drag.
class CDragLabel::Loop : public QObject {
 public:
  Loop(CDragLabel& owner, bool right, LabelWindow& window) : owner_(owner), right_(right), window_(window) {}

  QEventLoop loop;
  bool dropped = false;
  QPoint dropPoint;

  // The label centred on p, over the screen under it: the part it
  // covered already comes from the background kept then.
  void MoveTo(const QPoint& p) {
    const QRect n(p - QPoint(window_.width() / 2, window_.height() / 2), window_.size());
    // The grab spans the old and the new place. A 100 x 20 label moved from x 150 to x 160 gives a
    // union 110 wide starting at 150; the old background goes back at x 0 and the new one is cut
    // out from x 10.
    const QRect u = placed_ ? shown_.united(n) : n;
    QImage under = owner_.grabScreen ? owner_.grabScreen(u) : GrabScreen(u);
    if (!under.isNull() && under.size() == u.size()) {
      under = under.convertToFormat(QImage::Format_RGB32);
      // The grabbed pixels still contain the label at its old place. Without this step it would be
      // mixed into its own background and leave a trail.
      if (placed_ && !background_.isNull()) {
        QPainter restore(&under);
        restore.drawImage(shown_.topLeft() - u.topLeft(), background_);
      }
      background_ = under.copy(n.translated(-u.topLeft()));
    } else {
      background_ = QImage();
    }
    // Set before Show, which tests this point against the drop target.
    point_ = p;
    Show(n);
  }

  // The scroll window repainted under the label: its new pixels into the
  // background.
  void Refresh(QWidget* w) {
    if (background_.isNull() || !placed_) return;
    const QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
    const QRect part = area.intersected(shown_);
    if (part.isEmpty()) return;
    QPainter p(&background_);
    // The widget is rendered directly instead of being read from the screen, where the label lies
    // on top of it.
    p.drawPixmap(part.topLeft() - shown_.topLeft(), w->grab(part.translated(-area.topLeft())));
    p.end();
    Show(shown_);
  }

 private:
  // Label and background mixed half and half (the plain label without a
  // background), the insertion line over it.
  void Show(const QRect& n) {
    const QImage& label = owner_.label_;
    QImage picture = label.isNull() ? QImage() : background_.isNull() ? label.convertToFormat(QImage::Format_RGB32)
                                                                      : Mix(background_, label);
    if (picture.isNull()) {
      picture = QImage(window_.size(), QImage::Format_RGB32);
      picture.fill(Qt::white);
    }
    // Worked out anew each time, so a line from an earlier position doesn't linger. The callback
    // receives the point in the target's coordinates and replaces it with a screen point, from
    // which the label's left edge is subtracted: 170 with the label at 150 gives 20.
    owner_.lineX_ = -1;
    if (owner_.callback && owner_.dropTarget && WidgetAtScreenPoint(point_, &window_) == owner_.dropTarget) {
      QPoint local = owner_.dropTarget->mapFromGlobal(point_);
      owner_.callback(local);
      if (local.x() >= 0 && local.x() - n.left() > -6 && local.x() - n.left() < n.width())
        owner_.lineX_ = local.x() - n.left();
    }
    if (owner_.lineX_ != -1) {
      const QRgb red = qRgb(255, 0, 0), yellow = qRgb(255, 255, 0);
      const QRgb columns[6] = {red, red, yellow, yellow, red, red};
      for (int i = 0; i < 6; ++i) {
        const int x = owner_.lineX_ + i;
        // The line is six pixels wide and may overhang the label; at 97 in a label 100 wide only
        // its first three columns are drawn.
        if (x < 0 || x >= picture.width()) continue;
        for (int y = 0; y < picture.height(); ++y) picture.setPixel(x, y, columns[i]);
      }
    }
    window_.picture = picture;
    // Moved before it is first shown, so it doesn't flash up elsewhere, and repainted at once
    // instead of at the loop's next turn.
    window_.move(n.topLeft());
    if (!window_.isVisible()) window_.show();
    window_.repaint();
    shown_ = n;
    placed_ = true;
  }

 protected:
  // Installed on the application, so it sees events meant for any object. Returning true withholds
  // the event from its receiver, which keeps the keyboard and mouse to the drag.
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
        // Only releasing the button that began the drag drops; another button's release is
        // swallowed without effect.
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
        // The scrolling must come before Refresh, which takes the viewport's new content into the
        // background.
        owner_.scrollWindow->verticalScrollBar()->triggerAction(s.action);
        owner_.scrollWindow->viewport()->repaint();
        Refresh(owner_.scrollWindow->viewport());
      }
  }

  CDragLabel& owner_;
  bool right_;
  LabelWindow& window_;
  QRect shown_;        // where the label is, screen coordinates
  QImage background_;  // the screen under it before it came there
  QPoint point_;
  bool placed_ = false;
};

CDragLabel::CDragLabel() = default;
CDragLabel::~CDragLabel() = default;

// An empty size leaves an earlier label untouched, and a null text gives a blank one.
bool CDragLabel::CreateText(const char* text, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  label_ = QImage(width, height, QImage::Format_RGB32);
  label_.fill(Qt::white);
  EtchedEdge(label_);
  QFont font(QStringLiteral("Arial"));
  // Rounded down: height 20 gives 15. Height 1 gives 0, which is kept here while the font itself
  // uses 1.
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

// Painting the edge detaches the copy, so the caller's image stays unchanged.
bool CDragLabel::CreateFromImage(const QImage& image) {
  if (image.isNull()) return false;
  label_ = image.convertToFormat(QImage::Format_RGB32);
  EtchedEdge(label_);
  return true;
}

// Blocks until the drop or the cancel while other events go on being handled. The source must live
// until then, since its mouse grab is released afterwards. A cancelled drag leaves point as it
// was.
QWidget* CDragLabel::Drag(QWidget* source, QPoint& point) {
  if (!source) return nullptr;
  // Read once at the start, as it decides which button drops and which cancels; with both held,
  // the right one counts as the dragging button.
  const bool right = QGuiApplication::mouseButtons() & Qt::RightButton;
  source->setFocus();
  source->grabMouse();
  LabelWindow window(label_.size());
  Loop loop(*this, right, window);
  loop.MoveTo(point);
  qApp->installEventFilter(&loop);
  loop.loop.exec();
  qApp->removeEventFilter(&loop);
  window.hide();
  source->releaseMouse();
  if (!loop.dropped) return nullptr;
  // This is where the button was released, whereas LastLineX still belongs to the last position
  // shown.
  point = loop.dropPoint;
  return WidgetAtScreenPoint(point, &window);
}
