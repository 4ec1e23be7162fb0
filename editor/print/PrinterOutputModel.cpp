/*
 * Carries out the editing of a print layout: placing pictures and texts, hit testing, dragging,
 * and the menu commands with their enabled and checked states. The last element is the one on top
 * and the one commands act on, so selecting means moving an element to the end of the list.
 * Relayout must succeed before elements are placed, because positions are in view pixels and sizes
 * come from the view scale. A drag runs from BeginDrag through DragTo to EndDrag, which share the
 * start rectangle, the hit code and the element index. A turned element stores its unturned
 * rectangle; dragging and centring work on the shown one and convert back.
 */
#include "editor/print/PrinterOutputModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/TextIO.h"
#include "imagelib/ops/Dib24Work.h"
#include "platform/File.h"

namespace {

constexpr const char* kOptions = "Options";
constexpr int kAspectQuestion = 359;

int Trunc(double v) { return int(std::trunc(v)); }
int Round(double v) { return int(std::trunc(v + 0.5)); }
int W(const plat::Rect& r) { return r.right - r.left; }
int H(const plat::Rect& r) { return r.bottom - r.top; }

// The right and bottom edges lie outside, so of two touching rectangles just one contains a point
// on their border.
bool Contains(const plat::Rect& r, plat::Point p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

plat::Rect Normalised(plat::Rect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Adds the closing NUL that readers of side files cut at. Success needs the commit as well as the
// write.
bool WriteText(const std::string& path, const std::string& text) {
  plat::File f;
  if (!f.CreateReplacing(path)) return false;
  std::string bytes = text;
  bytes.push_back('\0');
  return f.Write(bytes.data(), bytes.size()) && f.Commit();
}

}  // namespace

// Each row holds the menu command, its label, and the long and short side in millimetres, the
// order ApplyFormat takes them in.
const CPrinterOutputModel::Format CPrinterOutputModel::kFormats[7] = {
    {33005, "  7 x 10 (5:7)", 105, 74},  {33006, "  9 x 13 (2:3)", 133, 89}, {33013, "10 x 13 (3:4)", 136, 102},
    {33007, "10 x 15 (2:3)", 152, 102}, {33008, "13 x 18 (5:7)", 178, 127}, {33009, "15 x 21 (5:7)", 210, 152},
    {33010, "21 x 30 (5:7)", 297, 210},
};

CPrinterOutputModel::CPrinterOutputModel(CPrinterSetup& setup, std::string sideFolder, plat::Prompter* prompter,
                                         plat::SettingsStore* settings, ITextRaster* text)
    : m_Layout(setup, std::move(sideFolder), prompter), m_Prompter(prompter), m_Settings(settings), m_Text(text) {}

// The pointer leads into the element vector, so adding, removing or reordering elements makes it
// stale.
CPrintElement* CPrinterOutputModel::Current() {
  auto& els = m_Layout.Elements();
  return els.empty() ? nullptr : &els.back();
}

// The capabilities are read first because the view is fitted to the sheet size they give. False
// means there is no view to place anything in.
bool CPrinterOutputModel::Relayout(int clientW, int clientH) {
  if (!Setup().ReadDeviceCaps() || Setup().horzSize <= 0 || Setup().vertSize <= 0) return false;
  m_Layout.SetViewBox(clientW, clientH);
  return ViewW() > 0 && ViewH() > 0;
}

// Any failure, an empty size included, gives null.
std::unique_ptr<CDib> CPrinterOutputModel::MakeThumb(const std::string& path, int w, int h) const {
  if (w <= 0 || h <= 0) return nullptr;
  CDib pic;
  if (!pic.LoadFile(path.c_str()) || (pic.Bits() != 24 && !pic.Convert(24))) return nullptr;
  CDib24Work work;
  return hqPreview ? work.HQScale(pic, w, h, 0) : work.Scale(pic, w, h, 0);
}

// The picture starts fitted into half the view in each direction. If it states a physical size
// that fits the view, that size is used instead: 100 x 150 mm at 2 pixels per mm becomes 200 x
// 300. On failure nothing is added and lastImage stays.
bool CPrinterOutputModel::AddImage(const std::string& path, uint32_t flags, const plat::Point* point) {
  CPrintElement e;
  e.Name = path;
  e.Type = flags;
  CDib pic;
  if (!pic.LoadFile(path.c_str()) || (pic.Bits() != 24 && !pic.Convert(24))) return false;
  const int vw = ViewW(), vh = ViewH();
  CDib24Work work;
  plat::Rect fit{};
  work.SymScale(pic.Width(), pic.Lines(), vw / 2, vh / 2, &fit);
  int w = W(fit), h = H(fit);
  int wmm = 0, hmm = 0;
  if (pic.GetSizeMM(wmm, hmm)) {
    const int pw = Round(wmm * m_Layout.VpmX()), ph = Round(hmm * m_Layout.VpmY());
    if (pw > 0 && ph > 0 && pw <= vw && ph <= vh) w = pw, h = ph;
  }
  if (w <= 0 || h <= 0) return false;
  // The far edges are the near ones plus the size, so halving an odd remainder does not change the
  // size.
  e.rect = {(vw - w) / 2, (vh - h) / 2, (vw - w) / 2 + w, (vh - h) / 2 + h};
  e.thumbnail = hqPreview ? work.HQScale(pic, w, h, 0) : work.Scale(pic, w, h, 0);
  if (!e.thumbnail) return false;
  if (point) {
    plat::Rect& r = e.rect;
    r = {point->x, point->y, point->x + w, point->y + h};
    // The picture is shifted back into the view, not cut. The far edge has to move before the near
    // one is reset: left -5 and right 95 become 0 and 100.
    if (r.left < 0) r.right -= r.left, r.left = 0;
    if (r.top < 0) r.bottom -= r.top, r.top = 0;
    if (r.right > vw) r.left -= r.right - vw, r.right = vw;
    if (r.bottom > vh) r.top -= r.bottom - vh, r.bottom = vh;
  }
  SnapToRaster(e);
  m_Layout.Add(std::move(e));
  lastImage = path;
  return true;
}

// Gives the size whose proportions SnapToRaster restores. When the picture or text can't be
// measured, the present rectangle stands in.
plat::Size CPrinterOutputModel::Natural(const CPrintElement& e) const {
  if (e.Type & CPrintElement::kImage) {
    int w = 0, h = 0;
    if (CDib::GetSize(e.Name.c_str(), w, h) && w > 0 && h > 0) return {w, h};
  } else if ((e.Type & CPrintElement::kText) && m_Text) {
    const plat::Size s = m_Layout.MeasureText(e, *m_Text);
    if (s.cx > 0 && s.cy > 0) return s;
  }
  return {W(e.rect), H(e.rect)};
}

// Moves the top left corner to the nearest raster point and makes the longer side a whole number
// of raster steps; the other side follows from the natural proportions. With a raster of 10 mm at
// 2 pixels per mm the step is 20: left 47 goes to 40, left 51 to 60. A width of 130 becomes 140,
// and a 3:2 picture then gets a height of 93. A raster of 0 leaves the element alone.
void CPrinterOutputModel::SnapToRaster(CPrintElement& e) {
  if (raster <= 0) return;
  const double gx = raster * m_Layout.VpmX(), gy = raster * m_Layout.VpmY();
  if (gx <= 0 || gy <= 0) return;
  auto snap = [](int v, double g) {
    const int n = Trunc(v / g);
    return v / g - n >= 0.5 ? Trunc((n + 1) * g) : Trunc(n * g);
  };
  plat::Rect& r = e.rect;
  const int w = W(r), h = H(r);
  r.left = snap(r.left, gx);
  r.top = snap(r.top, gy);
  r.right = r.left + w;
  r.bottom = r.top + h;
  const plat::Size nat = Natural(e);
  if (nat.cx <= 0 || nat.cy <= 0) return;
  const double g = gx;
  if (w > h) {
    // A side shorter than half a step would round to 0, so one pixel is the least.
    const int nw = std::max(1, Round(Trunc(w / g + 0.5) * g));
    r.right = r.left + nw;
    r.bottom = r.top + Round(nw / (double(nat.cx) / nat.cy));
  } else {
    const int nh = std::max(1, Round(Trunc(h / g + 0.5) * g));
    r.bottom = r.top + nh;
    r.right = r.left + Round(nh / (double(nat.cy) / nat.cx));
  }
}

// One element beyond the right or bottom edge is enough to rearrange them all in a staggered row,
// 8 pixels apart along the view's longer side. Sizes stay as they are.
void CPrinterOutputModel::FitElementsToPage() {
  auto& els = m_Layout.Elements();
  const bool beyond = std::any_of(els.begin(), els.end(), [&](const CPrintElement& e) {
    const plat::Rect r = e.ShownRect();
    return r.right > ViewW() || r.bottom > ViewH();
  });
  if (!beyond) return;
  const bool wide = ViewW() > ViewH();
  for (size_t k = 0; k < els.size(); ++k) {
    plat::Rect& r = els[k].rect;
    // The third element, k = 2, starts at 16.
    const int off = 8 * int(k);
    const int w = W(r), h = H(r);
    r.left = wide ? off : 0;
    r.top = wide ? 0 : off;
    r.right = r.left + w;
    r.bottom = r.top + h;
  }
}

// Pixels divided by the scale are millimetres, and a tenth of that centimetres: 64 pixels at 2 per
// mm show as 3.2. Without an element or a scale the plain title is returned.
std::string CPrinterOutputModel::Caption(const CPrintElement* e) const {
  if (!e) return title;
  const plat::Rect r = e->ShownRect();
  const double vx = m_Layout.VpmX(), vy = m_Layout.VpmY();
  if (vx <= 0 || vy <= 0) return title;
  return textio::FormatC("%s [%d]   X:%.1f, Y:%.1f  [%.1f x %.1f]  cm", title.c_str(),
                         int(m_Layout.Elements().size()), r.left / vx * 0.1, r.top / vy * 0.1, W(r) / vx * 0.1,
                         H(r) / vy * 0.1);
}

// The index into the handle table is itself the returned code, so the table's order must match the
// hit constants.
int CPrinterOutputModel::HitTestRect(const plat::Rect& rect, plat::Point p) {
  const plat::Rect r = Normalised(rect);
  if (!Contains(r, p)) return hitNothing;
  const int s = kHandleSize, cx = (r.left + r.right - s) / 2, cy = (r.top + r.bottom - s) / 2;
  // Handles inside the rectangle; edge handles only where they fit beside the corners.
  const plat::Rect handles[8] = {
      {r.left, r.top, r.left + s, r.top + s},          {r.right - s, r.top, r.right, r.top + s},
      {r.right - s, r.bottom - s, r.right, r.bottom},  {r.left, r.bottom - s, r.left + s, r.bottom},
      {cx, r.top, cx + s, r.top + s},                  {r.right - s, cy, r.right, cy + s},
      {cx, r.bottom - s, cx + s, r.bottom},            {r.left, cy, r.left + s, cy + s},
  };
  // An edge handle needs room for itself between two corner handles, hence three handle sizes.
  const bool edgesW = W(r) >= 3 * s, edgesH = H(r) >= 3 * s;
  for (int i = 0; i < 8; ++i) {
    if ((i == hitTop || i == hitBottom) && !edgesW) continue;
    if ((i == hitLeft || i == hitRight) && !edgesH) continue;
    // Corners come first in the table and win where handles overlap.
    if (Contains(handles[i], p)) return i;
  }
  return hitMiddle;
}

// Runs from the last element to the first, because later ones are drawn on top.
int CPrinterOutputModel::HitTest(plat::Point p, int* code) const {
  const auto& els = m_Layout.Elements();
  for (int i = int(els.size()) - 1; i >= 0; --i) {
    const int c = HitTestRect(els[size_t(i)].ShownRect(), p);
    if (c != hitNothing) {
      if (code) *code = c;
      return i;
    }
  }
  if (code) *code = hitNothing;
  return -1;
}

// Saves what the rest of the drag is computed from. The rectangle and its proportion are those of
// the shown, possibly turned, element.
bool CPrinterOutputModel::BeginDrag(plat::Point p) {
  int code = hitNothing;
  const int i = HitTest(p, &code);
  if (i < 0) {
    selectionShown = 0;
    return false;
  }
  const CPrintElement& e = m_Layout.Elements()[size_t(i)];
  m_StartRect = e.ShownRect();
  m_TrackRect = m_StartRect;
  // The fallback of 1 avoids dividing by a zero height.
  m_Aspect = H(m_StartRect) > 0 ? double(W(m_StartRect)) / H(m_StartRect) : 1;
  m_DragHit = code;
  m_DragIndex = i;
  if (e.Type & CPrintElement::kImage) lastImage = e.Name;
  selectionShown = 1;
  return true;
}

// dx and dy count from the start of the drag, not from the previous call, because each call begins
// again at the start rectangle. Rounding therefore does not add up over a long drag. Without a
// drag the last rectangle is returned.
plat::Rect CPrinterOutputModel::DragTo(int dx, int dy) {
  if (m_DragIndex < 0) return m_TrackRect;
  plat::Rect r = m_StartRect;
  switch (m_DragHit) {
    case hitMiddle: r.left += dx, r.right += dx, r.top += dy, r.bottom += dy; break;
    case hitTopLeft: r.left += dx, r.top += dy; break;
    case hitTopRight: r.right += dx, r.top += dy; break;
    case hitBottomRight: r.right += dx, r.bottom += dy; break;
    case hitBottomLeft: r.left += dx, r.bottom += dy; break;
    case hitTop: r.top += dy; break;
    case hitRight: r.right += dx; break;
    case hitBottom: r.bottom += dy; break;
    case hitLeft: r.left += dx; break;
    default: break;
  }
  // The tracker keeps its minimum size on the side being dragged.
  if (m_DragHit != hitMiddle) {
    const bool movesLeft = m_DragHit == hitTopLeft || m_DragHit == hitBottomLeft || m_DragHit == hitLeft;
    const bool movesTop = m_DragHit == hitTopLeft || m_DragHit == hitTopRight || m_DragHit == hitTop;
    // The edge being moved is the one set back, so the opposite edge holds still even when the
    // pointer crosses it.
    if (W(r) < kMinTrack) movesLeft ? r.left = r.right - kMinTrack : r.right = r.left + kMinTrack;
    if (H(r) < kMinTrack) movesTop ? r.top = r.bottom - kMinTrack : r.bottom = r.top + kMinTrack;
  }
  OnChangedRect(r);
  m_TrackRect = r;
  return r;
}

// Keeps the tracked rectangle inside the view. A move shifts it whole, an edge handle is just
// clamped and may change the proportion, and a corner handle keeps the proportion from the start
// of the drag.
void CPrinterOutputModel::OnChangedRect(plat::Rect& r) const {
  const int vw = ViewW(), vh = ViewH();
  if (m_DragHit == hitMiddle) {
    if (r.left < 0) r.right -= r.left, r.left = 0;
    if (r.top < 0) r.bottom -= r.top, r.top = 0;
    if (r.right > vw) r.left -= r.right - vw, r.right = vw;
    if (r.bottom > vh) r.top -= r.bottom - vh, r.bottom = vh;
    return;
  }
  r.left = std::clamp(r.left, 0, vw);
  r.right = std::clamp(r.right, 0, vw);
  r.top = std::clamp(r.top, 0, vh);
  r.bottom = std::clamp(r.bottom, 0, vh);
  // The codes after the four corners are the edge handles, which need no proportion.
  if (m_DragHit > hitBottomLeft || m_DragHit < 0) return;
  // The corner opposite the dragged one stays where it was at the start.
  const bool left = m_DragHit == hitTopLeft || m_DragHit == hitBottomLeft;
  const bool top = m_DragHit == hitTopLeft || m_DragHit == hitTopRight;
  const int ax = left ? m_StartRect.right : m_StartRect.left;
  const int ay = top ? m_StartRect.bottom : m_StartRect.top;
  // The room is the distance from the fixed corner to the view's edge in the direction of the
  // drag.
  const int roomW = left ? ax : vw - ax, roomH = top ? ay : vh - ay;
  const double rho = m_Aspect;
  int w = std::abs((left ? r.left : r.right) - ax), h = std::abs((top ? r.top : r.bottom) - ay);
  // The longer side leads. With a proportion of 1.5, a width of 150 gives a height of 100; if
  // there is room for just 80, the size becomes 120 x 80.
  if (rho > 1)
    h = Trunc(w / rho);
  else
    w = Trunc(h * rho);
  if (h > roomH) h = roomH, w = Trunc(h * rho);
  // Reducing the width here can't raise the height, so the height limit applied before still
  // holds.
  if (w > roomW) w = roomW, h = Trunc(w / rho);
  if (left)
    r.left = ax - w, r.right = ax;
  else
    r.left = ax, r.right = ax + w;
  if (top)
    r.top = ay - h, r.bottom = ay;
  else
    r.top = ay, r.bottom = ay + h;
}

// Both rectangles share the top left corner; a turn swaps width and height. Shown at (10, 20) with
// 100 x 60, a turned element owns (10, 20, 70, 120).
plat::Rect CPrinterOutputModel::ShownToOwn(const CPrintElement& e, const plat::Rect& shown) const {
  if (!e.IsRotated()) return shown;
  return {shown.left, shown.top, shown.left + H(shown), shown.top + W(shown)};
}

// The other elements keep their order. References into the vector name a different element
// afterwards.
void CPrinterOutputModel::MoveToEnd(int index) {
  auto& els = m_Layout.Elements();
  if (index < 0 || size_t(index) >= els.size()) return;
  std::rotate(els.begin() + index, els.begin() + index + 1, els.end());
}

// Ends the drag and applies the tracked rectangle. A press that never reached DragTo counts as a
// click, since BeginDrag sets the tracked rectangle to the start.
void CPrinterOutputModel::EndDrag() {
  if (m_DragIndex < 0) return;
  auto& els = m_Layout.Elements();
  const int i = m_DragIndex;
  // Cleared before any return, so a second call does nothing.
  m_DragIndex = -1;
  // The list may have become shorter during the drag.
  if (size_t(i) >= els.size()) return;
  const plat::Rect r = Normalised(m_TrackRect);
  if (r == m_StartRect) {  // a click: to the back, so the next click reaches what lies below
    // From the order A, B, C, a click on C makes it C, A, B, and B is now on top.
    std::rotate(els.begin(), els.begin() + i, els.begin() + i + 1);
    return;
  }
  CPrintElement& e = els[size_t(i)];
  const plat::Rect own = ShownToOwn(e, r);
  // A pure move keeps the thumbnail; it is made anew when a picture changed size.
  if ((W(own) != W(e.rect) || H(own) != H(e.rect)) && (e.Type & CPrintElement::kImage))
    e.thumbnail = MakeThumb(e.Name, W(own), H(own));
  e.rect = own;
  SnapToRaster(e);
  // Comes last because the rotation makes the reference e name another element.
  MoveToEnd(i);
}

// Brings the element under the pointer to the end, so the menu commands that follow act on it. A
// miss leaves the order alone but records that the menu belongs to no element.
void CPrinterOutputModel::MenuAt(plat::Point p) {
  const int i = HitTest(p, nullptr);
  menuOnElement = i >= 0;
  if (i < 0) return;
  MoveToEnd(i);
  const CPrintElement& e = m_Layout.Elements().back();
  if (e.Type & CPrintElement::kImage) lastImage = e.Name;
}

// Element commands depend on where MenuAt opened the menu and on the kind of the last element.
// Commands not named here, apart from the formats, are enabled.
bool CPrinterOutputModel::IsEnabled(int command) const {
  const auto& els = m_Layout.Elements();
  const bool onImage = menuOnElement && !els.empty() && (els.back().Type & CPrintElement::kImage);
  const bool onText = menuOnElement && !els.empty() && (els.back().Type & CPrintElement::kText);
  switch (command) {
    case ID_DATE: case ID_COPYRIGHT: case ID_ROTATE: case ID_CLONE: return onImage;
    case ID_EDIT_TEXT: return onText;
    case ID_CENTER_H: case ID_CENTER_V: case ID_REMOVE: return menuOnElement && !els.empty();
    case ID_LANDSCAPE: return m_Layout.Setup().Data().DevMode.has_value();
    default: break;
  }
  for (const Format& f : kFormats)
    if (f.command == command) return onImage;
  return true;
}

// Looks at the last element whether or not the menu was opened on it.
bool CPrinterOutputModel::IsChecked(int command) const {
  const auto& els = m_Layout.Elements();
  switch (command) {
    case ID_DATE: return !els.empty() && (els.back().Type & CPrintElement::kDate);
    case ID_COPYRIGHT: return !els.empty() && (els.back().Type & CPrintElement::kCopyright);
    case ID_LANDSCAPE: return m_Layout.Setup().IsLandscape();
    case ID_RASTER: return raster > 0;
    default: return false;
  }
}

void CPrinterOutputModel::ToggleFlag(uint32_t flag) {
  if (CPrintElement* e = Current()) e->Type ^= flag;
}

// The rectangle stays unturned; ShownRect and ShownToOwn account for the flag.
void CPrinterOutputModel::RotateElement() { ToggleFlag(CPrintElement::kRotated); }

// The copy lies 10 pixels right and down and becomes the current element. Its thumbnail is a
// separate object, so changing one does not touch the other.
void CPrinterOutputModel::CloneElement() {
  CPrintElement* e = Current();
  if (!e) return;
  CPrintElement copy = *e;
  copy.rect = {e->rect.left + 10, e->rect.top + 10, e->rect.right + 10, e->rect.bottom + 10};
  if (e->thumbnail) copy.thumbnail = std::make_shared<CDib>(*e->thumbnail);
  if (copy.Type & CPrintElement::kText) {
    // A text keeps its own side file: removing one must not take the other's text.
    std::string text;
    // ReadText reads the last element, which is still the original because the copy is added
    // afterwards. On failure nothing is added.
    if (!ReadText(&text) || !m_Layout.CreateTextFile(text, &copy.Name)) return;
  }
  m_Layout.Add(std::move(copy));
}

// Works on the shown rectangle, so a turned element is centred as it is seen.
void CPrinterOutputModel::CenterHorizontally() {
  CPrintElement* e = Current();
  if (!e) return;
  plat::Rect r = e->ShownRect();
  const int w = W(r);
  r.left = (ViewW() - w) / 2;
  r.right = r.left + w;
  e->rect = ShownToOwn(*e, r);
}

void CPrinterOutputModel::CenterVertically() {
  CPrintElement* e = Current();
  if (!e) return;
  plat::Rect r = e->ShownRect();
  const int h = H(r);
  r.top = (ViewH() - h) / 2;
  r.bottom = r.top + h;
  e->rect = ShownToOwn(*e, r);
}

void CPrinterOutputModel::RemoveCurrentElement() {
  if (!Empty()) m_Layout.RemoveAt(int(m_Layout.Elements().size()) - 1);
}

// Resizes the current element to a paper format, keeping the picture's proportions and the top
// left corner. False leaves the element unchanged.
bool CPrinterOutputModel::ApplyFormat(int longMm, int shortMm) {
  CPrintElement* e = Current();
  if (!e) return false;
  int pw = 0, ph = 0;
  if (!CDib::GetSize(e->Name.c_str(), pw, ph) || pw <= 0 || ph <= 0) return false;
  // The format is turned the way the picture lies; a square picture counts as upright.
  const int fw = pw > ph ? longMm : shortMm, fh = pw > ph ? shortMm : longMm;
  const double a = double(pw) / ph, b = double(fw) / fh;
  // Proportions more than 5 % apart need consent. For 152 x 102, a 3000 x 2000 picture (1.5
  // against 1.49) passes silently, while 4000 x 3000 (1.33) is asked about.
  if (std::max(a, b) / std::min(a, b) > 1.05 &&
      plat::MessageBox(m_Prompter, KalveroStrings().Get(kAspectQuestion), "", plat::MB_YESNO | plat::MB_ICONQUESTION) !=
          plat::IDYES)
    return false;
  const CPrinterSetup& s = Setup();
  if (s.horzSize <= 0 || s.vertSize <= 0 || TotalPxW() <= 0 || TotalPxH() <= 0) return false;
  // The picture fitted into the format in millimetres, then each side in
  // the printer pixels of its own axis (which may differ in resolution).
  const double u = std::min(double(fw) / pw, double(fh) / ph);
  const int64_t printW = Trunc(pw * u * s.horzRes / s.horzSize), printH = Trunc(ph * u * s.vertRes / s.vertSize);
  // The printed size is taken as a share of the whole page area and applied to the view, in 64
  // bits because the product of two pixel counts can exceed an int.
  e->rect.right = e->rect.left + int(int64_t(ViewW()) * printW / TotalPxW());
  e->rect.bottom = e->rect.top + int(int64_t(ViewH()) * printH / TotalPxH());
  const bool rot = e->IsRotated();
  const int tw = rot ? H(e->rect) : W(e->rect), th = rot ? W(e->rect) : H(e->rect);
  e->thumbnail = MakeThumb(e->Name, tw, th);
  return true;
}

// An active raster is switched off without asking. Otherwise the last text entered is offered, and
// cancelling changes nothing. A negative number gives 0, which leaves the raster off.
void CPrinterOutputModel::OnRaster(const std::function<bool(std::string& text)>& ask) {
  if (raster > 0) {
    raster = 0;
    return;
  }
  std::string text = m_Settings ? m_Settings->GetString(kOptions, "PrintRaster", "10") : "10";
  if (!ask || !ask(text)) return;
  raster = std::max(0.0, textio::TextToDouble(text.c_str()));
  if (m_Settings) m_Settings->WriteString(kOptions, "PrintRaster", text);
}

// The view is not fitted here; Relayout does that.
bool CPrinterOutputModel::ToggleOrientation() {
  return Setup().SetOrientation(Setup().IsLandscape() ? 1 : 2);
}

// The side file has to exist first because MeasureText reads the text from it. Its measured size
// becomes the element's rectangle, centred in the view.
bool CPrinterOutputModel::InsertText(const LayoutTextValues& v) {
  CPrintElement e;
  if (!m_Layout.CreateTextFile(v.text, &e.Name)) return false;
  e.Type = CPrintElement::kText;
  e.FontSize = 28;
  e.Bold = v.bold, e.Italic = v.italic, e.Underline = v.underline, e.Transparent = v.transparent;
  e.TColor = v.colour, e.BColor = v.back;
  e.FontName = v.face.substr(0, CPrintElement::kMaxFontName);
  const plat::Size s = m_Text ? m_Layout.MeasureText(e, *m_Text) : plat::Size{0, 0};
  // At least one pixel, also when there is no text raster to measure with.
  e.TextSizeX = std::max(1, s.cx);
  e.TextSizeY = std::max(1, s.cy);
  const int x = (ViewW() - e.TextSizeX) / 2, y = (ViewH() - e.TextSizeY) / 2;
  e.rect = {x, y, x + e.TextSizeX, y + e.TextSizeY};
  SnapToRaster(e);
  m_Layout.Add(std::move(e));
  return true;
}

// Works on the current element and cuts the text at its first NUL.
bool CPrinterOutputModel::ReadText(std::string* text) const {
  const auto& els = m_Layout.Elements();
  if (els.empty() || !(els.back().Type & CPrintElement::kText)) return false;
  if (!plat::ReadWholeFile(els.back().Name, text, size_t(16) << 20)) return false;
  const size_t nul = text->find('\0');
  if (nul != std::string::npos) text->resize(nul);
  return true;
}

// Writing is refused for a Name that is not one of the layout's side files. The file is written
// before any field changes, so a failed write leaves the element as it was.
bool CPrinterOutputModel::EditText(const LayoutTextValues& v) {
  CPrintElement* e = Current();
  if (!e || !(e->Type & CPrintElement::kText) || !m_Layout.IsSideFile(e->Name)) return false;
  if (!WriteText(e->Name, v.text)) return false;
  e->Bold = v.bold, e->Italic = v.italic, e->Underline = v.underline, e->Transparent = v.transparent;
  e->TColor = v.colour, e->BColor = v.back;
  e->FontName = v.face.substr(0, CPrintElement::kMaxFontName);
  // Carries a stretched text over into its font size: size 28 measured 100 wide in a rectangle 150
  // wide becomes 42. This must come before TextSizeX is replaced by the new measurement.
  if (e->TextSizeX > 0) e->FontSize = std::max(1, W(e->rect) * e->FontSize / e->TextSizeX);
  const plat::Size s = m_Text ? m_Layout.MeasureText(*e, *m_Text) : plat::Size{0, 0};
  e->TextSizeX = std::max(1, s.cx);
  e->TextSizeY = std::max(1, s.cy);
  // The text stays centred where it was. With centre 200 and width 101 it runs from 150 to 251.
  const int cx = (e->rect.left + e->rect.right) / 2, cy = (e->rect.top + e->rect.bottom) / 2;
  e->rect = {cx - e->TextSizeX / 2, cy - e->TextSizeY / 2, cx - e->TextSizeX / 2 + e->TextSizeX,
             cy - e->TextSizeY / 2 + e->TextSizeY};
  return true;
}
