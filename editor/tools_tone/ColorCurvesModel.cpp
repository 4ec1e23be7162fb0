#include "editor/tools_tone/ColorCurvesModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sys/stat.h>

#include "editor/shell/IniFile.h"
#include "editor/shell/TensionSpline.h"
#include "imagelib/ops/Paint24.h"

namespace {
int Round(double v) { return int(std::lround(v)); }
int Clamp255(int v) { return std::clamp(v, 0, 255); }

bool ParseLevel(const std::string& text, int& out) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < 0 || v > 255) return false;
  out = v;
  return true;
}

constexpr const char* kSection = "ColorCurves";
}  // namespace

CColorCurvesModel::CColorCurvesModel() : curve(512, 0.0) { Evaluate(); }

bool CColorCurvesModel::Evaluate() {
  std::vector<double> table(512, 0.0);
  CTensionSpline spline;
  if (!spline.Evaluate(values.knots.data(), KnotCount(), table.data(), int(table.size()))) return false;
  curve.swap(table);
  return true;
}

int CColorCurvesModel::HitTest(plat::Point p) const {
  for (int i = 1; i + 1 < KnotCount(); ++i) {
    const int x = Round(values.knots[size_t(2 * i)]), y = Round(values.knots[size_t(2 * i + 1)]);
    if (std::abs(x - p.x) <= 3 && std::abs(y - p.y) <= 3) return 2 * i;
  }
  return 0;
}

void CColorCurvesModel::PlaceKnot(int i, plat::Point p) {
  const double lo = values.knots[size_t(2 * i - 2)] + 1, hi = values.knots[size_t(2 * i + 2)] - 1;
  values.knots[size_t(2 * i)] = std::clamp(double(Clamp255(p.x)), lo, hi);
  values.knots[size_t(2 * i + 1)] = Clamp255(p.y);
}

bool CColorCurvesModel::LeftDown(plat::Point p) {
  if (const int hit = HitTest(p)) {
    dragged = hit;
    PlaceKnot(hit / 2, p);
    return dragging = true;
  }
  Evaluate();
  int tracked = 1, place = 0;
  double best = 1000.0;
  for (int k = 1; k <= 254; ++k) {
    const int cx = Clamp255(Round(curve[size_t(2 * k)])), cy = Clamp255(Round(curve[size_t(2 * k + 1)]));
    if (tracked < KnotCount() - 1 && cx == Round(values.knots[size_t(2 * tracked)]) &&
        cy == Round(values.knots[size_t(2 * tracked + 1)]))
      ++tracked;
    const double d = std::hypot(double(cx - p.x), double(cy - p.y));
    if (d < best) {
      best = d;
      place = tracked;
    }
  }
  if (best > 3.0 || place == 0) return false;
  // No room for a knot strictly between the neighbours' x: none inserted.
  if (values.knots[size_t(2 * place)] - values.knots[size_t(2 * place - 2)] < 2) return false;
  values.knots.insert(values.knots.begin() + 2 * place, {double(p.x), double(p.y)});
  PlaceKnot(place, p);
  dragged = 2 * place;
  return dragging = true;
}

bool CColorCurvesModel::MouseMove(plat::Point p) {
  if (!dragging || dragged <= 0 || dragged >= 2 * (KnotCount() - 1)) return false;
  PlaceKnot(dragged / 2, p);
  return true;
}

bool CColorCurvesModel::RightDown(plat::Point p) {
  if (dragging || KnotCount() < 4) return false;
  const int hit = HitTest(p);
  if (!hit) return false;
  values.knots.erase(values.knots.begin() + hit, values.knots.begin() + hit + 2);
  return true;
}

void CColorCurvesModel::SetStartLevel(int level) {
  startLevel = Clamp255(level);
  values.knots[1] = 255 - startLevel;
}

void CColorCurvesModel::SetEndLevel(int level) {
  endLevel = Clamp255(level);
  values.knots.back() = 255 - endLevel;
}

bool CColorCurvesModel::OnStartEdit(const std::string& text) {
  int v = 0;
  if (!ParseLevel(text, v)) return false;
  SetStartLevel(v);
  return true;
}

bool CColorCurvesModel::OnEndEdit(const std::string& text) {
  int v = 0;
  if (!ParseLevel(text, v)) return false;
  SetEndLevel(v);
  return true;
}

bool CColorCurvesModel::AddKnotAtBrightness(int v) {
  if (v <= 0 || v >= 255) return false;
  // The x-sorted place, and the test at the knot's own point.
  int place = 1;
  while (place < KnotCount() - 1 && values.knots[size_t(2 * place)] < v) ++place;
  for (int i = 0; i < KnotCount(); ++i)
    if (Round(values.knots[size_t(2 * i)]) == v) return false;
  if (HitTest({v, 255 - v})) return false;
  values.knots.insert(values.knots.begin() + 2 * place, {double(v), double(255 - v)});
  return true;
}

