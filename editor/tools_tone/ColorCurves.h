#pragma once
// Colour curves: a tension spline through knots on the 256 x 256 diagram
// (x input level, y 255 - output level) applied to any of the three
// channels. The knots are the tool's list parameter, the channel switches
// its integer fields; the preset text is their one written form.
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/ToolParams.h"

struct CurveValues {
  std::vector<double> knots{0, 255, 127, 127, 255, 0};  // x0, y0, x1, y1, ...
  int red = 1, green = 1, blue = 1;
};

// The knot list of the declaration: at least minKnots (x, y) pairs, x
// strictly increasing from first to last, each coordinate in lo..hi.
struct ToolKnotList {
  const char* name;
  int lo, hi;
  int minKnots;
  int firstX, lastX;
};

class CCurveToolDecl : public CToolDecl<CurveValues> {
 public:
  CCurveToolDecl(const CToolInfo& info, std::span<const ToolSlot<CurveValues>> slotList, Engine engine,
                 ToolKnotList list, std::vector<double> CurveValues::*member)
      : CToolDecl(info, slotList, engine), m_list(list), m_member(member) {}
  const ToolKnotList& List() const { return m_list; }
  CurveValues Defaults() const;
  // True when knots may stand as the curve.
  bool ValidKnots(const std::vector<double>& knots) const;

 private:
  ToolKnotList m_list;
  std::vector<double> CurveValues::*m_member;
};

extern const CCurveToolDecl kColorCurves;

// ApplyToneCurve with the values' knots and channel switches; null on failure.
std::unique_ptr<CDib> ApplyColorCurves(CDib24Work& ops, CDib& src, const CurveValues& values);

// A preset: "start,end,red,green,blue" then every knot coordinate rounded.
std::string FormatCurvePreset(int startLevel, int endLevel, const CurveValues& v);

// What a preset text holds: the integers read from its comma fields (empty
// fields skipped) up to the first field that is not an integer.
struct CurvePresetFields {
  std::vector<int> numbers;
};
CurvePresetFields ParseCurvePreset(const std::string& text);
