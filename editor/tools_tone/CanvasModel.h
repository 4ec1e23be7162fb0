#pragma once
// The canvas dialog without its widgets: one common margin plus an extra
// per side (0..512 each, sliders at 512 - value), the margin colour, the
// rules for typed text, the preview render and Apply with undo.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "editor/shell/ToolParams.h"
#include "platform/BitmapTypes.h"

class CDib;
class CDib24Work;
class CImageDocument;

struct CanvasValues {
  int sum = 0;
  int left = 0, right = 0, top = 0, bottom = 0;  // extras beyond sum
  int colour = 0xFFFFFF;                         // COLORREF
};

extern const CToolDecl<CanvasValues> kCanvas;

class CCanvasModel {
 public:
  enum Side : int { Sum = 0, Left, Right, Top, Bottom };
  static constexpr int kMax = 512;

  // Margins with "SaveSettings", else 0; the colour always.
  void Load(const CToolSettings& settings) { values = kCanvas.Load(settings); }
  bool Save(CToolSettings& settings) const { return kCanvas.Save(values, settings); }

  // The value of a slider or an extra.
  int& Extra(Side s);
  int Extra(Side s) const { return const_cast<CCanvasModel*>(this)->Extra(s); }
  // The side's total margin (sum + extra); for Sum the common margin.
  int Total(Side s) const { return s == Sum ? values.sum : values.sum + Extra(s); }
  int SliderPos(Side s) const { return kMax - Extra(s); }
  void OnSlider(Side s, int pos) { Extra(s) = std::clamp(kMax - pos, 0, kMax); }
  // Text typed into an edit (its total); false and nothing changes when
  // the value would leave 0..512.
  bool OnEdit(Side s, const std::string& text);

  // The margins at full size scaled to a preview of previewWidth for an
  // image of imageWidth, applied to source and brought back to its size.
  std::unique_ptr<CDib> Render(CDib24Work& ops, CDib& source, int imageWidth) const;

  CanvasValues values;
};

// The image with the margins (sum + extra per side) in the colour.
std::unique_ptr<CDib> ExtendCanvas(CDib24Work& ops, CDib& image, const CanvasValues& v);

// The document's image extended, one undo entry "Extend canvas"; refresh
// runs on every path. false when nothing changed.
bool ApplyCanvas(CImageDocument& doc, const CanvasValues& v, const std::function<void()>& refresh);
