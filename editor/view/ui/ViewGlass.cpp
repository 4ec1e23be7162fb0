/*
 * Shows a small window at the cursor while a mouse button is held: the whole image scaled down, or
 * a magnified patch that follows the cursor. Down decides which, fills image_ and sets up view_ on
 * it; Move renews the patch or just the caption; Up may scroll the document and then closes. A
 * null view_ makes Move do nothing.
 */
#include "editor/view/ui/ViewGlass.h"

#include <QAbstractScrollArea>
#include <QWidget>
#include <algorithm>

#include "editor/view/ui/ChildViewWidget.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/Paint24.h"

CViewGlass::CViewGlass(CChildViewWidget& widget) : widget_(widget) {}

CViewGlass::~CViewGlass() { Close(); }

void CViewGlass::Down(const ViewEvent& e) {
  // A second press without a release in between first drops the old window.
  Close();
  CChildView& doc = widget_.Document();
  if (!doc.HasImage()) return;
  overview_ = doc.m_Zoom >= 1 && !doc.m_Geom.m_bFits;
  plat::Rect rect;
  plat::Point caption = e.screen;
  if (overview_) {
    CDib24Work work;
    image_ = work.Scale(doc.m_Image, kOverviewSize, kOverviewSize, 1);
    if (!image_ || !image_->Adr()) return Close();
    const int w = image_->Width(), h = image_->Lines();
    // Adding the full width to the left edge keeps odd sizes exact: a width of 213 runs from x -
    // 106 to x + 107.
    rect = {e.screen.x - w / 2, e.screen.y - h / 2, e.screen.x - w / 2 + w, e.screen.y - h / 2 + h};
  } else {
    image_ = std::make_unique<CDib>();
    if (!image_->Create(kMagnifierSize, kMagnifierSize, 24)) return Close();
    caption = e.pos;
    doc.ScreenToImage(caption);
    FillMagnifier(caption);
    const int half = kMagnifierSize / 2;
    rect = {e.screen.x - half, e.screen.y - half, e.screen.x + half, e.screen.y + half};
  }
  view_ = std::make_unique<CPicView>();
  if (!view_->Init(*image_, &rect, "")) return Close();  // not shown, silently
  auto* window = static_cast<QAbstractScrollArea*>(view_->Window());
  // The picture fills the window: nothing to scroll, no bars, no border.
  window->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  window->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  window->setFrameShape(QFrame::NoFrame);
  // No system menu and no focus: a caption and the picture only.
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  // Changing the flags hides a widget in Qt, so this comes before show().
  window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus);
  window->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  window->show();
  SetCaption(caption);
  // With the grab, moves and the release still reach the viewport while the cursor is over the new
  // window.
  widget_.viewport()->grabMouse();
}

void CViewGlass::Move(const ViewEvent& e) {
  if (!view_) return;
  if (overview_) {
    plat::Point p{0, 0};
    if (!OverviewPoint(e.screen, p)) p = {0, 0};
    SetCaption(p);
    return;
  }
  plat::Point p = e.pos;
  widget_.Document().ScreenToImage(p);
  FillMagnifier(p);
  view_->Refresh();
  SetCaption(p);
}

void CViewGlass::Up(const ViewEvent& e) {
  if (QWidget::mouseGrabber() == widget_.viewport()) widget_.viewport()->releaseMouse();
  CChildView& doc = widget_.Document();
  plat::Point p;
  // OverviewPoint needs view_ and image_, so it is asked before Close.
  if (view_ && overview_ && doc.m_Zoom >= 1 && !doc.m_Geom.m_bFits && OverviewPoint(e.screen, p)) {
    // The point comes to the middle of the visible image.
    const plat::Rect shown = doc.ImageRectOnScreen();
    // At zoom 2, image x 500 becomes 1000; with 600 pixels visible the scroll position is 700.
    // Near the left or top edge a negative result becomes 0.
    const int x = int(p.x * doc.m_Zoom), y = int(p.y * doc.m_Zoom);
    doc.SetScrollPos({std::max(0, x - (shown.right - shown.left) / 2), std::max(0, y - (shown.bottom - shown.top) / 2)});
    widget_.Relayout();
    widget_.viewport()->update();
  }
  Close();
}

bool CViewGlass::OverviewPoint(plat::Point screen, plat::Point& image) const {
  QWidget* area = view_ ? view_->PictureArea() : nullptr;
  if (!area || !image_) return false;
  const QPoint q = area->mapFromGlobal(QPoint(screen.x, screen.y));
  const int w = image_->Width(), h = image_->Lines();
  if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) return false;
  const CDib& doc = widget_.Document().m_Image;
  // For a 3200 pixel wide image shown 320 wide, q.x() 50 gives image x 500.
  image = {q.x() * doc.Width() / w, q.y() * doc.Lines() / h};
  return true;
}

void CViewGlass::FillMagnifier(plat::Point centre) {
  CPaint24 src, dst;
  if (!src.Init(widget_.Document().m_Image) || !dst.Init(*image_)) return;
  const int area = kMagnifierSize / 2, w = widget_.Document().m_Image.Width(),
            h = widget_.Document().m_Image.Lines();
  // A centre x of 100 gives left 40: columns 40 to 159 are shown, and pixel 100 lands at x 120 and
  // 121.
  const int left = centre.x - area / 2, top = centre.y - area / 2;
  // Each image pixel becomes 2 x 2; outside the image black.
  for (int y = 0; y < kMagnifierSize; ++y) {
    const int sy = top + y / 2;
    for (int x = 0; x < kMagnifierSize; ++x) {
      const int sx = left + x / 2;
      dst.SetPixel(x, y, sx >= 0 && sy >= 0 && sx < w && sy < h ? src.GetPixel(sx, sy) : 0);
    }
  }
}

void CViewGlass::SetCaption(plat::Point p) {
  if (QWidget* w = Window()) w->setWindowTitle(QString::asprintf("%d, %d", p.x, p.y));
}

void CViewGlass::Close() {
  // The view goes first because it was set up on *image_.
  view_.reset();
  image_.reset();
}
