#pragma once
// The viewer's settings: read from "Options", overridden by the command
// line, written back when the show window goes.
struct ShowSettings {
  int delay = 4;       // seconds between images; 0 = by keys only
  int sharpen = 0;     // 0..128
  int nameSize = 0;    // 0 = off, 1..3
  int exifSize = 0;    // 0 = off, 1..3
  int start = 0;       // index of the first image
  bool controlSuppressed = false;
};
