/*
 * Lets view input run on a preview control by laying a child widget over it that paints the
 * overlay. SetOverlay creates the layer when there is none, fits it to the control's present size
 * and hands it the overlay; with null it paints nothing.
 */
#include "editor/tools_tone/ui/WhiteBalancePreviewSurface.h"

#include <QPaintEvent>
#include <QPainter>

#include "editor/tools_tone/ui/PreviewWin.h"

class CWhiteBalancePreviewSurface::Layer : public QWidget {
 public:
  explicit Layer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(parent->rect());
    show();
  }
  IViewOverlay* overlay = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (!overlay) return;
    QPainter p(this);
    overlay->PaintOverlay(p, e->rect());
  }
};

// view_ is built with settings_, so settings_ must stay declared before it.
CWhiteBalancePreviewSurface::CWhiteBalancePreviewSurface(CPreviewWin& preview, const CServices& services)
    : preview_(preview), view_(services, settings_) {}

// The layer is the control's child; if the control went first, the QPointer is null and the delete
// does nothing.
CWhiteBalancePreviewSurface::~CWhiteBalancePreviewSurface() { delete layer_.data(); }

QWidget* CWhiteBalancePreviewSurface::Viewport() { return preview_.Control(); }

QImage CWhiteBalancePreviewSurface::RenderedPicture() { return preview_.Painted(); }

void CWhiteBalancePreviewSurface::SetOverlay(IViewOverlay* overlay) {
  QWidget* control = preview_.Control();
  if (!control) return;
  if (!layer_) layer_ = new Layer(control);
  layer_->setGeometry(control->rect());
  layer_->overlay = overlay;
  layer_->raise();
  layer_->update();
}
