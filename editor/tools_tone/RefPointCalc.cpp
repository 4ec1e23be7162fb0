/*
 * Turns measurements read from the files beside each photograph into calibration data ordered by
 * focal length. CalcLens levels and fits each record, while CalcColorBorder takes its values as
 * read. Both fill a local list first and touch the member records and the calibration only after
 * every image has been read. The new data is already in use when the save dialog opens, so
 * cancelling keeps it.
 */
#include "editor/tools_tone/RefPointCalc.h"

#include <algorithm>
#include <cmath>

#include "editor/shell/FileSelector.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/tools_tone/LensCalibration.h"
#include "imagelib/ops/Vect.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kFitSteps = 1600;  // k = -0.008 .. 0.008 in steps of 0.00001
constexpr double kFitFirst = -0.008, kFitStep = 0.00001;

double Dist(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

// Edges (a, m, b) of the sheet in point indices.
constexpr int kEdges[4][3] = {{0, 1, 2}, {2, 4, 7}, {5, 6, 7}, {0, 3, 5}};
}  // namespace

double CRefPointCalc::Bow(const std::array<double, 8>& x, const std::array<double, 8>& y) {
  double sum = 0;
  for (const auto& e : kEdges) {
    const size_t a = size_t(e[0]), m = size_t(e[1]), b = size_t(e[2]);
    // The detour over the middle point: 0 when m lies on the line between a and b, and 5 + 5 - 8 =
    // 2 for a (0,0), m (4,3), b (8,0).
    sum += Dist(x[a], y[a], x[m], y[m]) + Dist(x[m], y[m], x[b], y[b]) - Dist(x[a], y[a], x[b], y[b]);
  }
  return sum;
}

void CRefPointCalc::Level(RefPointRecord& r) {
  auto angle = [&](size_t from, size_t to, double ux, double uy) {
    return CVect(r.x[to] - r.x[from], r.y[to] - r.y[from]).Angle(CVect(ux, uy)) * 180.0 / kPi;
  };
  // The edges are walked round the sheet, each measured against the direction that stands at 90
  // degrees to it when the sheet is upright, so the four tilts add up with one sign. A mean tilt
  // of 2 gives a turn of 358 degrees.
  const double t1 = angle(0, 2, 0, 1), t2 = angle(2, 7, -1, 0), t3 = angle(7, 5, 0, -1), t4 = angle(5, 0, 1, 0);
  const double turn = (360.0 - ((90 - t1) + (90 - t2) + (90 - t3) + (90 - t4)) / 4) * kPi / 180.0;
  for (size_t i = 1; i < 8; ++i) {
    CVect v(r.x[i] - r.x[0], r.y[i] - r.y[0]);
    v.Rotate(turn);
    r.x[i] = r.x[0] + v.x;
    r.y[i] = r.y[0] + v.y;
  }
}

double CRefPointCalc::Fit(const RefPointRecord& r) {
  // The centre: the mean of the midpoints of top/bottom centre and left/right centre.
  const double cx = ((r.x[1] + r.x[6]) / 2 + (r.x[3] + r.x[4]) / 2) / 2;
  const double cy = ((r.y[1] + r.y[6]) / 2 + (r.y[3] + r.y[4]) / 2) / 2;
  // The search starts from the unchanged points and only a strictly smaller bow replaces them, so
  // points that are already straight give 0.
  double best = Bow(r.x, r.y), bestK = 0;
  std::array<double, 8> mx{}, my{};
  for (int i = 0; i <= kFitSteps; ++i) {
    const double k = kFitFirst + i * kFitStep;
    for (size_t p = 0; p < 8; ++p) {
      const double dx = r.x[p] - cx, dy = r.y[p] - cy;
      const double d = std::hypot(dx, dy), a = std::atan2(dy, dx);
      const double kr = std::fabs(k) * d;
      // The radius moves by the cube of k * d: at d = 1000, k = 0.002 gives 1008 and k = -0.002
      // gives 992. The fitted k therefore depends on the pixel scale of the points.
      const double rr = k < 0 ? d - kr * kr * kr : d + kr * kr * kr;
      mx[p] = cx + rr * std::cos(a);
      my[p] = cy + rr * std::sin(a);
    }
    const double bow = Bow(mx, my);
    if (bow < best) {
      best = bow;
      bestK = k;
    }
  }
  return -bestK;
}

std::string CRefPointCalc::AskSavePath(const char* ext) const {
  // Without a chooser the path is empty, just as after a cancel, and the callers still return 1.
  if (!chooser_) return {};
  CFileSelector sel(chooser_);
  sel.m_Title = KalveroStrings().Get(363);
  sel.SetFilter(ext);
  sel.m_StartFolder = cal_.Folder();
  sel.m_MustExist = false;
  if (sel.DoModal() != 1 || sel.m_Result.empty()) return {};
  return sel.m_Result.front();
}

int CRefPointCalc::CalcLens(const std::vector<std::string>& images) {
  std::vector<RefPointRecord> records;
  for (const std::string& image : images) {
    RefPointRecord r;
    // The negated test also refuses a NaN focal length.
    if (!ReadRefFile(SidePath(image, ".ref"), r) || !(r.focal > 0)) return 0;
    Level(r);
    r.coefficient = Fit(r);
    records.push_back(r);
  }
  if (records.empty()) return 0;
  std::stable_sort(records.begin(), records.end(),
                   [](const RefPointRecord& a, const RefPointRecord& b) { return a.focal < b.focal; });
  m_Lens = records;
  std::vector<double> curve;
  for (const RefPointRecord& r : records) {
    curve.push_back(r.focal);
    curve.push_back(r.coefficient);
  }
  cal_.curve = curve;
  const std::string path = AskSavePath(".kx");
  if (path.empty()) return 1;
  return WriteCalCurve(path, curve) ? 1 : 0;
}

int CRefPointCalc::CalcColorBorder(const std::vector<std::string>& images) {
  std::vector<SaumRecord> records;
  for (const std::string& image : images) {
    SaumRecord r;
    if (!ReadSaumFile(SidePath(image, ".crf"), r) || !(r.focal > 0)) return 0;
    records.push_back(r);
  }
  if (records.empty()) return 0;
  std::stable_sort(records.begin(), records.end(),
                   [](const SaumRecord& a, const SaumRecord& b) { return a.focal < b.focal; });
  m_Color = records;
  std::vector<double> table;
  // Flat rows of four numbers, in ascending focal length; equal ones keep the order of images.
  for (const SaumRecord& r : records) table.insert(table.end(), {r.focal, r.red, r.green, r.blue});
  cal_.table = table;
  const std::string path = AskSavePath(".ckx");
  if (path.empty()) return 1;
  return WriteCalTable(path, table) ? 1 : 0;
}
