#pragma once
// The colour curves dialog without its widgets: knots, levels, channel
// switches, the curve table, the diagram's mouse editing, the presets and
// the diagram picture.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/tools_tone/ColorCurves.h"
#include "imagelib/core/Dib.h"
#include "platform/GeomTypes.h"

class CColorCurvesModel {
 public:
  CColorCurvesModel();

  CurveValues values;
  int startLevel = 0;
  int endLevel = 255;
  std::vector<double> curve;  // 256 (x, y) points of the spline
  int dragged = 0;            // x index of the dragged knot, 0 none
  bool dragging = false;

  int KnotCount() const { return int(values.knots.size() / 2); }
  // Spline into the curve table; false (table kept) when it fails.
  bool Evaluate();

  // x index of the first inner knot within 3 pixels of p, 0 for none.
  int HitTest(plat::Point p) const;
  // Left button at p (diagram coordinates): grabs or inserts a knot; true
  // when dragging starts.
  bool LeftDown(plat::Point p);
  // While dragging: the knot to p clamped into the diagram and strictly
  // between its neighbours' x; true when it moved.
  bool MouseMove(plat::Point p);
  void LeftUp() { dragging = false; }
  // Right button: removes the inner knot hit when there are four or more.
  bool RightDown(plat::Point p);

  // Levels from the sliders (position = 255 - level) and typed texts.
  void SetStartLevel(int level);
  void SetEndLevel(int level);
  static int SliderPos(int level) { return 255 - level; }
  // A typed level: 0..255 taken, anything else ignored.
  bool OnStartEdit(const std::string& text);
  bool OnEndEdit(const std::string& text);

  // A double-click in the preview on a pixel of that HSV value: a knot on
  // the identity line at its x-sorted place, unless V is 0 or 255 or a
  // knot is already there; true when one was added.
  bool AddKnotAtBrightness(int value);
  // "0-Position": levels 0 and 255, the identity knots; switches kept.
  void Reset();

  std::string PresetText() const { return FormatCurvePreset(startLevel, endLevel, values); }
  // Levels and switches from the text as far as it goes; the knots only
  // when they form a valid curve (else the end knots follow the levels).
  void ApplyPreset(const std::string& text);

  // The diagram: grid copy, the histograms when given (r, g, b, luminance),
  // the curve, crosses on the inner knots. Null on failure.
  std::unique_ptr<CDib> DrawDiagram(const CDib& grid, const std::array<std::vector<int>, 4>* histograms);

 private:
  // Keeps the inner knot at index i strictly between its neighbours.
  void PlaceKnot(int i, plat::Point p);
};

// The presets: name -> preset text, kept in section "ColorCurves".
class CCurvePresets {
 public:
  std::map<std::string, std::string> items;
  // Pairs of the first "ColorCurves" section; a missing file gives none.
  void Load(const std::string& path);
  // Replaces the section's pairs with the items, the rest of the file kept;
  // false when the file exists but cannot be read, or cannot be written.
  bool Save(const std::string& path) const;
};
