// The mask editor's figure drawing and editing from the view's forwarded
// mouse and keys.
#include <Qt>
#include <algorithm>
#include <cmath>

#include "editor/shell/KalveroStrings.h"
#include "editor/tools_retouch/MaskEditorModel.h"
#include "editor/view/ChildView.h"

namespace {

constexpr int IDS_FINISH_FIGURE_HINT = 66221;  // "Right click: finish the figure"
enum : int { kCursorGradient = 1122, kCursorEllipse = 1123, kCursorRectangle = 1124, kCursorPolygon = 1125,
             kCursorFill = 979 };

// Neither rectangle is treated as empty: an all-zero one would stretch the result to the origin.
plat::Rect Union(const plat::Rect& a, const plat::Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
plat::Rect Grown(plat::Rect r, int g) { return {r.left - g, r.top - g, r.right + g, r.bottom + g}; }
plat::Rect BoxOf(const CMaskFigure& f) {
  plat::Rect r;
  f.points->GetBoundingRect(&r);
  return r;
}
// Figures store float coordinates, while clipping, comparing and repainting work with whole
// pixels.
plat::Point Rounded(const FloatPoint& p) { return {RoundCoord(p.x), RoundCoord(p.y)}; }

// Cohen-Sutherland outcodes against [0, w-1] x [0, h-1].
int OutCode(long long x, long long y, int w, int h) {
  // The bits mean left 1, right 2, above 4 and below 8, and 0 is inside. In a 100 x 80 image (120,
  // -5) gives 2 + 4 = 6. Two points sharing a bit lie beyond the same border, so the line between
  // them misses the image.
  return (x < 0 ? 1 : 0) | (x > w - 1 ? 2 : 0) | (y < 0 ? 4 : 0) | (y > h - 1 ? 8 : 0);
}

}  // namespace

plat::Point CMaskEditorModel::ToImage(plat::Point client) const {
  view_.ScreenToImage(client);
  return client;
}

plat::Rect CMaskEditorModel::ToClient(plat::Rect image) const {
  view_.m_Geom.ImageToScreen(image);
  return image;
}

// A margin of two image pixels in screen units, rounded: 3 at zoom 1.5, 1 at zoom 0.25.
int CMaskEditorModel::Grow() const { return int(2 * view_.m_Zoom + 0.5); }

void CMaskEditorModel::RepaintImageRect(plat::Rect r, int g) {
  // g widens the area in image pixels before the conversion, Grow() in screen pixels after it. The
  // painting must be done when this returns, because callers add a temporary point just for the
  // length of the call.
  port_.RepaintNow(Grown(ToClient(Grown(r, g)), Grow()));
}

// Index -1 means the last point, as in RemovePoint(-1).
bool CMaskEditorModel::SameAsLast(plat::Point p) const { return m_list.m_current.IsPointAt(p.x, p.y, -1) != 0; }

void CMaskEditorModel::UpdateHint() {
  const bool drawing = open_ && m_list.m_current.Kind() != kFigureNone;
  // Acts only when drawing starts or ends. This runs on every mouse move, and without the test the
  // hint itself would be saved as the line to restore.
  if (drawing == hinted_) return;
  if (drawing) lineBefore_ = view_.m_strStatusLine;
  hinted_ = drawing;
  view_.SetStatusLine(drawing ? KalveroStrings().Get(IDS_FINISH_FIGURE_HINT) : lineBefore_);
}

void CMaskEditorModel::SetToolCursor() {
  // Indexed by figure kind, so the order must follow the kFigure constants; a kind past
  // kFigureArea gets cursor 0.
  static constexpr int kCursors[6] = {0, kCursorPolygon, kCursorRectangle, kCursorEllipse, kCursorGradient, kCursorFill};
  const uint32_t kind = m_list.m_current.Kind();
  port_.SetToolCursor(kind <= kFigureArea ? kCursors[kind] : 0);
  UpdateHint();
}

// Pulls p back along the line from the current figure's last point to the image border. False,
// with p unchanged, means that p is outside and there is no earlier point to clip against, as for
// a first click. Example: in a 100 x 80 image with the last point (50, 40), (150, 60) becomes x =
// 99 and y = 40 + 20 * 49 / 100 = 49.
bool CMaskEditorModel::ClampPointToImage(plat::Point& p) const {
  const int w = view_.m_Image.Width(), h = view_.m_Image.Lines();
  if (p.x >= 0 && p.x < w && p.y >= 0 && p.y < h) return true;
  const CMaskFigure& f = m_list.m_current;
  if (f.Count() == 0 || w <= 0 || h <= 0) return false;
  const plat::Point a = Rounded((*f.points)[f.Count() - 1]);
  // 64-bit values keep the products below from overflowing with far-away coordinates.
  long long x0 = a.x, y0 = a.y, x1 = p.x, y1 = p.y;
  // A pass cuts at one border, so a point beyond a corner may need a second one; the guard bounds
  // the loop.
  for (int guard = 0; guard < 8; ++guard) {
    const int c0 = OutCode(x0, y0, w, h), c1 = OutCode(x1, y1, w, h);
    if (!c1) break;
    if (c0 & c1) {
      // The anchor lies outside too: the nearest border point.
      x1 = std::clamp<long long>(x1, 0, w - 1);
      y1 = std::clamp<long long>(y1, 0, h - 1);
      break;
    }
    // The divisions can't hit zero: when the end is beyond a border, the start is not beyond the
    // same one, so the two differ in that direction.
    const long long dx = x1 - x0, dy = y1 - y0;
    if (c1 & 8) {
      x1 = x0 + dx * (h - 1 - y0) / dy;
      y1 = h - 1;
    } else if (c1 & 4) {
      x1 = x0 + dx * (0 - y0) / dy;
      y1 = 0;
    } else if (c1 & 2) {
      y1 = y0 + dy * (w - 1 - x0) / dx;
      x1 = w - 1;
    } else {
      y1 = y0 + dy * (0 - x0) / dx;
      x1 = 0;
    }
  }
  // Whichever way the loop ended, the result is a valid pixel.
  p = {int(std::clamp<long long>(x1, 0, w - 1)), int(std::clamp<long long>(y1, 0, h - 1))};
  return true;
}

// Scrolls when the pointer leaves the visible picture during drawing or dragging. True means the
// view moved, and the callers then drop this mouse move.
bool CMaskEditorModel::AutoScroll(plat::Point p) {
  ViewGeometry& g = view_.m_Geom;
  const plat::Rect ir = g.GetImageRectOnScreen();
  if (p.x >= ir.left && p.x < ir.right && p.y >= ir.top && p.y < ir.bottom) return false;
  if (g.m_bFits) return false;
  // On its way to the editor's window the pointer leaves the picture where it is.
  if (port_.AwayFromView(p)) return false;
  // The step is 32 image pixels in screen units, 16 at zoom 0.5. A pointer left of the picture
  // gives a positive dx, which lowers the scroll position.
  const int step = int(32 * g.m_dZoom);
  const int dx = p.x < ir.left ? step : p.x >= ir.right ? -step : 0;
  const int dy = p.y < ir.top ? step : p.y >= ir.bottom ? -step : 0;
  // The highest scroll position: 1000 pixels at zoom 1 with 400 shown give 599. The floor of 0
  // keeps clamp's upper bound from falling below its lower one.
  auto limit = [&](int size, int shown) { return std::max(0, int(size * g.m_dZoom + 0.5) - 1 - shown); };
  const plat::Point old{g.m_nScrollX, g.m_nScrollY};
  const plat::Point pos{std::clamp(old.x - dx, 0, limit(g.ImageWidth(), ir.right - ir.left)),
                        std::clamp(old.y - dy, 0, limit(g.ImageHeight(), ir.bottom - ir.top))};
  // Already at the end: false lets the caller carry on with the clamped point.
  if (pos == old) return false;
  port_.ScrollTo(pos);
  // The pointer moves along with the picture and so stays over the same image point: scrolling
  // right by 32 moves it left by 32.
  port_.MoveCursorBy(old.x - pos.x, old.y - pos.y);
  return true;
}

bool CMaskEditorModel::AskIntensities() {
  int start = 0, end = 255;
  if (!port_.AskIntensities(start, end)) return false;
  // A gradient keeps its intensities as a third point behind its two ends, start in x and end in
  // y; EditSelectedFigure reads them back from index 2. Cancelling adds nothing.
  m_list.m_current.points->AddPoint(float(start), float(end));
  m_list.m_bMaskValid = 0;
  m_bUnsaved = 1;
  return true;
}

// Draws a rectangle or ellipse in one go. The tracker works in screen coordinates; its rectangle
// is converted, clamped and stored as two corners, and an ellipse gets c1 and c2 as points 2 and
// 3. Finished or cancelled, the current figure is emptied and the tool released.
void CMaskEditorModel::RunTrackerTool(bool chord, plat::Point start) {
  plat::Rect rect{0, 0, 0, 0};
  plat::Point c1{0, 0}, c2{0, 0};
  if (port_.TrackRect(true, chord, start, rect, c1, c2)) {
    view_.m_Geom.ScreenToImage(rect);
    view_.m_Geom.ClampToImage(rect);
    CFloatPoly2D& pts = *m_list.m_current.points;
    pts.RemoveAll();
    pts.AddPoint(rect.left, rect.top);
    pts.AddPoint(rect.right, rect.bottom);
    if (chord) {
      view_.ScreenToImage(c1);
      view_.ScreenToImage(c2);
      pts.AddPoint(c1.x, c1.y);
      pts.AddPoint(c2.x, c2.y);
    }
    FinishCurrent();
  }
  EmptyCurrent();
  m_nTool = kNoTool;
  UpdateControls();
}

// With a figure being drawn the click feeds that figure. Otherwise it grabs a nearby point, with
// Ctrl inserts one into a polygon edge, or starts panning.
void CMaskEditorModel::OnViewLButtonDown(const ViewEvent& e) {
  leftDown_ = true;
  SetToolCursor();
  m_ptCurrent = ToImage(e.pos);
  const bool inside = ClampPointToImage(m_ptCurrent);
  CMaskFigure& cur = m_list.m_current;
  const uint32_t kind = cur.Kind();
  // Rectangle and ellipse go on even from outside, as the tracker's result is clamped to the image
  // later.
  if (!inside && (kind == kFigurePolygon || kind == kFigureGradient || kind == kFigureArea)) return;
  if (kind != kFigureNone) {
    // A gradient's start is set once; its other end comes from the right button.
    if (kind == kFigureGradient && cur.Count() > 0) return;
    if ((kind == kFigureRectangle || kind == kFigureEllipse) && cur.Count() == 0) {
      leftDown_ = false;  // the tracker takes the button
      RunTrackerTool(kind == kFigureEllipse, e.pos);
      return;
    }
    if (kind == kFigureArea) {
      leftDown_ = false;
      // A plain click samples the 3 x 3 pixels around it, as right and bottom are exclusive: (10,
      // 10) gives {9, 9, 12, 12}. A drag replaces this with its own rectangle, and either one is
      // clamped below because it may cross the border.
      plat::Rect sample{m_ptCurrent.x - 1, m_ptCurrent.y - 1, m_ptCurrent.x + 2, m_ptCurrent.y + 2};
      plat::Rect dragged{0, 0, 0, 0};
      if (port_.TrackSample(e.pos, dragged)) {
        view_.m_Geom.ScreenToImage(dragged);
        sample = dragged;
      }
      if (!open_) return;  // the editor closed meanwhile
      view_.m_Geom.ClampToImage(sample);
      port_.Wait(true);
      FillAtClick(sample, e.ctrl);
      port_.Wait(false);
      port_.RepaintAll(false);
      return;
    }
    // A second click on the same pixel adds no duplicate point.
    if (!SameAsLast(m_ptCurrent)) cur.AddPoint(m_ptCurrent.x, m_ptCurrent.y);
    Capture(true);
    return;
  }
  // Editing.
  int figure = -1, point = -1;
  if (m_list.FindNearestPoint(m_ptCurrent.x, m_ptCurrent.y, &figure, &point) < 3.0) {
    const uint32_t k = m_list.m_figures[figure].Kind();
    // Only polygon and gradient points can be dragged. Near a point of another kind the click is
    // used up without starting to pan.
    if (k == kFigurePolygon || k == kFigureGradient) {
      m_nDragFigure = figure;
      m_nDragPoint = point;
      // Taken before the first move, so one undo entry covers the whole drag.
      PushUndo();
      Capture(true);
    } else {
      m_nDragFigure = -1;
    }
    return;
  }
  // The order of the tests matters: figure is used as an index only after an edge within one pixel
  // was found. point is then the position at which the new corner goes in.
  if (e.ctrl && m_list.FindNearestEdge(m_ptCurrent.x, m_ptCurrent.y, &figure, &point) < 1.0 &&
      m_list.m_figures[figure].Kind() == kFigurePolygon) {
    PushUndo();
    const float at[2] = {float(m_ptCurrent.x), float(m_ptCurrent.y)};
    m_list.m_figures[figure].points->InsertAt(point, at, 1);
    m_nDragPoint = point;
    m_list.m_bMaskValid = 0;
    port_.RepaintAll(false);
    return;
  }
  m_nDragFigure = -1;
  port_.StartPanning(e.pos);
}

void CMaskEditorModel::OnViewMouseMove(const ViewEvent& e) {
  SetToolCursor();
  CMaskFigure& cur = m_list.m_current;
  const uint32_t kind = cur.Kind();
  if (kind != kFigureNone) {
    // After a scroll the pointer has been moved as well, so this event's position is out of date.
    if (AutoScroll(e.pos)) return;
    if (kind == kFigureArea || cur.Count() == 0) return;
    const plat::Point previous = m_ptCurrent;
    m_ptCurrent = ToImage(e.pos);
    ClampPointToImage(m_ptCurrent);
    const plat::Point last = Rounded((*cur.points)[cur.Count() - 1]);
    const plat::Point first = Rounded((*cur.points)[0]);
    // The moving outline runs from the last fixed point to the pointer and back to the first
    // point. Adding the previous pointer position also wipes the old outline; the + 1 is there
    // because right and bottom are exclusive.
    plat::Rect box{std::min({last.x, previous.x, m_ptCurrent.x, first.x}),
                   std::min({last.y, previous.y, m_ptCurrent.y, first.y}),
                   std::max({last.x, previous.x, m_ptCurrent.x, first.x}) + 1,
                   std::max({last.y, previous.y, m_ptCurrent.y, first.y}) + 1};
    cur.AddPoint(m_ptCurrent.x, m_ptCurrent.y);
    RepaintImageRect(box);
    // The added point normally lives only for the repaint above. With the left button held it
    // stays, which draws a freehand outline; a gradient never keeps it.
    if (!(leftDown_ && kind != kFigureGradient)) cur.RemovePoint(-1);
    return;
  }
  if (m_nDragFigure < 0) {
    port_.PanImage(e.pos);
    return;
  }
  if (AutoScroll(e.pos)) return;
  DragPoint(e.pos);
}

void CMaskEditorModel::DragPoint(plat::Point client) {
  if (m_nDragFigure >= m_list.m_figures.GetSize()) return;
  CMaskFigure& f = m_list.m_figures[m_nDragFigure];
  const int n = f.Count();
  if (m_nDragPoint < 0 || m_nDragPoint >= n) return;
  const bool gradient = f.Kind() == kFigureGradient;
  // The neighbour to clip against: the other end for a gradient, the previous corner for a
  // polygon, wrapping round at 0. With five corners, dragging 0 uses 4 and dragging 3 uses 2.
  const int anchor = gradient ? (m_nDragPoint == 0 ? 1 : 0) : (m_nDragPoint == 0 ? n - 1 : m_nDragPoint - 1);
  plat::Point p = ToImage(client);
  // The anchor as the figure being drawn's last point clips along its line.
  const plat::Point a = Rounded((*f.points)[std::min(anchor, n - 1)]);
  m_list.m_current.AddPoint(a.x, a.y);
  ClampPointToImage(p);
  // The point was only lent for the clipping; left in, it would count as part of the next figure.
  m_list.m_current.points->RemoveAll();
  const plat::Rect before = BoxOf(f);
  (*f.points)[m_nDragPoint] = FloatPoint{float(p.x), float(p.y)};
  // The old box is included so that the outline's former place is repainted too.
  const plat::Rect area = Union(Grown(before, 4), BoxOf(f));
  int grow = Grow();
  if (gradient) {
    const plat::Size label = port_.LabelExtent();
    // Gradients need a wider margin, which follows the size of their label.
    grow = int(std::max(label.cx, label.cy) * view_.m_Zoom);
  }
  port_.RepaintNow(Grown(ToClient(area), grow));
  m_list.m_bMaskValid = 0;
}

void CMaskEditorModel::OnViewLButtonUp(const ViewEvent&) {
  leftDown_ = false;
  SetToolCursor();
  m_nDragFigure = -1;
  // A figure being drawn keeps the mouse capture between clicks; the right button ends it.
  if (m_list.m_current.Kind() != kFigureNone) return;
  Capture(false);
  port_.EndPanning();
}

void CMaskEditorModel::OnViewRButtonDown(const ViewEvent&) { SetToolCursor(); }

// Ends the figure being drawn. With no figure and no tool active it edits instead: Ctrl near a
// polygon point deletes that point, otherwise the figure hit gets its menu.
void CMaskEditorModel::OnViewRButtonUp(const ViewEvent& e) {
  const plat::Point p = ToImage(e.pos);
  CMaskFigure& cur = m_list.m_current;
  const uint32_t kind = cur.Kind();
  if (kind != kFigureNone) {
    Capture(false);
    leftDown_ = false;
    m_ptCurrent = p;
    ClampPointToImage(m_ptCurrent);
    if (kind != kFigureArea && !SameAsLast(m_ptCurrent)) cur.AddPoint(m_ptCurrent.x, m_ptCurrent.y);
    if (kind == kFigureGradient && cur.Count() >= 2) {
      // Cancelling the intensities empties the points, so the count test below drops the gradient.
      if (!AskIntensities()) cur.points->RemoveAll();
      port_.RepaintAll(false);
    }
    // The box must be read before EmptyCurrent takes the points away.
    plat::Rect box = BoxOf(cur);
    // A single point makes no figure and is dropped without an undo entry.
    if (cur.Count() > 1) {
      m_nTool = kNoTool;
      PushUndo();
      AppendCurrent();
      m_bUnsaved = 1;
    }
    EmptyCurrent();
    UpdateHint();
    if (box.right > box.left) RepaintImageRect(box);
    m_list.m_bMaskValid = 0;
  } else if (m_nTool == kNoTool) {
    int figure = -1, point = -1;
    if (e.ctrl && m_list.FindNearestPoint(p.x, p.y, &figure, &point) < 3.0 &&
        m_list.m_figures[figure].Kind() == kFigurePolygon && m_list.m_figures[figure].Count() > 3) {
      DeletePoint(figure, point);
      m_nTool = kNoTool;
      UpdateControls();
      return;
    }
    m_nSelected = m_list.HitTest(p.x, p.y);
    if (m_nSelected >= 0) {
      const uint32_t k = m_list.m_figures[m_nSelected].Kind();
      // Rectangle, ellipse and gradient can be edited through the menu; polygons are changed by
      // dragging their points.
      m_bCanEdit = k != kFigurePolygon && k != kFigureArea;
      switch (port_.FigureMenu(e.pos, m_bCanEdit)) {
        case ID_DELETE_ELEMENT: DeleteSelectedFigure(); break;
        case ID_INVERT_ELEMENT: InvertSelectedFigure(); break;
        case ID_EDIT_ELEMENT:
          if (m_bCanEdit) EditSelectedFigure();
          break;
        default: break;
      }
    }
  }
  m_nTool = kNoTool;
  UpdateControls();
}

// Delete takes back the last corner of a polygon being drawn. 0 leaves the key to others, 1 means
// it was handled, which includes the case where only the first corner is left and stays.
int CMaskEditorModel::OnViewKeyDown(const ViewEvent& e) {
  CMaskFigure& cur = m_list.m_current;
  if (e.key != Qt::Key_Delete || cur.Kind() != kFigurePolygon) return 0;
  const int n = cur.Count();
  if (n < 2) return 1;
  const plat::Point first = Rounded((*cur.points)[0]);
  const plat::Point removed = Rounded((*cur.points)[n - 1]);
  cur.RemovePoint(-1);
  // n is the count before the removal, so n - 2 is the new last corner.
  const plat::Point last = Rounded((*cur.points)[n - 2]);
  const plat::Rect box{std::min({first.x, removed.x, last.x, m_ptCurrent.x}),
                       std::min({first.y, removed.y, last.y, m_ptCurrent.y}),
                       std::max({first.x, removed.x, last.x, m_ptCurrent.x}) + 1,
                       std::max({first.y, removed.y, last.y, m_ptCurrent.y}) + 1};
  // As in OnViewMouseMove, the pointer's point is added just for the repaint.
  cur.AddPoint(m_ptCurrent.x, m_ptCurrent.y);
  RepaintImageRect(box);
  cur.RemovePoint(-1);
  return 1;
}

void CMaskEditorModel::DeleteSelectedFigure() {
  if (m_nSelected < 0 || m_nSelected >= m_list.m_figures.GetSize()) return;
  PushUndo();
  // The box is read while the figure still exists; it is needed to clear its place afterwards.
  const plat::Rect box = BoxOf(m_list.m_figures[m_nSelected]);
  m_list.m_figures.RemoveAt(m_nSelected);
  // The index would now name the following figure, or none, so it is reset.
  m_nSelected = -1;
  m_bCanEdit = false;
  RepaintImageRect(box, 2);
  m_list.m_bMaskValid = 0;
  m_bUnsaved = 1;
}

void CMaskEditorModel::DeletePoint(int figure, int point) {
  if (figure < 0 || figure >= m_list.m_figures.GetSize()) return;
  CMaskFigure& f = m_list.m_figures[figure];
  if (point < 0 || point >= f.Count()) return;
  PushUndo();
  const plat::Rect before = BoxOf(f);
  f.points->RemoveAt(point);
  f.points->FreeExtra();
  // Removing a corner can shrink the outline, so the area before and after is repainted.
  RepaintImageRect(Union(before, BoxOf(f)), 2);
  m_list.m_bMaskValid = 0;
  m_bUnsaved = 1;
}

void CMaskEditorModel::InvertSelectedFigure() {
  if (m_nSelected < 0 || m_nSelected >= m_list.m_figures.GetSize()) return;
  // Toggles one bit: inverting twice restores the figure.
  m_list.m_figures[m_nSelected].type ^= kFigureInverted;
  m_list.m_bMaskValid = 0;
  port_.RepaintAll(false);
}

void CMaskEditorModel::EditSelectedFigure() {
  if (m_nSelected < 0 || m_nSelected >= m_list.m_figures.GetSize()) return;
  CMaskFigure& f = m_list.m_figures[m_nSelected];
  const uint32_t kind = f.Kind();
  if (kind == kFigureRectangle || kind == kFigureEllipse) {
    const bool chord = kind == kFigureEllipse;
    // An ellipse needs its two corners and two chord points, a rectangle just the corners.
    if (f.Count() < (chord ? 4 : 2)) return;
    const CFloatPoly2D& pts = *f.points;
    plat::Rect rect = ToClient({Rounded(pts[0]).x, Rounded(pts[0]).y, Rounded(pts[1]).x, Rounded(pts[1]).y});
    plat::Point c1{0, 0}, c2{0, 0};
    if (chord) {
      c1 = Rounded(pts[2]);
      c2 = Rounded(pts[3]);
      view_.m_Geom.ImageToScreen(c1);
      view_.m_Geom.ImageToScreen(c2);
    }
    // Cancelling returns before PushUndo, so it leaves neither a change nor an undo entry.
    if (!port_.TrackRect(false, chord, {rect.left, rect.top}, rect, c1, c2)) return;
    PushUndo();
    // The figure is looked up again, so the writes don't depend on the reference taken before the
    // tracker and PushUndo ran.
    CMaskFigure& g = m_list.m_figures[m_nSelected];
    const plat::Rect before = BoxOf(g);
    view_.m_Geom.ScreenToImage(rect);
    view_.m_Geom.ClampToImage(rect);
    CFloatPoly2D& q = *g.points;
    q[0] = FloatPoint{float(rect.left), float(rect.top)};
    q[1] = FloatPoint{float(rect.right), float(rect.bottom)};
    if (chord) {
      view_.ScreenToImage(c1);
      view_.ScreenToImage(c2);
      q[2] = FloatPoint{float(c1.x), float(c1.y)};
      q[3] = FloatPoint{float(c2.x), float(c2.y)};
    }
    RepaintImageRect(Union(before, BoxOf(g)));
    m_bUnsaved = 1;
    m_list.m_bMaskValid = 0;
  } else if (kind == kFigureGradient) {
    if (f.Count() < 3) return;
    // The current figure holds a copy of the gradient while the intensities are asked for; it is
    // emptied below whether the answer is OK or cancel.
    m_list.m_current.type = f.type;
    m_list.m_current.points->Copy(*f.points);
    int start = RoundCoord((*f.points)[2].x), end = RoundCoord((*f.points)[2].y);
    if (port_.AskIntensities(start, end)) {
      PushUndo();
      (*m_list.m_figures[m_nSelected].points)[2] = FloatPoint{float(start), float(end)};
      port_.RepaintAll(false);
      m_list.m_bMaskValid = 0;
      m_bUnsaved = 1;
    }
    EmptyCurrent();
  }
}
