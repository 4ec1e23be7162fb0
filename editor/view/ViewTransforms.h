#pragma once
// The view's image commands without a dialog: exact and free rotation,
// mirroring, mixing of equally sized files and the white balance from one
// point. Each works on the whole current image (no mask), pushes one undo
// entry and ends with mode 0 and the refresh of env; 1 applied, 0 not.
// A failure leaves image, undo lists and modified flag as they were
// (mirroring: its undo entry, pushed first, stays).
#include <string>
#include <vector>

#include "editor/shell/ProgramSettings.h"
#include "editor/view/WhiteBalance.h"
#include "editor/view/ImageDocument.h"
#include "editor/view/ToolWorker.h"
#include "platform/GeomTypes.h"

// 90, 180, 270 exactly; any other angle turned smoothly with white
// corners and, with "PAutoCut", cut back to the unturned size (sides
// exchanged when the angle reduced into 0..360 lies in 45..135 or 225..315).
int Rotate(CImageDocument& doc, double degrees, const CProgramSettings& settings, const ToolWorkerEnv& env);
int MirrorH(CImageDocument& doc, const ToolWorkerEnv& env);
int MirrorV(CImageDocument& doc, const ToolWorkerEnv& env);

// The file list's part the mixing needs.
class IFileSelection {
 public:
  virtual ~IFileSelection() = default;
  // Full paths of the selected items, in list order.
  virtual std::vector<std::string> GetSelectedFiles() = 0;
  // The folder tree's current folder.
  virtual std::string GetCurrentFolder() = 0;
};

// The byte-wise mean (truncated) of the selected files, which must all
// have the first one's size; the view's path becomes
// <current folder>/New.bmp. Sums widen to 32 bits past 257 files.
int DoMixImages(CImageDocument& doc, IFileSelection& files, const ToolWorkerEnv& env);

// Shifts red, green and blue so that the 3x3 mean around point (image
// pixels, clipped at the edges) becomes grey at (r + g + b) / 3. 0 for a
// point outside the image.
int DoWhiteBalanceAt(CImageDocument& doc, plat::Point point, const ToolWorkerEnv& env);

// White balance by area: with a polygon (image pixels) the offsets become
// k - mean per channel (k the mean of the three means, integer divisions)
// and are remembered in offsets; without one (Ctrl held) the remembered
// offsets are used as they are. Then the whole image is shifted by them
// with one undo entry (417). 0 when the polygon covers no pixel.
int DoWhiteBalanceArea(CImageDocument& doc, CPoly2D* polygon, WhiteBalanceValues& offsets, const ToolWorkerEnv& env);

// The angle reduced into 0 <= a < 360.
double ReduceAngle(double degrees);
