#pragma once
// The selection mask: a list of figures rendered into an 8-bit mask of the
// current image's size (255 takes an operation's result, 0 keeps the image),
// the overlay that shows the figures over the view, hit tests, the fill
// tool's area and the ".mkx" figure files.
#include <cstdint>
#include <memory>

#include "editor/view/MaskFigure.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/Dib8Work.h"
#include "imagelib/ops/HSV.h"
#include "imagelib/ops/Paint24.h"
#include "imagelib/ops/Paint32.h"
#include "imagelib/ops/Paint8.h"
#include "platform/GeomTypes.h"

class ITextRaster;

// The view's paint hook: called once per paint with the image to be shown.
// A tool that can draw on a part of the image sets partFn too; the view
// then passes only the part it repaints, with its place in the image. One
// that can draw at screen resolution sets screenFn: the view passes a part
// of the zoomed picture, where an image point p lands at
// trunc(p * zoom + 0.5) - shift.
using PaintHookFn = void (*)(CDib* display, void* data);
using PaintPartFn = void (*)(CDib* part, plat::Point origin, void* data);
using PaintScreenFn = void (*)(CDib* part, double zoom, plat::Point shift, void* data);
struct PaintHookSlot {
  PaintHookFn fn = nullptr;
  void* data = nullptr;
  PaintPartFn partFn = nullptr;
  PaintScreenFn screenFn = nullptr;
};

// The paint hooks of the list given as data: DrawOverlay(*display),
// DrawOverlay(*part, origin) and DrawOverlayScaled(*part, zoom, shift).
void MaskOverlayCallback(CDib* display, void* data);
void MaskOverlayPartCallback(CDib* part, plat::Point origin, void* data);
void MaskOverlayScreenCallback(CDib* part, double zoom, plat::Point shift, void* data);

class CMaskFigureList {
 public:
  CMaskFigureList() = default;
  CMaskFigureList(const CMaskFigureList&) = delete;
  CMaskFigureList& operator=(const CMaskFigureList&) = delete;
  virtual ~CMaskFigureList();

  // The mask sized to the image (which the list keeps as the current image),
  // the vertex handle, and the overlay installed in hook (may be null).
  int Init(CDib& image, PaintHookSlot* hook = nullptr);
  // Gradient labels are drawn through it; none = no labels.
  void SetTextRaster(ITextRaster* raster) { m_textRaster = raster; }

  int Render();
  int DrawFigure(const CMaskFigure& figure, int toMask);
  int DrawOverlay(CDib& display);
  // The same on a cut-out of the display image whose (0, 0) is origin.
  int DrawOverlay(CDib& part, plat::Point origin);
  // The same on a part of the zoomed picture: an image point p lands at
  // trunc(p * zoom + 0.5) - shift; an image pixel covers the part's pixels
  // from its own place up to its right and lower neighbours'. At 1:1 the
  // part is the image's part at shift (DrawOverlay).
  int DrawOverlayScaled(CDib& part, double zoom, plat::Point shift);
  int DrawFigureInProgress(const CMaskFigure& figure);

  int HitTest(int x, int y);
  double FindNearestPoint(int x, int y, int* figure, int* point) const;
  double FindNearestEdge(int x, int y, int* figure, int* point) const;
  static int EllipseArcToPolygon(int l, int t, int r, int b, int x1, int y1, int x2, int y2, CFloatPoly2D& out);

  int FillArea(int x, int y, _HSV low, _HSV high, int subtract);
  int IsFillCandidate(int x, int y) const;
  void FillPinholes();
  // FALSE (points kept) when memory runs out.
  int MaskToRuns();

  int WriteMaskFile(const char* path) const;
  // FALSE (figures, flags and radius kept) for a file that can't be read or
  // does not hold a whole, well-formed figure list.
  int ReadMaskFile(const char* path);

  // The image the list was made for (the document's current image).
  CDib* Image() const { return m_image; }

  CPaint24 m_paintImage;
  CDib8Work m_work8;
  CDib m_handleImage;
  CPaint32 m_paintHandle;
  _HSV m_hsvLow{};
  _HSV m_hsvHigh{};
  CMaskFigureArray m_figures;
  CMaskFigure m_current;
  CDib m_mask;
  CDib m_bitmapMask;
  CPaint8 m_paintMask;
  int m_nBlur = 0;
  int m_bShowConnection = 0;
  int m_bInvert = 0;
  int m_bShowFigures = 1;
  int m_bSolid = 1;
  int m_bMaskValid = 0;

 private:
  // m_mask the current image's size and attached; FALSE when it can't be.
  int SizeMask();
  int FigureValue(const CMaskFigure& figure) const;
  // One figure of the overlay on a part whose (0, 0) is origin.
  int DrawShifted(const CMaskFigure& figure, CDib& part, plat::Point origin);
  void DrawHandles(const CPoly2D& p);
  void DrawRectangle(const CMaskFigure& figure, int v, int toMask);
  void DrawGradientOverlay(const CMaskFigure& figure);
  void DrawLabel(int x, int y, int value, plat::ColorRef text, plat::ColorRef back);
  void DottedLine(int x1, int y1, int x2, int y2);
  void InvertLine(int x1, int y1, int x2, int y2);
  int ScanFill(int x, int y);
  // Mask bytes x1 <= x < x2 (either order) of row y, clipped to the mask.
  void MaskRun(int x1, int x2, int y, int v);

  CDib* m_image = nullptr;
  PaintHookSlot* m_hook = nullptr;
  ITextRaster* m_textRaster = nullptr;
};
