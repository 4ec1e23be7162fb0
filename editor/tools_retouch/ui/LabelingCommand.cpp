/*
 * Places a text block on the view at screen scale, then renders it again at image scale into the
 * pixels. DoText carries one model through both stages: it searches a size that fits the visible
 * image, lets the tracker move and scale the block through DrawLabelInTracker, and converts the
 * final rectangle to a font height and position in the image. Both stages rely on MeasureLabel and
 * DrawLabelLines, so a change of line spacing has to be made in both of these. RunLabeling
 * supplies the dialog and the refresh as callbacks.
 */
#include "editor/tools_retouch/ui/LabelingCommand.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/CommandHandlers.h"
#include "editor/tools_retouch/ui/ToolFrame.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/tools_retouch/ui/GetLabeling.h"
#include "editor/shell/ui/FontHeight.h"
#include "editor/tools_retouch/LabelingLayout.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/SelTracker.h"
#include "imagelib/ops/PixelRows.h"

namespace {
// The height is raised to at least 1, since shrinking in the tracker or dividing by the zoom can
// round it to 0.
QFont LabelFont(const LabelValues& v, int height) {
  return MakeHeightFont(v.face, std::max(1, height), v.bold, v.italic, v.underline);
}
QColor ToQColor(plat::ColorRef c) { return QColor(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)); }
}  // namespace

// Empty lines count towards the height like the others: three lines at a line height of 20 give
// 60. No lines give 0 x 0.
plat::Size MeasureLabel(const QFont& font, const std::vector<std::string>& lines) {
  const QFontMetrics fm(font);
  int w = 0;
  for (const std::string& l : lines) w = std::max(w, fm.horizontalAdvance(QString::fromStdString(l)));
  return {w, fm.height() * int(lines.size())};
}

void DrawLabelLines(QPainter& p, const QFont& font, const std::vector<std::string>& lines, const QRect& rect) {
  p.save();
  // Intersecting respects a clip the caller has already set; save and restore give the painter
  // back with its own font and clip.
  p.setClipRect(rect, Qt::IntersectClip);
  p.setFont(font);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QFontMetrics fm(font);
  // drawText takes the baseline, so the first line sits one ascent below the top.
  int y = rect.top() + fm.ascent();
  for (const std::string& l : lines) {
    p.drawText(rect.left(), y, QString::fromStdString(l));
    y += fm.height();
  }
  p.restore();
}

// The data is the LabelDraw on DoText's stack, so this may run only while that Track call lasts.
// The font follows the width alone: size 40, start width 200 and a rectangle 300 wide give 40 *
// 300 / 200 = 60.
void DrawLabelInTracker(QPainter& p, const plat::Rect* rect, void* data) {
  const auto* d = static_cast<const LabelDraw*>(data);
  if (!d || !d->model || !rect) return;
  const LabelValues& v = d->model->values;
  const QRect r = ToQRect(*rect).normalized();
  const QFont font = LabelFont(v, d->size * r.width() / std::max(1, d->startWidth));
  if (!v.transparent) p.fillRect(r, ToQColor(v.back));
  p.setPen(ToQColor(v.colour));
  DrawLabelLines(p, font, d->model->lines, r);
}

