#pragma once
// The AVI panorama page's values without its widgets: a window sliding
// across the image. Keys in "Options", read when the page opens and
// written at OK while the page is active; the sizes and the speed are kept
// as typed and read as decimal numbers (not a number: 0).
#include <string>

#include "platform/SettingsStore.h"

class CAviPanoModel {
 public:
  int direction = 0;          // "AVIPdir": 0 horizontal, 1 vertical
  std::string size = "320";   // "AVIPsize", window in pixels
  std::string step = "2";     // "AVIPstep", pixels a frame
  std::string speed = "25";   // "AVIPspeed", frames per second
  int quality = 10000;        // "AVIPqual", 0..10000
  std::string path;           // output file

  void Load(const plat::SettingsStore& store, const std::string& imagePath);
  // "" when the values can be exported, else the message naming the field.
  std::string Check() const;
  bool Save(plat::SettingsStore& store) const;

  int Size() const;
  int Step() const;
  int Speed() const;
};