void CColorCurvesModel::Reset() {
  startLevel = 0;
  endLevel = 255;
  values.knots = CurveValues{}.knots;
  dragging = false;
  dragged = 0;
}

void CColorCurvesModel::ApplyPreset(const std::string& text) {
  const std::vector<int> n = ParseCurvePreset(text).numbers;
  if (n.size() > 0) startLevel = Clamp255(n[0]);
  if (n.size() > 1) endLevel = Clamp255(n[1]);
  if (n.size() > 2) values.red = n[2] != 0;
  if (n.size() > 3) values.green = n[3] != 0;
  if (n.size() > 4) values.blue = n[4] != 0;
  if (n.size() < 5) return;
  std::vector<double> knots(n.begin() + 5, n.end());
  if (!kColorCurves.ValidKnots(knots)) return;
  values.knots = std::move(knots);
  dragging = false;
  dragged = 0;
}

std::unique_ptr<CDib> CColorCurvesModel::DrawDiagram(const CDib& grid, const std::array<std::vector<int>, 4>* hist) {
  auto out = std::make_unique<CDib>();
  if (!out->Copy(grid)) return nullptr;
  CPaint24 paint;
  if (!paint.Init(*out)) return nullptr;
  if (hist) {
    std::array<std::array<int, 256>, 4> s{};
    int m = 0;
    for (size_t c = 0; c < 4; ++c) {
      if ((*hist)[c].size() != 256) return nullptr;
      for (int i = 0; i < 256; ++i) {
        long sum = 0;
        for (int j = i - 8; j <= i + 8; ++j) sum += (*hist)[c][size_t(std::clamp(j, 0, 255))];
        s[c][size_t(i)] = int(sum / 17);
        m = std::max(m, s[c][size_t(i)]);
      }
    }
    // All smoothed values 0 (a preview of very few pixels): no curves.
    if (m > 0) {
      const plat::ColorRef pens[4] = {0x0000C0, 0x00C000, 0xC00000, 0xC0C0C0};
      for (size_t c = 0; c < 4; ++c) {
        int px = 0, py = 0;
        for (int i = 0; i < 256; ++i) {
          const int y = 255 - int(unsigned(s[c][size_t(i)]) * 255u / unsigned(m));
          if (i > 0) paint.Line(px, py, i, y, pens[c]);
          px = i;
          py = y;
        }
      }
    }
  }
  if (Evaluate()) {
    int px = 0, py = 0;
    for (int k = 0; k < 256; ++k) {
      const int x = Clamp255(Round(curve[size_t(2 * k)])), y = Clamp255(Round(curve[size_t(2 * k + 1)]));
      if (k > 0) paint.Line(px, py, x, y, 0x00FFFF);
      px = x;
      py = y;
    }
  }
  const int w = out->Width(), h = out->Lines();
  for (int i = 1; i + 1 < KnotCount(); ++i) {
    const int x = Round(values.knots[size_t(2 * i)]), y = Round(values.knots[size_t(2 * i + 1)]);
    for (int d = -3; d <= 3; ++d) {
      if (x + d >= 0 && x + d < w && y >= 0 && y < h) paint.SetPixel(x + d, y, 0xFFFFFF);
      if (x >= 0 && x < w && y + d >= 0 && y + d < h) paint.SetPixel(x, y + d, 0xFFFFFF);
    }
  }
  return out;
}

void CCurvePresets::Load(const std::string& path) {
  items.clear();
  CIniFile ini;
  if (!ini.Read(path.c_str())) return;
  const int s = ini.FindSection(kSection);
  if (s < 0) return;
  for (int i = 0; i < ini.GetKeyCount(s); ++i) items[ini.GetKeyAt(s, i)] = ini.GetValueAt(s, i);
}

bool CCurvePresets::Save(const std::string& path) const {
  CIniFile ini;
  struct stat st {};
  if (!ini.Read(path.c_str()) && stat(path.c_str(), &st) == 0) return false;
  int s = ini.FindSection(kSection);
  if (s < 0) s = ini.AddSection(kSection) ? ini.GetSectionCount() - 1 : -1;
  if (s < 0) return false;
  while (ini.GetKeyCount(s) > 0) ini.RemoveKey(s, 0);
  for (const auto& [name, text] : items) ini.AddKey(s, name.c_str(), text.c_str());
  return ini.Write(path.c_str()) != 0;
}
