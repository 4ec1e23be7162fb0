#pragma once
// The perspective dialog without its widgets: the four corners in preview
// control coordinates (top left, top right, bottom right, bottom left), the
// dotted target rectangle, the drag modes with their Shift and Alt
// partners, the Ctrl-dragged grid offset, the convexity test, the rescale
// after a resize; and the full-size warp the worker runs after OK.
#include <functional>
#include <memory>

#include "editor/shell/ToolParams.h"
#include "imagelib/ops/Poly2D.h"

class CDib;
class CDib24Work;
class CImageDocument;
struct ToolWorkerEnv;

struct ProjectiveValues {
  int raster = 0;  // draw the grid
};

extern const CToolDecl<ProjectiveValues> kPerspective;

class CProjectiveModel {
 public:
  enum DragMode : int { DragNone = 0, DragCorner = 1, DragEdge = 2, DragAll = 3 };
  static constexpr int kGridLimit = 32;

  // The preview image's rectangle in the control; the target rectangle and
  // the corners become the neutral quadrilateral.
  void Init(const plat::Rect& imageRect);
  // "0-Position": the neutral quadrilateral of the current image rectangle.
  void Reset();

  // Left button down: picks a corner (within 10), an edge (detour within 2)
  // or the inside; DragNone otherwise.
  void ButtonDown(int x, int y);
  void ButtonUp() { dragMode = DragNone; }
  // A move while dragging; true when the preview must be redrawn.
  bool MouseMove(int x, int y, bool ctrl, bool shift, bool alt);

  // Corner i at p keeps it and both neighbours at 180 degrees or more.
  bool CanMoveCorner(int i, plat::Point p) const;
  // Degrees (0..360) from (previous - k) to (next - k).
  static double CornerAngle(const CPoly2D& poly, int k);
  int NearestCorner(int x, int y, double* dist) const;
  int NearestEdge(int x, int y, double* detour) const;

  // The control grew from oldW x oldH to newW x newH and the preview image
  // now lies at imageRect: corners and target follow, keeping their shape.
  void Resize(const plat::Rect& newImageRect, int oldW, int oldH, int newW, int newH);

  CPoly2D corners;
  plat::Rect target{};
  plat::Rect imageRect{};
  int gridX = 0, gridY = 0;
  int dragMode = DragNone;
  int dragIndex = 0;
  plat::Point last{};
};

// The preview's warp: canvas (24 bits, the control's size, background
// already in it) gets, inside the quadrilateral, the nearest preview pixel
// of the map from the corners to the preview image. 0 when the map or the
// scan fails (the canvas is then as it was).
int DrawPerspectiveWarp(const CPoly2D& corners, CDib& preview, CDib& canvas);

// The corners taken to image pixels: the neutral target (image rectangle
// shrunk by an eighth) scaled to the image size, moved to start at (0, 0).
CPoly2D PerspectiveQuad(const CPoly2D& corners, const plat::Rect& imageRect, int imageWidth, int imageHeight);

// The image warped so that its corners land on quad (image pixels), bilinear,
// uncovered pixels white; the result has the size of the quad's bounds.
// Null on failure.
std::unique_ptr<CDib> PerspectiveWarp(CDib24Work& ops, CDib& image, const CPoly2D& quad);

// The perspective worker after its dialog: dialog() true for OK with the
// corners and the preview image rectangle filled; the warp of the whole
// image, one undo entry "Perspective", mode 0 and the refresh. 1 or 0.
int DoPerspective(CImageDocument& doc, const std::function<bool(CPoly2D& corners, plat::Rect& imageRect)>& dialog,
                  const ToolWorkerEnv& env);
