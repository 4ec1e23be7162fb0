/*
 * Paints the page and turns mouse, menu and drop events into calls on the model and the on...
 * callbacks. Render builds the page image from the model's layout; paintEvent adds the guides of a
 * running drag and copies the result to the screen. A drag goes from BeginDrag through DragTo to
 * EndDrag, with a repaint after each. The view itself keeps just the press point, and the model is
 * held by reference, so it must outlive the view.
 */
#include "editor/print/ui/PrinterOutputView.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>

#include "editor/print/ui/DigitStamp.h"
#include "editor/print/ui/PrinterOutputDraw.h"
#include "editor/shell/ExifTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/FontHeight.h"
#include "imagelib/ops/Dib24Work.h"

namespace {

constexpr QRgb kGrey = 0xFFC0C0C0;

QRect ToQRect(const plat::Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

Qt::CursorShape CursorFor(int hit) {
  switch (hit) {
    case CPrinterOutputModel::hitTopLeft: case CPrinterOutputModel::hitBottomRight: return Qt::SizeFDiagCursor;
    case CPrinterOutputModel::hitTopRight: case CPrinterOutputModel::hitBottomLeft: return Qt::SizeBDiagCursor;
    case CPrinterOutputModel::hitTop: case CPrinterOutputModel::hitBottom: return Qt::SizeVerCursor;
    case CPrinterOutputModel::hitLeft: case CPrinterOutputModel::hitRight: return Qt::SizeHorCursor;
    case CPrinterOutputModel::hitMiddle: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

// XOR with white inverts what lies below: the frame is black on white paper and light on a dark
// picture. The rectangle is made one smaller because drawRect with a thin pen paints one pixel
// beyond the width and height.
void XorFrame(QPainter& p, const QRect& r) {
  p.save();
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(QPen(Qt::white, 0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.restore();
}

}  // namespace

CPrinterOutputView::CPrinterOutputView(CPrinterOutputModel& model, QWidget* parent)
    : QWidget(parent), m_Model(model) {
  // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves with no button held would not arrive and the cursor could not change
  // over an element.
  setMouseTracking(true);
  setAcceptDrops(true);
}

void CPrinterOutputView::PaintRulers(QPainter& p) const {
  const int vw = m_Model.ViewW(), vh = m_Model.ViewH();
  const int mmW = m_Model.TotalMmW(), mmH = m_Model.TotalMmH();
  // Both sizes are divisors below, so an empty page must leave here.
  if (mmW <= 0 || mmH <= 0) return;
  p.setPen(QPen(QColor(kGrey), 0));
  // The tick length for millimetre m, or 0 for none. A step gets ticks only when it is at least 2
  // pixels wide. On 300 pixels for 200 mm a single millimetre is 1 pixel and gets none, while m =
  // 5 gets 3, m = 10 gets 4 and m = 100 gets 5.
  auto tick = [](int m, int view, int mm) {
    if (m % 100 == 0 && int64_t(view) * 100 / mm > 1) return 5;
    if (m % 10 == 0 && int64_t(view) * 10 / mm > 1) return 4;
    if (m % 5 == 0 && int64_t(view) * 5 / mm > 1) return 3;
    if (view / mm > 1) return 2;
    return 0;
  };
  for (int m = 0; m <= mmW; ++m) {
    const int len = tick(m, vw, mmW), x = int(int64_t(m) * vw / mmW);
    if (!len) continue;
    p.drawLine(x, 0, x, len - 1);
    p.drawLine(x, vh - 1, x, vh - len);
  }
  for (int m = 0; m <= mmH; ++m) {
    const int len = tick(m, vh, mmH), y = int(int64_t(m) * vh / mmH);
    if (!len) continue;
    p.drawLine(0, y, len - 1, y);
    p.drawLine(vw - 1, y, vw - len, y);
  }
  QFont font = p.font();
  font.setPixelSize(10);
  p.setFont(font);
  const QFontMetrics fm(font);
  // The spacing of the numbers in millimetres: 10 when a label fits into that space, else 100,
  // else 0 for no numbers. On 300 pixels for 200 mm, 10 mm are 15 pixels, so a label 12 wide gives
  // 10 and one 18 wide gives 100.
  auto step = [](int extent, int view, int mm) {
    if (extent < int64_t(view) * 10 / mm) return 10;
    if (extent < int64_t(view) * 100 / mm) return 100;
    return 0;
  };
  const QRect page(0, 0, vw, vh);
  // The last number on the ruler stands for the widest label. The numbers are centimetres, so 200
  // mm is measured as "20".
  const int across = step(fm.horizontalAdvance(QString::number(mmW / 10)), vw, mmW);
  // A spacing of 0 has to end the loop at once, since m would not move on.
  for (int m = 0; across && m <= mmW; m += across) {
    const QString s = QString::number(m / 10);
    const int x = int(int64_t(m) * vw / mmW), tw = fm.horizontalAdvance(s);
    // Each number is drawn at both edges, and one that would stick out of the page is left out,
    // such as the 0 centred on the left edge.
    for (const QRect r : {QRect(x - tw / 2, 6, tw, fm.height()), QRect(x - tw / 2, vh - 6 - fm.height(), tw, fm.height())})
      if (page.contains(r)) p.drawText(r, Qt::AlignCenter, s);
  }
  const int down = step(fm.height(), vh, mmH);
  for (int m = 0; down && m <= mmH; m += down) {
    const QString s = QString::number(m / 10);
    const int y = int(int64_t(m) * vh / mmH), tw = fm.horizontalAdvance(s);
    for (const QRect r : {QRect(6, y - fm.height() / 2, tw, fm.height()), QRect(vw - 6 - tw, y - fm.height() / 2, tw, fm.height())})
      if (page.contains(r)) p.drawText(r, Qt::AlignCenter, s);
  }
}

void CPrinterOutputView::PaintElement(QPainter& p, const CPrintElement& e, int number) const {
  const QRect shown = ToQRect(e.ShownRect());
  if (e.Type & CPrintElement::kText) {
    std::string text;
    // The text is read from its file again at each paint, so a changed file shows at the next one.
    // An unreadable file draws nothing.
    if (ReadSideText(e.Name, &text)) DrawTextElement(p, e, shown, text);
    return;
  }
  if (!(e.Type & CPrintElement::kImage)) return;
  if (e.thumbnail) {
    // pic is a copy, so the imprints below don't get into the stored thumbnail.
    QImage pic = DibToImage(*e.thumbnail).convertToFormat(QImage::Format_RGB32);
    // 3 mm in screen pixels: at 96 dpi 11.3, cut to 11, which makes the date's cells 5 x 11.
    const int n = int(logicalDpiX() * 3 / 25.4);
    if ((e.Type & (CPrintElement::kDate | CPrintElement::kCopyright)) && n > 0) {
      // The imprints are painted before the turn and the stretch, so they turn and scale with the
      // picture. This painter ends with the block, before pic is replaced by its turned copy.
      QPainter q(&pic);
      if (e.Type & CPrintElement::kDate) {
        std::string date;
        GetImageDateText(e.Name.c_str(), date);
        CDigitStamp stamp;
        stamp.Setup(n / 2, n, 0);
        // The margin is a quarter of the height: with n = 11 and a thumbnail 200 high the stamp
        // starts at (2, 187).
        stamp.DrawString(q, date, n / 4, pic.height() - n / 4 - n);
      }
      if (e.Type & CPrintElement::kCopyright) {
        ImageInfoText info;
        GetImageFileInfo(e.Name.c_str(), info, CProgramSettings());
        if (!info.photographer.empty()) {
          QFont f(ResolvedFamily("Arial"));
          f.setPointSizeF(8.5);
          q.setFont(f);
          q.setPen(ColorOf(0x00FFC0));
          const QFontMetrics fm(f, &pic);
          const QString s = QString::fromStdString(info.photographer);
          const int tw = fm.horizontalAdvance(s);
          // Aligned to the right by the text's width; the ascent is added because y is the
          // baseline.
          q.drawText(pic.width() - n / 4 - tw, pic.height() - n / 4 - fm.height() + fm.ascent(), s);
        }
      }
    }
    if (e.IsRotated()) pic = pic.transformed(QTransform().rotate(-90));
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(shown, pic);
  }
  // Also reached without a thumbnail, so such a picture still shows its number and frame. Text
  // elements have returned above.
  if (m_Model.selectionShown) {
    const QString s = QString::number(number);
    const QFontMetrics fm(p.font());
    const QRect box(shown.left() + 4, shown.top() + 4, fm.horizontalAdvance(s) + 2, fm.height());
    p.fillRect(box, Qt::white);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter, s);
    XorFrame(p, shown);
  }
}

QImage CPrinterOutputView::Render() const {
  // At least one pixel each way, since a QImage of size 0 is null and can't be painted on.
  const int vw = std::max(1, m_Model.ViewW()), vh = std::max(1, m_Model.ViewH());
  QImage img(vw, vh, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  const int mmW = m_Model.TotalMmW(), mmH = m_Model.TotalMmH();
  const CPrintLayout& layout = m_Model.Layout();
  if (mmW > 0 && mmH > 0) {
    const double r = m_Model.raster;
    if (r > 0) {
      p.setPen(QPen(QColor(kGrey), 0, Qt::DotLine));
      // Each line is worked out from k and not from the line before, so rounding doesn't add up. A
      // raster of 12.5 mm on 400 pixels for 200 mm gives x = 25, 50, 75.
      for (int k = 1; k * r <= mmW; ++k) {
        const int x = int(k * r * vw / mmW);
        p.drawLine(x, 0, x, vh);
      }
      for (int k = 1; k * r <= mmH; ++k) {
        const int y = int(k * r * vh / mmH);
        p.drawLine(0, y, vw, y);
      }
    }
    p.setPen(QPen(QColor(kGrey), 0));
    // Starting at 1 draws just the borders between sheets. Two sheets of 190 mm on 760 pixels give
    // one line at 760 * 190 / 380 = 380.
    for (int i = 1; i < layout.XPages(); ++i) {
      const int x = int(int64_t(vw) * layout.Setup().horzSize * i / mmW);
      p.drawLine(x, 0, x, vh);
    }
    for (int i = 1; i < layout.YPages(); ++i) {
      const int y = int(int64_t(vh) * layout.Setup().vertSize * i / mmH);
      p.drawLine(0, y, vw, y);
    }
    PaintRulers(p);
  }
  QFont font = p.font();
  font.setPixelSize(11);
  p.setFont(font);
  int number = 0;
  // Later elements cover earlier ones. Only pictures are counted: picture, text, picture get 1, 0
  // and 2.
  for (const CPrintElement& e : layout.Elements())
    PaintElement(p, e, (e.Type & CPrintElement::kImage) ? ++number : 0);
  // The last element of the list, the topmost one, gets an extra dotted frame. Like the numbers it
  // is part of the returned image while selectionShown is set.
  if (m_Model.selectionShown && !layout.Elements().empty()) {
    p.setPen(QPen(Qt::black, 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(ToQRect(layout.Elements().back().ShownRect()).adjusted(0, 0, -1, -1));
  }
  return img;
}

void CPrinterOutputView::paintEvent(QPaintEvent*) {
  setCursor(Qt::WaitCursor);
  QImage img = Render();
  // The guides go onto this paint's image and not into Render, so a preview taken from Render is
  // free of them.
  if (m_Model.Dragging()) {
    // The tracker's guides: dotted XOR lines through the whole page view.
    QPainter q(&img);
    q.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    q.setPen(QPen(Qt::white, 0, Qt::DotLine));
    const plat::Rect r = m_Model.TrackedRect();
    const int w = img.width(), h = img.height();
    q.drawLine(0, r.top, w, r.top);
    // The tracked rectangle's bottom and right are exclusive, so its last row and column are one
    // less.
    q.drawLine(0, r.bottom - 1, w, r.bottom - 1);
    q.drawLine(r.left, 0, r.left, h);
    q.drawLine(r.right - 1, 0, r.right - 1, h);
  }
  QPainter p(this);
  // The widget can be larger than the page image; the rest gets the window colour.
  p.fillRect(rect(), palette().window());
  p.drawImage(0, 0, img);
  unsetCursor();
}

void CPrinterOutputView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  // Kept for the whole drag, as mouseMoveEvent measures its offsets from here.
  m_Press = e->position().toPoint();
  if (!m_Model.BeginDrag({m_Press.x(), m_Press.y()})) {
    update();
    return;
  }
  update();
}

void CPrinterOutputView::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  if (m_Model.Dragging()) {
    // DragTo gets the whole way from the press point and not the step since the last move, so
    // skipped move events do no harm.
    const plat::Rect r = m_Model.DragTo(at.x() - m_Press.x(), at.y() - m_Press.y());
    if (onCaption && m_Model.Current()) {
      CPrintElement shown;
      shown.rect = r;
      onCaption(&shown);
    }
    update();
    return;
  }
  int code = CPrinterOutputModel::hitNothing;
  // A negative result means that no element is under the pointer, and the cursor goes back to the
  // default.
  if (!m_Model.Empty() && m_Model.HitTest({at.x(), at.y()}, &code) >= 0)
    setCursor(CursorFor(code));
  else
    unsetCursor();
}

void CPrinterOutputView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !m_Model.Dragging()) return QWidget::mouseReleaseEvent(e);
  setCursor(Qt::WaitCursor);
  m_Model.EndDrag();
  unsetCursor();
  update();
  // After EndDrag the caption gets the model's own element again, or null when none is current.
  if (onCaption) onCaption(m_Model.Current());
}

void CPrinterOutputView::contextMenuEvent(QContextMenuEvent* e) {
  if (onMenu) onMenu(e->pos(), e->globalPos());
}

void CPrinterOutputView::dragEnterEvent(QDragEnterEvent* e) {
  // Qt delivers a drop only after the enter event was accepted, so drags without URLs end here.
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void CPrinterOutputView::dropEvent(QDropEvent* e) {
  std::vector<std::string> paths;
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile()) paths.push_back(u.toLocalFile().toStdString());
  // Web addresses were left out above. A drop with no local file, or with no receiver set, isn't
  // accepted.
  if (paths.empty() || !onDrop) return;
  e->acceptProposedAction();
  onDrop(paths, e->position().toPoint());
}
