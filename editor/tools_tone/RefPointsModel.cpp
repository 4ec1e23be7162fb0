/*
 * Ties a click in a three by three grid to one of eight point texts, checks those texts as
 * numbers, and writes and reads the file that keeps them. One point order runs through kLabels,
 * texts and the record's arrays, so the cell table, FileText and ReadRefFile depend on it
 * together. A changed label makes ReadRefFile refuse files written with the old one.
 */
#include "editor/tools_tone/RefPointsModel.h"

#include <string_view>
#include <vector>

#include "editor/shell/TextIO.h"
#include "editor/tools_tone/LensCalibrationText.h"

const char* const CRefPointsModel::kLabels[8] = {"TopLeft",    "TopCenter",  "TopRight",     "CenterLeft",
                                                 "CenterRight", "BottomLeft", "BottomCenter", "BottomRight"};

namespace {
// Point of each cell (i + 3 j), -1 for the middle.
constexpr int kCellPoint[9] = {0, 1, 2, 3, -1, 4, 5, 6, 7};
}  // namespace

int CRefPointsModel::CellPoint(int px, int py, int width, int height) {
  // Cells are rounded down: at width 100 a cell is 33 wide, so px 99 falls in column 3 and gives
  // -1. An image under 3 pixels either way returns before a division by zero.
  const int w3 = width / 3, h3 = height / 3;
  if (w3 <= 0 || h3 <= 0 || px < 0 || py < 0) return -1;
  const int i = px / w3, j = py / h3;
  if (i > 2 || j > 2) return -1;
  return kCellPoint[i + 3 * j];
}

int CRefPointsModel::TakePoint(int px, int py, double fx, double fy, int width, int height) {
  const int point = CellPoint(px, py, width, height);
  if (point >= 0) texts[size_t(point)] = textio::FormatC("%.1f,%.1f", fx, fy);
  return point;
}

bool CRefPointsModel::Parse(RefPointRecord& out) const {
  if (texts[0].empty()) return false;
  RefPointRecord r;
  for (size_t i = 0; i < 8; ++i) {
    if (CScan(texts[i].c_str(), "%lf,%lf", &r.x[i], &r.y[i]) != 2) return false;
    // TakePoint keeps one decimal, so a value of 0.04 was stored as 0.0 and is refused here.
    if (!(r.x[i] > 0 && r.y[i] > 0)) return false;
  }
  // Replaces the whole record, so focal and coefficient in out go back to 0.
  out = r;
  return true;
}

std::string CRefPointsModel::FileText(const std::string& focalText, const RefPointRecord& p) {
  std::string text = focalText + " mm\n";
  for (size_t i = 0; i < 8; ++i) text += std::string(kLabels[i]) + textio::FormatC(": %.1f,%.1f\n", p.x[i], p.y[i]);
  return text;
}

std::string SidePath(const std::string& imagePath, const char* ext) {
  const size_t slash = imagePath.rfind('/');
  const size_t dot = imagePath.rfind('.');
  // A dot counts only after the last slash: a.b/photo keeps its folder name and gets ext added.
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? imagePath.substr(0, dot) : imagePath) + ext;
}

bool ReadRefFile(const std::string& path, RefPointRecord& out) {
  std::string data;
  if (!textio::ReadTextFile(path.c_str(), &data)) return false;
  const std::vector<std::string_view> lines = textio::SplitPieces(data, 259);
  if (lines.size() < 9) return false;
  RefPointRecord r;
  if (CScan(std::string(lines[0]).c_str(), "%lf mm", &r.focal) != 1) return false;
  for (size_t i = 0; i < 8; ++i) {
    const std::string format = std::string(CRefPointsModel::kLabels[i]) + ": %lf,%lf";
    if (CScan(std::string(lines[i + 1]).c_str(), format.c_str(), &r.x[i], &r.y[i]) != 2) return false;
  }
  out = r;
  return true;
}
