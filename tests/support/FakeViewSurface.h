#pragma once
// A plain widget standing in for the image view: it paints the document's
// image at the document's zoom and offsets (nearest neighbour on grey),
// then the overlay, and keeps the picture it painted. Header only: the
// programs that include it link the editor's libraries.
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWidget>

#include "editor/view/ChildView.h"
#include "editor/view/ui/ViewSurface.h"
#include "imagelib/ui/SectionImage.h"

namespace testenv {

class FakeViewSurface : public QWidget, public IViewSurface {
 public:
  FakeViewSurface(CChildView& doc, int width, int height) : doc_(doc) {
    resize(width, height);
    doc_.SetClientSize(width, height);
    setWindowTitle(QStringLiteral("Kalvero - test.jpg"));
  }
  QWidget* Viewport() override { return this; }
  CChildView& Document() override { return doc_; }
  QImage RenderedPicture() override {
    if (noPicture) return {};
    if (picture_.isNull()) Render();
    return picture_;
  }
  void SetOverlay(IViewOverlay* overlay) override {
    if (overlay) ++overlaysSet;
    overlay_ = overlay;
    update();
  }
  // The view as it is shown now, overlay included.
  QImage Shown() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }

  bool noPicture = false;
  int overlaysSet = 0;
  int contextMenus = 0;
  int rightReleases = 0;

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (picture_.size() != size()) Render();
    QPainter p(this);
    p.drawImage(e->rect().topLeft(), picture_, e->rect());
    if (overlay_) overlay_->PaintOverlay(p, e->rect());
  }
  void contextMenuEvent(QContextMenuEvent*) override { ++contextMenus; }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::RightButton) ++rightReleases;
  }

 private:
  void Render() {
    picture_ = QImage(size(), QImage::Format_RGB32);
    picture_.fill(QColor(128, 128, 128));
    const QImage image = SectionToImage(doc_.m_Dib);
    if (image.isNull()) return;
    const ViewGeometry& g = doc_.m_Geom;
    plat::Rect r{0, 0, g.ImageWidth(), g.ImageHeight()};
    g.ImageToScreen(r);
    QPainter p(&picture_);
    p.drawImage(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), image);
  }

  CChildView& doc_;
  IViewOverlay* overlay_ = nullptr;
  QImage picture_;
};

}  // namespace testenv
