#include "editor/tools_tone/SaumFile.h"

#include <string_view>
#include <vector>

#include "editor/shell/TextIO.h"
#include "editor/tools_tone/LensCalibrationText.h"

std::string SaumFileText(const SaumRecord& r) {
  return textio::FormatC("%f mm\nRed: %lf\nGreen: %lf\nBlue: %lf\n", r.focal, r.red, r.green, r.blue);
}

bool WriteSaumFile(const std::string& path, const SaumRecord& r) {
  return textio::WriteTextFile(path.c_str(), SaumFileText(r));
}

bool ReadSaumFile(const std::string& path, SaumRecord& out) {
  std::string data;
  if (!textio::ReadTextFile(path.c_str(), &data)) return false;
  const std::vector<std::string_view> lines = textio::SplitPieces(data, 259);
  if (lines.size() < 4) return false;
  SaumRecord r;
  if (CScan(std::string(lines[0]).c_str(), "%lf mm", &r.focal) != 1 ||
      CScan(std::string(lines[1]).c_str(), "Red: %lf", &r.red) != 1 ||
      CScan(std::string(lines[2]).c_str(), "Green: %lf", &r.green) != 1 ||
      CScan(std::string(lines[3]).c_str(), "Blue: %lf", &r.blue) != 1)
    return false;
  out = r;
  return true;
}
