#pragma once
// The program's current lens calibration: the lens curve (pairs of focal
// length in mm and lens coefficient) and the colour-border table (rows of
// focal length and red, green, blue coefficient), with their files in the
// calibration folder: ".kx" lines "%6.2f,%8.5f" and ".ckx" text tables.
// Names are file names without folder; a name with "/" or ".." is refused.
#include <string>
#include <vector>

class CDib;

class CLensCalibration {
 public:
  explicit CLensCalibration(std::string folder = std::string()) : folder_(std::move(folder)) {}

  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& Folder() const { return folder_; }

  // A plain file name: not empty, no '/', no "..".
  static bool IsValidName(const std::string& name);
  // The folder joined with the name, its extension replaced by ext; empty
  // for a name that is not valid.
  std::string PathOf(const std::string& name, const char* ext) const;

  // An empty name keeps the curve (0). Otherwise the curve is emptied and
  // read from "<name>.kx" up to the first line without two numbers; 0 when
  // the file can't be opened (or the name is refused).
  int ReadCalCurve(const char* name);
  // The same for "<name>.ckx": the first four columns of every row; a
  // table that doesn't load leaves the table empty (0).
  int ReadCalTable(const char* name);

  bool HasCurve() const { return curve.size() >= 2; }

  std::vector<double> curve;  // focal length, coefficient, ...
  std::vector<double> table;  // focal length, red, green, blue, ...

 private:
  std::string folder_;
};

// One line "%6.2f,%8.5f\n" per pair; false when the file can't be written.
bool WriteCalCurve(const std::string& path, const std::vector<double>& curve);
// The four columns "FocalLength", "Red", "Green", "Blue", one row per four
// numbers.
bool WriteCalTable(const std::string& path, const std::vector<double>& table);

// The curve resampled by the tension spline every 0.05 mm from the first
// focal length to the last; the value at the first sample at or above
// focal. Below the range the first coefficient, above it 0, 0 for no curve.
// Equal focal lengths count once with their mean coefficient; a single
// point answers its coefficient at and below its focal length.
double GetLensFactor(const CLensCalibration& cal, double focal);
// The same over the table's column channel + 1 (0 red, 1 green, 2 blue).
double GetColorFactor(const CLensCalibration& cal, double focal, int channel);

// The coefficient that moves the middle of the top edge to percent % of
// its distance from the centre (bisection, at most 64 halvings).
double PercentToLensFactor(const CDib& image, double percent);
