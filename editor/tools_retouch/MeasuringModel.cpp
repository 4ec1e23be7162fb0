/*
 * Converts points in image pixels into lengths, angles and areas, keeps unit and scale in a side
 * file, and draws the dashed lines and the label. DefineScale or ReadInfo sets the scale that
 * later distances and areas use. Each measurement leaves its value in result, which the text
 * methods format, so a text must be fetched before the next measurement overwrites it.
 */
#include "editor/tools_retouch/MeasuringModel.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "editor/shell/IniFile.h"
#include "editor/shell/TextIO.h"
#include "editor/tools_retouch/DashLinePaint24.h"
#include "editor/view/ImageDocument.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/Vect.h"

namespace {
constexpr KeepRule kAlways = KeepRule::Always;
const ToolSlot<MeasuringValues> kMeasuringSlots[] = {
    {{"left", "MeasLeft", INT_MIN, INT_MAX, 0, "", kAlways}, &MeasuringValues::left},
    {{"top", "MeasTop", INT_MIN, INT_MAX, 0, "", kAlways}, &MeasuringValues::top},
    {{"textsize", "DrawMeas", 0, 255, 0, "", kAlways}, &MeasuringValues::textSize},
};

// Tells the slots apart by their member pointer: the text size goes to the tool's own section, the
// dialog position to the shared one.
const char* SectionOf(const ToolSlot<MeasuringValues>& slot) {
  return slot.member == &MeasuringValues::textSize ? measuring::kSection : "Options";
}

constexpr double kDegrees = 57.29577951308232;

int Round(double v) { return int(v + 0.5); }

// Gives the index of the first matching section, or adds one at the end, whose index is then the
// count minus 1; -1 when adding fails.
int MeasSection(CIniFile& ini) {
  std::vector<uint32_t> found;
  if (ini.FindSections(measuring::kSection, found) > 0) return int(found[0]);
  if (!ini.AddSection(measuring::kSection)) return -1;
  return ini.GetSectionCount() - 1;
}
}  // namespace

const CToolDecl<MeasuringValues> kMeasuring(CToolInfo("Measuring", 32972, false, 600, ToolInstall::Copy,
                                                      ToolEnd::Refresh, false, -1, ""),
                                            kMeasuringSlots, nullptr);

MeasuringValues LoadMeasuringSettings(const plat::SettingsStore& store) {
  MeasuringValues v;
  for (const ToolSlot<MeasuringValues>& s : kMeasuring.Slots())
    v.*s.member = ClampField(s.field, store.GetInt(SectionOf(s), s.field.key, s.field.def));
  return v;
}

// WriteInt stands before "&& ok", so one failed write does not keep the remaining slots from being
// written.
bool SaveMeasuringSettings(plat::SettingsStore& store, const MeasuringValues& values) {
  bool ok = true;
  for (const ToolSlot<MeasuringValues>& s : kMeasuring.Slots())
    ok = store.WriteInt(SectionOf(s), s.field.key, values.*s.member) && ok;
  return ok;
}

bool ParseReferenceLength(const std::string& text, double& out) {
  // The locale object is created once and kept. With it "1.5" reads the same even when the process
  // locale uses a decimal comma.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  const char* begin = text.c_str();
  char* end = nullptr;
  const double v = strtod_l(begin, &end, c);
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // "12 mm" fails because end stops at the m. strtod also reads "inf" and "nan", which isfinite
  // turns away.
  if (*end != 0 || !std::isfinite(v) || v <= 0) return false;
  out = v;
  return true;
}

void CMeasuringModel::ReadInfo(const std::string& infPath) {
  // The defaults are set first, so each early return below leaves a usable unit and scale rather
  // than those of the previous image.
  unit = "mm";
  scale = 1;
  CIniFile ini;
  if (infPath.empty() || !ini.Read(infPath.c_str())) return;
  std::vector<uint32_t> found;
  if (ini.FindSections(measuring::kSection, found) == 0) return;
  const int s = int(found[0]);
  const std::string u = ini.GetValue(s, "Unit");
  if (!u.empty()) unit = u;
  const std::string sc = ini.GetValue(s, "Scale");
  const double v = textio::TextToDouble(sc.empty() ? "1" : sc.c_str());
  // A damaged value would make every measurement 0: the default stays.
  if (std::isfinite(v) && v > 0) scale = v;
}

bool CMeasuringModel::WriteInfoValue(const std::string& infPath, const char* key, const std::string& value) {
  if (infPath.empty()) return false;
  CIniFile ini;
  ini.Read(infPath.c_str());  // a missing file starts empty
  const int s = MeasSection(ini);
  if (s < 0) return false;
  const int k = ini.FindKey(s, key);
  // An existing key is overwritten in place, a new one is added; the file is written only if that
  // worked.
  if (!(k >= 0 ? ini.SetValue(s, k, value.c_str()) : ini.AddKey(s, key, value.c_str()))) return false;
  return ini.Write(infPath.c_str()) != 0;
}

// Both writes are tried even if the first fails. Each one reads and rewrites the whole file.
bool CMeasuringModel::WriteScale(const std::string& infPath) const {
  const bool a = WriteInfoValue(infPath, "Unit", unit);
  const bool b = WriteInfoValue(infPath, "Scale", textio::FormatDouble(scale));
  return a && b;
}

