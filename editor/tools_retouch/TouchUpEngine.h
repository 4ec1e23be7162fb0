#pragma once
// The touch-up brush without its widgets: the settings ("Retu*" in
// "Options", all kept always), the brush mask, the dabs of the seven modes
// and the restore dab, the clone reference and its offset, and the size
// rules of the wheel and the scroll bar. Points are image pixels (row 0 at
// the top); a dab reads and writes only pixels inside the image (and, for
// clone and restore, inside the source).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/ToolParams.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/Poly2D.h"
#include "platform/GeomTypes.h"
#include "platform/SettingsStore.h"

class CImageDocument;

struct TouchUpValues {
  int left = 0, top = 0;  // dialog position, screen pixels
  int mode = 0;           // 0 brighten .. 6 red eye
  int colour = 0;         // 0x00BBGGRR, mode 2
  int pen = 10;           // brush diameter, image pixels
  int refX = 0, refY = 0;  // clone reference (default: the image centre)
  int soft = 0, transparent = 0, visible = 0, cloneFix = 0;
};

extern const CToolDecl<TouchUpValues> kTouchUp;

namespace touchup {
enum Mode { kBrighten = 0, kDarken, kPaint, kClone, kSharpen, kUnsharpen, kRedEye };
constexpr int kMinPen = 2;
constexpr int kMaxPen = 512;
constexpr const char* kPolygonKey = "RetuPoly";
}  // namespace touchup

struct TouchUpSettings {
  TouchUpValues values;
  CPoly2D polygon;  // the brush polygon, empty for none
};

// The settings of "Options"; the reference defaults to (width / 2, height / 2).
TouchUpSettings LoadTouchUpSettings(const plat::SettingsStore& store, int imageWidth, int imageHeight);
// Every value, the polygon as "RetuPoly" bytes; false when a write failed.
bool SaveTouchUpSettings(plat::SettingsStore& store, const TouchUpSettings& settings);
// The polygon as little-endian int32 pairs x, y and back (an incomplete
// last pair is dropped).
std::vector<uint8_t> PolygonToBytes(const CPoly2D& polygon);
CPoly2D PolygonFromBytes(const std::vector<uint8_t>& bytes);

// The brush as an 8-bit coverage image: the circle of diameter size
// (side size + 2), or, with a polygon of at least one point, the polygon
// filled (its bounding box grown by 2), soft and transparent applied. Null
// when memory is short.
std::unique_ptr<CDib> MakeBrushMask(int size, const CPoly2D* polygon, bool soft, bool transparent);

// The size after a Ctrl+wheel turn: max(size / 10, 2) larger for a negative
// delta, smaller otherwise, within 2..512, even.
int WheelBrushSize(int size, int delta);
// The size for a new scroll position (size - 2 over 0..512): an odd
// position moves one further in the direction of the change.
int ScrollBrushSize(int newPos, int oldPos);

class CTouchUpEngine {
 public:
  explicit CTouchUpEngine(CImageDocument& document) : doc_(document) {}

  // Takes the start copy, pushes the undo entry "Touchup" of the whole
  // image, builds the mask and loads the clone source from clonePath when
  // that names a readable image. False without image or memory (nothing
  // pushed then).
  bool Open(const TouchUpSettings& settings, const std::string& clonePath, const char* undoText);
  // The mask for the current size and options; false (no mask, dabs do
  // nothing) when it can't be made.
  bool RebuildMask();

  // The dab's rectangle around image point p (restore places the circle
  // half a pixel further up and left).
  plat::Rect DabRect(plat::Point p, bool restore) const;
  // One dab of the mode at p; changed receives the rectangle in image
  // pixels. Sets the modified flag. False when nothing could be done.
  bool PaintDab(plat::Point p, plat::Rect* changed);
  // Paints the start copy back under the mask.
  bool RestoreDab(plat::Point p, plat::Rect* changed);

  // Ctrl + click: the reference at p, the start copy as clone source.
  void SetReference(plat::Point p);
  // The offset rules of a button going down at p (before its first dab).
  void LeftDown(plat::Point p);
  void RightDown(plat::Point p);
  // A mouse move to p: the offset follows while no reference was just set.
  void Moved(plat::Point p);
  void LeftUp();
  void RightUp();
  // The fixed-clone switch turns the reference-just-set state on.
  void SetCloneFix(bool on);
  // A new brush polygon (image pixels): it becomes the brush, centred
  // reference included; false for an empty polygon.
  bool DefinePolygon(const CPoly2D& imagePolygon);

  // The current image inside the dab rectangle around p with the clone
  // source put in where the mask is set (the cursor's preview); null when
  // there is nothing to show.
  std::unique_ptr<CDib> ClonePreview(plat::Point p) const;
  // Where the clone takes the middle of the brush from.
  plat::Point CloneCentre() const { return {values.refX + offset.x, values.refY + offset.y}; }
  const CDib& CloneImage() const { return cloneSource.Adr() ? cloneSource : start; }

  TouchUpValues values;
  CPoly2D polygon;       // moved to start at (0, 0)
  bool polyBrush = false;  // "free brush"; off whenever the tool opens
  CDib mask;             // 8-bit coverage, empty when it could not be made
  CDib start;            // the image as the tool opened
  CDib cloneSource;      // empty: the start copy
  plat::Point offset{0, 0};
  plat::Point firstStroke{0, 0};
  plat::Point last{0, 0};
  bool refJustSet = true;

 private:
  // The mask's size and the half sizes H, V of the source placement.
  plat::Size MaskSize() const;
  CImageDocument& doc_;
};
