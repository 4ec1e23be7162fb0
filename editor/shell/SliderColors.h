#pragma once
// The colours a painted slider draws with, derived from its three settable
// colours and the system colours: thumb shades one and two steps of 51 in
// HSV value lighter and darker (clamped to 0..255, hue and saturation kept),
// the channel border halfway from the button shadow to the dark shadow and
// the channel shadow halfway from the button face to the button shadow
// (per channel a + ((b - a) >> 1), so halves go towards minus infinity).
#include "platform/BitmapTypes.h"

struct SliderSystemColors {
  plat::ColorRef buttonFace, buttonShadow, darkShadow, buttonHighlight, window, highlight, windowFrame;
};

struct CSliderColors {
  plat::ColorRef selection, channel, thumb;
  plat::ColorRef light1, light2, dark1, dark2, channelBorder, channelShadow, highlight;

  // Defaults: selection = highlight, channel = window, thumb = button face.
  static CSliderColors Defaults(const SliderSystemColors& sys);
  void Derive(const SliderSystemColors& sys);
};

// The colour with its HSV value moved by delta (clamped to 0..255).
plat::ColorRef ShiftValue(plat::ColorRef c, int delta);
// Per channel a + ((b - a) >> 1).
plat::ColorRef Halfway(plat::ColorRef a, plat::ColorRef b);
