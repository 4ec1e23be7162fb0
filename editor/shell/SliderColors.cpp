/*
 * Works out a slider's shades from its thumb colour and the system colours. Derive leaves
 * selection, channel and thumb alone, so it has to run again after thumb changes.
 */
#include "editor/shell/SliderColors.h"

#include <algorithm>

#include "imagelib/ops/HSV.h"

plat::ColorRef ShiftValue(plat::ColorRef c, int delta) {
  _HSV v = RGB2HSV(c);
  v.value = uint8_t(std::clamp(int(v.value) + delta, 0, 255));
  return HSV2RGB(v);
}

plat::ColorRef Halfway(plat::ColorRef a, plat::ColorRef b) {
  plat::ColorRef out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int x = int((a >> shift) & 0xFF), y = int((b >> shift) & 0xFF);
    // The shift of a negative difference rounds down: 10 and 5 give 10 + (-5 >> 1) = 7.
    out |= plat::ColorRef((x + ((y - x) >> 1)) & 0xFF) << shift;
  }
  return out;
}

CSliderColors CSliderColors::Defaults(const SliderSystemColors& sys) {
  CSliderColors c{};
  c.selection = sys.highlight;
  c.channel = sys.window;
  c.thumb = sys.buttonFace;
  c.Derive(sys);
  return c;
}

void CSliderColors::Derive(const SliderSystemColors& sys) {
  light1 = ShiftValue(thumb, 51);
  light2 = ShiftValue(light1, 51);
  dark1 = ShiftValue(thumb, -51);
  dark2 = ShiftValue(dark1, -51);
  channelBorder = Halfway(sys.buttonShadow, sys.darkShadow);
  channelShadow = Halfway(sys.buttonFace, sys.buttonShadow);
  highlight = sys.buttonHighlight;
}
