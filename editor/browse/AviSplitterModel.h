#pragma once
// The AVI splitter page's values without its widgets: the grid of tiles
// shown one after the other. Keys in "Options", read when the page opens
// and written at OK while the page is active.
#include <string>

#include "platform/SettingsStore.h"

class CAviSplitterModel {
 public:
  static constexpr const char* kSpeeds[] = {"1/25", "1/12.5", "1/6.3"};

  int columns = 4;              // "AVIShnum"
  int rows = 4;                 // "AVISvnum"
  std::string speed = "1/25";   // "AVISspeed", seconds a frame as "1/x"
  int quality = 10000;          // "AVISqual", 0..10000
  std::string path;             // output file

  // The keys with their defaults (quality clamped); the output is the
  // image's path with the extension ".avi".
  void Load(const plat::SettingsStore& store, const std::string& imagePath);
  // "" when the values can be exported, else the message naming the field.
  std::string Check() const;
  // Writes the four keys; nothing when the speed is empty. False when a
  // write failed.
  bool Save(plat::SettingsStore& store) const;

  // Frames per second from "1/x" (C locale); 0 when the text is no such
  // speed or x is not above 0.
  static double ParseSpeed(const std::string& text);
  // A spin step of a count: never below 2.
  static int StepCount(int count, int steps);
};

// path with its file name's extension replaced by ext (".avi").
std::string WithExtension(const std::string& path, const char* ext);
