#include "editor/tools_tone/ui/PreviewWin.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "editor/view/ui/StatusBarUpdate.h"
#include "imagelib/ui/SectionImage.h"
#include "platform/Edge3D.h"

class CPreviewWin::Hook : public QObject {
 public:
  explicit Hook(CPreviewWin& owner) : owner_(owner) {}

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != owner_.control_) return false;
    switch (e->type()) {
      case QEvent::Paint:
        owner_.Paint();
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        const plat::Point p{int(m->position().x()), int(m->position().y())};
        if (m->button() == Qt::LeftButton) {
          if (e->type() == QEvent::MouseButtonDblClick) {
            plat::Point q = p;
            owner_.OnClick(&q);
          }
          owner_.LeftDown(p);
        } else if (m->button() == Qt::RightButton && owner_.RightClick(p)) {
          owner_.control_->update();
        }
        return false;
      }
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) owner_.LeftUp();
        return false;
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        const plat::Point p{int(m->position().x()), int(m->position().y())};
        if (!painted_.isNull() && painted_.rect().contains(p.x, p.y)) {
          const QRgb c = painted_.pixel(p.x, p.y);
          UpdateStatusBar(STATUS_COLOR, plat::Rgb(qRed(c), qGreen(c), qBlue(c)));
        }
        if (owner_.MouseMove(p, m->modifiers() & Qt::ControlModifier)) owner_.Refresh();
        return false;
      }
      default:
        return false;
    }
  }

  CPreviewWin& owner_;
  QImage painted_;
};

CPreviewWin::CPreviewWin() : hook_(std::make_unique<Hook>(*this)) {}

CPreviewWin::~CPreviewWin() {
  refresh_.reset();
  if (control_) control_->removeEventFilter(hook_.get());
}

void CPreviewWin::SetPreviewServices(IClock* clock, int delayMs, IHistogramFeed* pane) {
  clock_ = clock;
  delay_ = delayMs;
  pane_ = pane;
  refresh_.reset();
}

int CPreviewWin::Attach(QWidget* control, CDib* document) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (control_ && control_ != control) control_->removeEventFilter(hook_.get());
  control_ = control;
  int ok = 0;
  if (control) {
    control->installEventFilter(hook_.get());
    control->setMouseTracking(true);
    control->setAttribute(Qt::WA_OpaquePaintEvent);
    ok = CPreviewModel::Attach(document, control->width(), control->height());
  }
  QApplication::restoreOverrideCursor();
  return ok;
}

void CPreviewWin::Invalidate() {
  if (control_) control_->update();
}

void CPreviewWin::Refresh() {
  if (!refresh_) refresh_ = std::make_unique<CPreviewRefresh>(clock_, delay_, [this] { Invalidate(); });
  refresh_->Refresh();
}

QImage CPreviewWin::Painted() const { return hook_->painted_; }

std::unique_ptr<CDib> CPreviewWin::Render(CDib& source) {
  auto copy = std::make_unique<CDib>();
  if (!copy->Copy(source)) return nullptr;
  return copy;
}

namespace {
QColor ToQColor(plat::ColorRef c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

void SunkenEdge(QPainter& p, const plat::Rect& r) {
  const plat::Colors3D c = plat::SystemColors3D();
  auto ring = [&](int inset, QColor topLeft, QColor bottomRight) {
    const int l = r.left + inset, t = r.top + inset, rr = r.right - 1 - inset, b = r.bottom - 1 - inset;
    if (rr < l || b < t) return;
    p.setPen(topLeft);
    p.drawLine(l, t, rr, t);
    p.drawLine(l, t, l, b);
    p.setPen(bottomRight);
    p.drawLine(l, b, rr, b);
    p.drawLine(rr, t, rr, b);
  };
  ring(0, ToQColor(c.shadow), ToQColor(c.highlight));
  ring(1, ToQColor(c.darkShadow), ToQColor(c.light));
}
}  // namespace

void CPreviewWin::Paint() {
  if (!control_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Picture pic;
  auto render = [this](CDib& s) { return Render(s); };
  if (Compose(render, pic) && FeedHistogram(render, pane_)) {
    QImage canvas(control_->size(), QImage::Format_RGB32);
    canvas.fill(control_->palette().color(QPalette::Window));
    QPainter p(&canvas);
    const QImage picture = SectionToImage(pic.image->m_hBitmap);
    p.drawImage(QPoint(pic.at.x, pic.at.y), picture, QRect(0, 0, pic.clip.right - pic.clip.left, pic.clip.bottom - pic.clip.top));
    SunkenEdge(p, pic.frame);
    p.end();
    hook_->painted_ = canvas;
  }
  // A failed paint leaves what was drawn before.
  if (!hook_->painted_.isNull()) {
    QPainter w(control_);
    w.drawImage(0, 0, hook_->painted_);
  }
  QApplication::restoreOverrideCursor();
}
