#pragma once
// The measuring tool without its widgets: unit and scale (units per image
// pixel), the three measurements and their texts, the area's pixel count
// by the polygon scan (each span counts x2 - x1), the ".inf" side file
// (section "Meas": "Unit", "Scale", "Line", "AngleCW", "Plane"; numbers in
// the C locale, texts in UTF-8, written beside the file and renamed over
// it) and the dashed measuring lines drawn into the image. Points are image
// pixels.
#include <string>

#include "editor/shell/ToolParams.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/Poly2D.h"
#include "imagelib/ops/PolyScan.h"
#include "platform/GeomTypes.h"
#include "platform/SettingsStore.h"

class CImageDocument;

struct MeasuringValues {
  int left = 0, top = 0;  // dialog position ("Options")
  int textSize = 0;       // label height, 0 = nothing drawn ("DrawMeas" in "Meas")
};

extern const CToolDecl<MeasuringValues> kMeasuring;

namespace measuring {
// The units of the drop-down list.
constexpr const char* kUnits[] = {"nm", "\u00b5m", "mm", "cm", "m"};
constexpr const char* kDegree = "\u00b0";
constexpr const char* kSquare = "\u00b2";
// The section of "DrawMeas" and of the side file's values.
constexpr const char* kSection = "Meas";
}  // namespace measuring

MeasuringValues LoadMeasuringSettings(const plat::SettingsStore& store);
bool SaveMeasuringSettings(plat::SettingsStore& store, const MeasuringValues& values);

// A reference length as typed: a positive finite number in the C locale
// with nothing after it but spaces; false otherwise.
bool ParseReferenceLength(const std::string& text, double& out);

class CMeasuringModel : public CPolyScan {
 public:
  // Unit and scale from the side file ("mm" and 1 when it or a value is
  // missing; 1 also for a scale that is not a positive number).
  void ReadInfo(const std::string& infPath);
  // One value into the side file, the other values kept; false when it
  // can't be written (nothing changes then).
  static bool WriteInfoValue(const std::string& infPath, const char* key, const std::string& value);
  // "Unit" and "Scale".
  bool WriteScale(const std::string& infPath) const;

  // The scale from a reference line a-b and its typed length; false (scale
  // kept) for a text that is not a positive number or a line of no length.
  bool DefineScale(plat::Point a, plat::Point b, const std::string& lengthText);
  // result = distance * scale; "%.2f %s".
  std::string MeasureDistance(plat::Point a, plat::Point b);
  // Degrees from p0 - p1 to p2 - p1 (0..360); fewer than three points: 0.
  double MeasureAngle(const CPoly2D& points);
  // result = scale * scale * scanned pixels; "%.2f %s²".
  std::string MeasurePlane(CPoly2D& polygon);

  std::string DistanceText() const;
  std::string PlaneText() const;
  static std::string AngleText(double degrees);  // "%.2f°"
  // The side-file texts of the last result.
  std::string LineValue() const;
  std::string AngleValue() const;
  std::string PlaneValue() const;

  // The undo entry "Measuring" once per dialog; the modified flag set.
  void EnsureUndo(CImageDocument& document, int undoTextId);

  std::string unit = "mm";
  double scale = 1;
  double result = 0;
  unsigned pixelCount = 0;
  bool undoSaved = false;

 protected:
  void HLine(int x1, int x2, int y) override;
};

// The measuring line P-Q with its 20-pixel cross ticks at both ends, dashed
// black and white; nothing for P = Q.
bool DrawMeasureLine(CDib& image, plat::Point p, plat::Point q);
// The dashed segments between consecutive points, closed: back to the first.
bool DrawMeasurePath(CDib& image, const CPoly2D& points, bool closed);
// The label (rows of four bytes blue, green, red, unused) copied into the
// image centred on centre, clipped.
bool PasteLabel(CDib& image, const uint8_t* bgrx, int stride, int width, int height, plat::Point centre);