int DoText(IViewSurface& surface, const TextWorkerEnv& env) {
  CChildView& view = surface.Document();
  int result = 1;
  view.m_nMode = 1;
  // Cancel and failure both leave by a throw, so the one catch sets the result to 0 and the mode
  // is still reset below. It also takes exceptions out of the callbacks.
  try {
    CLabelingModel model;
    if (!env.dialog || !env.dialog(model)) throw 0;
    if (!view.HasImage() || model.lines.empty()) throw 0;
    const LabelValues& v = model.values;
    // A reference into lasting state: the size and position written to it below are where the next
    // label starts.
    LabelingPlace& place = LabelingState();

    // The largest size (from the last one down) whose block fits the visible image.
    // Shown scroll bars take their part of the client area.
    plat::Rect visible;
    const QWidget* port = surface.Viewport();
    plat::IntersectRects(visible, view.m_Geom.GetImageRectOnScreen(), {0, 0, port->width(), port->height()});
    const plat::Size room{visible.right - visible.left, visible.bottom - visible.top};
    auto block = [&](int s) { return MeasureLabel(LabelFont(v, s), model.lines); };
    place.size = SearchLabelSize(place.size, room, block);
    const plat::Size b = block(place.size);
    const bool fits = b.cx <= room.cx && b.cy <= room.cy;
    const plat::Rect start = LabelStartRect(b, visible, place.pos, view.CentringOffset(), fits);

    CSelTracker tracker(surface);
    tracker.m_rect = start;
    LabelDraw draw{&model, place.size, std::max(1, start.right - start.left)};
    tracker.m_pfnDraw = &DrawLabelInTracker;
    tracker.m_pDrawData = &draw;
    if (!tracker.Track(&visible, CSelTracker::ModeRatio | CSelTracker::ModeOwnerDraw)) throw 0;

    plat::Rect t = tracker.m_rect;
    if (t.right < t.left) std::swap(t.left, t.right);
    if (t.bottom < t.top) std::swap(t.top, t.bottom);
    const int g = LabelSizeAfter(t.right - t.left, draw.startWidth, place.size);
    // From screen to image height: a size of 60 at zoom 0.5 becomes 120 image pixels.
    const int h = int(g / view.m_Geom.m_dZoom);
    place.pos = {t.left, t.top};
    // The screen size is kept, not the image size, because the next search starts from it on the
    // screen.
    place.size = std::max(kMinLabelSize, g);

    // The block in image pixels at the image's font height.
    const QFont font = LabelFont(v, h);
    plat::Point at{t.left, t.top};
    view.ScreenToImage(at);
    // Measured afresh at the image height instead of scaled from the tracked rectangle, as font
    // metrics do not scale exactly. Only the top left corner comes from the tracker.
    const plat::Size ib = MeasureLabel(font, model.lines);
    plat::Rect target{at.x, at.y, at.x + ib.cx, at.y + ib.cy};
    view.m_Geom.ClampToImage(target);
    const int tw = target.right - target.left, th = target.bottom - target.top;
    if (tw <= 0 || th <= 0) throw 0;

    // Has to come before the drawing below, which changes m_Image in place.
    view.m_Undo.Push(view.m_Image, nullptr, KalveroStrings().Get(kLabeling.undoTextId).c_str());
    view.m_bModified = true;

    // The block drawn from its own top left, then put into the image.
    const QRect local(at.x - target.left, at.y - target.top, ib.cx, ib.cy);
    // The scratch is only as large as the clamped target. With at.x = -10 and target.left = 0 the
    // block is drawn from x = -10, so its first ten columns are cut off and the rest keeps its
    // place.
    QImage scratch(tw, th, QImage::Format_RGB32);
    if (scratch.isNull()) throw 0;
    {
      QPainter p(&scratch);
      scratch.fill(v.transparent ? QColor(0, 0, 0) : ToQColor(v.back));
      p.setPen(v.transparent ? QColor(255, 255, 255) : ToQColor(v.colour));
      DrawLabelLines(p, font, model.lines, local);
    }
    if (v.transparent) {
      if (!BlendTextMask(view.m_Image, target, scratch.constBits(), int(scratch.bytesPerLine()), 4, v.colour))
        throw 0;
    } else {
      rastel::PixelRows rows;
      if (!rastel::GetRows(view.m_Image, 24, rows)) throw 0;
      // The scratch has four bytes per pixel and the image three, so the fourth is skipped.
      for (int y = 0; y < th; ++y) {
        const uint8_t* s = scratch.constScanLine(y);
        uint8_t* d = rows.Row(target.top + y) + 3 * target.left;
        for (int x = 0; x < tw; ++x, s += 4, d += 3) std::copy(s, s + 3, d);  // B, G, R
      }
    }
    if (env.refresh) env.refresh();
  } catch (...) {
    result = 0;
  }
  view.m_nMode = 0;
  return result;
}

namespace {
// Goes on only when the frame's widget shows the active view, since the dialog gets its path from
// the one and DoText draws into the other.
void RunLabeling(CToolFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  auto* surface = dynamic_cast<IViewSurface*>(frame.ViewWidget());
  if (!view || !surface || &surface->Document() != view) return;
  TextWorkerEnv env;
  env.dialog = [&frame, view](CLabelingModel& model) {
    CGetLabeling dlg(frame.Services(), frame.Settings(), view->m_szPath, &frame);
    if (dlg.exec() != QDialog::Accepted) return false;
    model = dlg.Model();
    return true;
  };
  env.refresh = [] { RefreshImageView(nullptr, true, false, true); };
  DoText(*surface, env);
}
}  // namespace

void RegisterLabelingCommand() { RegisterFrameCommand<CToolFrame>("labeling", &RunLabeling); }