// For a line from (0, 0) to (30, 40) l is 50, so the text "100" gives the scale 2. The test !(l >
// 0) comes before the division and would catch a NaN too.
bool CMeasuringModel::DefineScale(plat::Point a, plat::Point b, const std::string& lengthText) {
  double v = 0;
  const double l = CVect(a).Dist(CVect(b));
  if (!ParseReferenceLength(lengthText, v) || !(l > 0)) return false;
  scale = v / l;
  return true;
}

std::string CMeasuringModel::MeasureDistance(plat::Point a, plat::Point b) {
  result = CVect(a).Dist(CVect(b)) * scale;
  return DistanceText();
}

// points[1] is the vertex: both vectors start there, and swapping the outer points reverses the
// direction of the angle.
double CMeasuringModel::MeasureAngle(const CPoly2D& points) {
  result = 0;
  if (points.GetSize() >= 3) {
    const CVect u(points[0].x - points[1].x, points[0].y - points[1].y);
    const CVect v(points[2].x - points[1].x, points[2].y - points[1].y);
    result = u.Angle(v) * kDegrees;
  }
  return result;
}

// Scan reports its spans to HLine, which adds them to pixelCount, so the count has to start at 0.
// The scale is squared for an area: 400 pixels at scale 0.5 give 100.
std::string CMeasuringModel::MeasurePlane(CPoly2D& polygon) {
  pixelCount = 0;
  if (polygon.GetSize() >= 3) Scan(&polygon);
  result = scale * scale * pixelCount;
  return PlaneText();
}

// The span's end is not counted: x1 = 3 and x2 = 8 add 5.
void CMeasuringModel::HLine(int x1, int x2, int) { pixelCount += unsigned(x2 - x1); }

std::string CMeasuringModel::DistanceText() const { return textio::FormatC("%.2f %s", result, unit.c_str()); }
std::string CMeasuringModel::PlaneText() const {
  return textio::FormatC("%.2f %s%s", result, unit.c_str(), measuring::kSquare);
}
std::string CMeasuringModel::AngleText(double degrees) { return textio::FormatC("%.2f%s", degrees, measuring::kDegree); }
std::string CMeasuringModel::LineValue() const { return textio::FormatDouble(result) + " " + unit; }
std::string CMeasuringModel::AngleValue() const { return textio::FormatDouble(result) + measuring::kDegree; }
std::string CMeasuringModel::PlaneValue() const {
  return textio::FormatDouble(result) + " " + unit + measuring::kSquare;
}

// The flag makes repeated drawing share one undo entry. No method of this class clears it again.
void CMeasuringModel::EnsureUndo(CImageDocument& document, int undoTextId) {
  if (undoSaved) return;
  document.SaveUndo(undoTextId);
  undoSaved = true;
}

// u is the unit vector along the line; turned by 90 and 270 degrees it gives the two directions of
// the ticks, 10 pixels each way. For (50, 50) to (150, 50) the ticks run between y = 40 and y = 60
// at both ends.
bool DrawMeasureLine(CDib& image, plat::Point p, plat::Point q) {
  CDashLinePaint24 paint;
  if (!paint.Init(image)) return false;
  const plat::ColorRef black = 0, white = 0xFFFFFF;
  paint.DashLine(p.x, p.y, q.x, q.y, black, white);
  CVect u(p.x - q.x, p.y - q.y);
  u.Unit();
  CVect s(u), t(u);
  s.Rotate(3.141592653589793 / 2);
  t.Rotate(3 * 3.141592653589793 / 2);
  for (const plat::Point& end : {p, q})
    paint.DashLine(Round(end.x + 10 * s.x), Round(end.y + 10 * s.y), Round(end.x + 10 * t.x), Round(end.y + 10 * t.y),
                   black, white);
  return true;
}

bool DrawMeasurePath(CDib& image, const CPoly2D& points, bool closed) {
  CDashLinePaint24 paint;
  if (!paint.Init(image)) return false;
  const int n = points.GetSize();
  for (int i = 0; i + 1 < n; ++i) paint.DashLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, 0, 0xFFFFFF);
  // With two points the closing segment would only retrace the first one, so it needs at least
  // three.
  if (closed && n > 2) paint.DashLine(points[n - 1].x, points[n - 1].y, points[0].x, points[0].y, 0, 0xFFFFFF);
  return true;
}

// The loops start at the first label row and column inside the image and end at either border. A
// label 40 wide centred on x = 10 has left = -10, so its columns 0 to 9 are skipped. The fourth
// byte of each label pixel is dropped.
bool PasteLabel(CDib& image, const uint8_t* bgrx, int stride, int width, int height, plat::Point centre) {
  rastel::PixelRows rows;
  if (!bgrx || width <= 0 || height <= 0 || !rastel::GetRows(image, 24, rows)) return false;
  const int left = centre.x - width / 2, top = centre.y - height / 2;
  for (int v = std::max(0, -top); v < height && top + v < rows.height; ++v) {
    const uint8_t* s = bgrx + ptrdiff_t(v) * stride;
    uint8_t* d = rows.Row(top + v);
    for (int u = std::max(0, -left); u < width && left + u < rows.width; ++u)
      std::copy_n(s + 4 * u, 3, d + 3 * (left + u));
  }
  return true;
}
