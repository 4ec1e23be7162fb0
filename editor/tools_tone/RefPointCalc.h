#pragma once
// The calibration calculator: one lens coefficient per photograph from the
// eight reference points of its ".ref" file (levelled, then the coefficient
// in -0.008..0.008 whose lens law makes the sheet's edges straightest), or
// the colour-border rows of the ".crf" files; the result becomes the
// current calibration and is offered for saving (".kx", ".ckx"). Any
// missing or bad file, or a focal length not above 0, fails the whole
// calculation and leaves the calibration as it was.
#include <string>
#include <vector>

#include "editor/tools_tone/RefPointsModel.h"
#include "editor/tools_tone/SaumFile.h"

class CLensCalibration;
namespace plat {
class FileChooser;
}

class CRefPointCalc {
 public:
  CRefPointCalc(CLensCalibration& calibration, plat::FileChooser* chooser)
      : cal_(calibration), chooser_(chooser) {}

  // 1 done (saved or the save cancelled), 0 failed.
  int CalcLens(const std::vector<std::string>& images);
  int CalcColorBorder(const std::vector<std::string>& images);

  // Turns P1..P7 about P0 so that the sheet stands upright.
  static void Level(RefPointRecord& r);
  // The sum over the four edges of how far their middle point bows out.
  static double Bow(const std::array<double, 8>& x, const std::array<double, 8>& y);
  // The coefficient that straightens the (levelled) points: -(best k).
  static double Fit(const RefPointRecord& r);

  std::vector<RefPointRecord> m_Lens;
  std::vector<SaumRecord> m_Color;

 private:
  // The save selector (title 363, the extension, the calibration folder):
  // the chosen path, or empty when cancelled.
  std::string AskSavePath(const char* ext) const;

  CLensCalibration& cal_;
  plat::FileChooser* chooser_;
};
