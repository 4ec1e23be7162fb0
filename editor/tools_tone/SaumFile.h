#pragma once
// The colour-border measurement of one photograph (".crf" beside it):
// "%f mm", "Red: %lf", "Green: %lf", "Blue: %lf".
#include <string>

struct SaumRecord {
  double focal = 0;
  double red = 0, green = 0, blue = 0;
};

std::string SaumFileText(const SaumRecord& r);
// false when the file can't be written (an old one is then kept).
bool WriteSaumFile(const std::string& path, const SaumRecord& r);
// false when the file is missing or a line doesn't match.
bool ReadSaumFile(const std::string& path, SaumRecord& out);
