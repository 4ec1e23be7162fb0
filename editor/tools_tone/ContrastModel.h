#pragma once
// The contrast dialog without its widgets: value, black and white points
// on their inverted sliders, the point rules (method 2 keeps black below
// white while sliding; the edits always demand black < white), reset and
// enabling by method, the keys and the picked point of a double-click.
#include <string>

#include "editor/shell/ToolSettings.h"
#include "editor/tools_tone/Contrast.h"
#include "editor/tools_tone/ValueAxis.h"

class CContrastModel {
 public:
  enum Slider { kValue, kBlack, kWhite };

  // With "SaveSettings" every key (value default 100 for method 0, else 0;
  // points default 0); without, method 0, value 100, both points -1.
  void Load(const CToolSettings& settings);
  bool Save(CToolSettings& settings) const;

  static CValueAxis Axis(Slider s);
  // Slider position and text of a value; points of -1 show as they are.
  int Pos(Slider s) const;
  std::string Text(Slider s) const;
  void OnSlider(Slider s, int pos);
  bool OnEdit(Slider s, const std::string& text);
  void Reset();
  void SetMethod(int method);
  bool ValueEnabled() const { return values.method == 0 || values.method == 1 || values.method == 4; }
  bool PointsEnabled() const { return values.method >= 2; }
  // A double-click in method 2: the brightness v of the picked colour
  // becomes white (v >= 128) or black. False in the other methods.
  bool OnPickedBrightness(int v);
  // The brightness (largest channel) of the mean of the 3 x 3 pixels
  // around (x, y) of image, edge pixels repeated; -1 for no 24-bit image.
  static int PickBrightness(CDib& image, int x, int y);

  ContrastValues values;
  int preDiv = 256;

 private:
  int& Member(Slider s);
  int Get(Slider s) const { return const_cast<CContrastModel*>(this)->Member(s); }
};
