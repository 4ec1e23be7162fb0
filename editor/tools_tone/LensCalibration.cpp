/*
 * Reads and writes lens calibration data and answers coefficients from it. The two readers fill
 * flat number vectors, pairs for the curve and groups of four for the table; the factor functions
 * turn one column of them into sorted knots, resample these with a tension spline and pick a
 * sample. Knots and spline are rebuilt on each query, so edits to the vectors take effect at once.
 * PercentToLensFactor stands apart and finds a coefficient from an image height by bisection.
 */
#include "editor/tools_tone/LensCalibration.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "editor/shell/TextIO.h"
#include "editor/shell/TextTable.h"
#include "editor/tools_tone/LensCalibrationText.h"
#include "editor/shell/TensionSpline.h"
#include "imagelib/core/Dib.h"

namespace {
constexpr size_t kLineCap = 259;           // longest line read
constexpr double kSampleStep = 0.05;       // mm between spline samples
constexpr size_t kMaxSamples = 1 << 21;    // a curve wider than this answers 0

// NaN becomes 0 and huge values are bounded before the conversion to int, which would otherwise be
// undefined.
int Rnd(double v) { return v == v ? int(std::clamp(v, -1e9, 1e9) + 0.5) : 0; }

// Knots (x, y) from rows of width numbers, x in column 0 and y in column
// col: sorted stably by x, equal x merged into their mean y, rows with a
// value that is not finite left out.
std::vector<double> Knots(const std::vector<double>& rows, size_t width, size_t col) {
  std::vector<std::pair<double, double>> pts;
  for (size_t i = 0; i + width <= rows.size(); i += width)
    if (std::isfinite(rows[i]) && std::isfinite(rows[i + col])) pts.emplace_back(rows[i], rows[i + col]);
  // Rows (50, 1), (35, 2), (50, 3) become the knots 35, 2, 50, 2, giving the spline strictly
  // rising x.
  std::stable_sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<double> knots;
  for (size_t i = 0; i < pts.size();) {
    size_t j = i;
    double sum = 0;
    while (j < pts.size() && pts[j].first == pts[i].first) sum += pts[j++].second;
    knots.push_back(pts[i].first);
    knots.push_back(sum / double(j - i));
    i = j;
  }
  return knots;
}

double Lookup(const std::vector<double>& knots, double focal) {
  const size_t count = knots.size() / 2;
  if (count == 0) return 0;
  if (count == 1) return focal <= knots[0] ? knots[1] : 0.0;
  const double first = knots[0], last = knots[2 * (count - 1)];
  size_t n = 0;
  // Counts the samples first to size the buffer; the bound also ends the loop for values so large
  // that adding the step no longer moves x.
  for (double x = first; x <= last && n <= kMaxSamples; x += kSampleStep) ++n;
  if (n == 0 || n > kMaxSamples) return 0;
  std::vector<double> samples(2 * n);
  CTensionSpline spline;
  if (!spline.Evaluate(knots.data(), int(count), samples.data(), int(samples.size()))) return 0;
  // Takes the sample at or above focal without interpolating: between samples 35.00 and 35.05 a
  // focal length of 35.02 gets the second.
  for (size_t i = 0; i < n; ++i)
    if (samples[2 * i] >= focal) return samples[2 * i + 1];
  return 0;
}
}  // namespace

bool CLensCalibration::IsValidName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

std::string CLensCalibration::PathOf(const std::string& name, const char* ext) const {
  if (!IsValidName(name)) return {};
  const size_t dot = name.rfind('.');
  return folder_ + "/" + (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

int CLensCalibration::ReadCalCurve(const char* name) {
  if (!name || !*name) return 0;
  curve.clear();
  const std::string path = PathOf(name, ".kx");
  std::string data;
  if (path.empty() || !textio::ReadTextFile(path.c_str(), &data)) return 0;
  for (std::string_view piece : textio::SplitPieces(data, kLineCap)) {
    const std::string line(piece);
    double f = 0, k = 0;
    // A bad line ends the reading but keeps the pairs before it, and the result is still 1.
    if (CScan(line.c_str(), "%lf,%lf", &f, &k) != 2) break;
    curve.push_back(f);
    curve.push_back(k);
  }
  return 1;
}

int CLensCalibration::ReadCalTable(const char* name) {
  if (!name || !*name) return 0;
  table.clear();
  const std::string path = PathOf(name, ".ckx");
  TextTable t;
  if (path.empty() || !t.Load(path.c_str())) return 0;
  // Collected aside so that one unreadable cell leaves the member empty rather than half filled.
  std::vector<double> rows;
  for (int r = 0; r < t.GetRowCount(); ++r)
    for (int c = 0; c < 4; ++c) {
      double v = 0;
      if (!t.GetDouble(c, r, v)) return 0;
      rows.push_back(v);
    }
  table = std::move(rows);
  return 1;
}

bool WriteCalCurve(const std::string& path, const std::vector<double>& curve) {
  std::string text;
  for (size_t i = 0; i + 2 <= curve.size(); i += 2) text += textio::FormatC("%6.2f,%8.5f\n", curve[i], curve[i + 1]);
  return textio::WriteTextFile(path.c_str(), text);
}

bool WriteCalTable(const std::string& path, const std::vector<double>& table) {
  TextTable t;
  const int rows = int(table.size() / 4);
  if (!t.Create(4, rows)) return false;
  const char* names[4] = {"FocalLength", "Red", "Green", "Blue"};
  for (int c = 0; c < 4; ++c) t.SetColumnName(c, names[c]);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 4; ++c)
      if (!t.SetDouble(c, r, table[size_t(r) * 4 + size_t(c)])) return false;
  return t.Save(path.c_str());
}

double GetLensFactor(const CLensCalibration& cal, double focal) { return Lookup(Knots(cal.curve, 2, 1), focal); }

double GetColorFactor(const CLensCalibration& cal, double focal, int channel) {
  if (channel < 0 || channel > 2) return 0;
  return Lookup(Knots(cal.table, 4, size_t(channel) + 1), focal);
}

double PercentToLensFactor(const CDib& image, double percent) {
  const double c = image.Adr() ? std::abs(image.Height()) / 2.0 : 0.0;
  // Rows count from the top edge: height 1000 and 98 percent give c = 500 and the target row 10.
  const int t = Rnd(c - percent * c * 0.01);
  double k = 0, low = -1, high = 1;
  double best = 0;
  int bestMiss = -1;
  for (int i = 0; i <= 64; ++i) {
    const double a = std::fabs(k) * c;
    const double r = k < 0 ? c - a * a * a : c + a * a * a;
    const int row = Rnd(c - r);
    if (row == t) return k;
    const int miss = std::abs(row - t);
    if (bestMiss < 0 || miss < bestMiss) {
      bestMiss = miss;
      best = k;
    }
    // The row lies too near the top, so the radius is too large and k has to come down; a larger k
    // raises the radius.
    if (row < t) {
      high = k;
      k = (k + low) / 2;
    } else {
      low = k;
      k = (k + high) / 2;
    }
  }
  // Reached when no tested k hits the row exactly, for instance when the target lies outside what
  // -1..1 can give; the nearest one found is returned.
  return best;
}
