#pragma once
// The AVI tools' video exports of an image (read only, never changed),
// through CAviWriter with the mode create | write. Progress goes to the
// status bar (null: none), total = the number of frames, text = the file's
// name. Results: 1 when every frame was written and the file put in place,
// else 0 with the reason in *failure (when given: what failed, and on a
// second line why the file could not be written, WriteFailureReason); after
// a failure a file of that name stays as it was and a new name stays free.
#include <string>

class CDib;
class IStatusPanes;

// columns x rows frames of (width / columns) x (height / rows) pixels
// (integer division: what is left at the right and bottom is not shown),
// row by row from the top left; rate = fps x 1000, truncated. Counts of 0
// or less and fps of 0 or less give 0.
int ExportTilesAvi(CDib& image, int columns, int rows, double fps, int quality, const std::string& path,
                   IStatusPanes* status, std::string* failure = nullptr);

// A window of size pixels (the image's full height, or its full width when
// vertical) moved by step pixels: (travel / step) frames from 0, travel =
// the image's width (height) - size; none when the window leaves no travel
// of a step. Sizes, steps and fps of 0 or less give 0.
int ExportPanoramaAvi(CDib& image, int vertical, int size, int step, int fps, int quality, const std::string& path,
                      IStatusPanes* status, std::string* failure = nullptr);
