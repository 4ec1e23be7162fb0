#pragma once
// The reference-point tool without its widgets: the eight point texts
// ("%.1f,%.1f", image pixels) chosen by the cell a right click falls in,
// and the ".ref" file beside the photograph: "<focal-length text> mm", then
// one line per point ("TopLeft: %.1f,%.1f" ...).
#include <array>
#include <string>

struct RefPointRecord {
  double focal = 0;           // mm
  std::array<double, 8> x{};  // table order: TL, TC, TR, CL, CR, BL, BC, BR
  std::array<double, 8> y{};
  double coefficient = 0;
};

class CRefPointsModel {
 public:
  static constexpr int kEditIds[8] = {822, 823, 825, 827, 830, 832, 834, 836};
  static const char* const kLabels[8];  // "TopLeft" ...

  // The point of the cell that the image pixel (px, py) falls in for an
  // image of width x height (cells of width / 3 x height / 3): 0..7, or -1
  // for the middle cell and beyond the cells.
  static int CellPoint(int px, int py, int width, int height);
  // A right click: the pixel chooses the point, (fx, fy) is its value.
  // The point set, or -1.
  int TakePoint(int px, int py, double fx, double fy, int width, int height);

  // Every text gives two numbers above 0 (the top-left one not empty).
  bool Parse(RefPointRecord& out) const;
  // The ".ref" text of the record with the focal-length text.
  static std::string FileText(const std::string& focalText, const RefPointRecord& points);

  std::array<std::string, 8> texts;
};

// The photograph's path with its extension replaced (added when none).
std::string SidePath(const std::string& imagePath, const char* ext);
// Reads a ".ref" file; false when it is missing or a line doesn't give its
// numbers.
bool ReadRefFile(const std::string& path, RefPointRecord& out);
