#pragma once
// The output-format dialog without its widgets: width, height (cm) and
// resolution with their texts, the fit and cutting-border switches, the
// filter, the frame dragged over the preview, the keys (written also after
// Cancel) and the crop offset for MakeOutputFormat; and the command.
#include <functional>
#include <memory>
#include <string>

#include "editor/shell/ToolParams.h"
#include "platform/GeomTypes.h"

class CDib;
class CImageDocument;

struct FormatterValues {
  int fitIn = 1;      // "completely fit in" ("FMTBorder")
  int cutBorder = 1;  // "2mm cutter-border" ("FMTTol")
  int filter = 0;
};

extern const CToolDecl<FormatterValues> kFormatter;

class CFormatterModel {
 public:
  enum Update : int { UpdWidth = 1, UpdHeight = 2, UpdDpi = 4 };

  // The keys, then the image's physical size when it has a resolution.
  void Load(const CToolSettings& settings, const CDib* image);
  // Texts only when width, height and resolution are all above 0.
  bool Save(CToolSettings& settings) const;

  bool Valid() const { return m_dWidthCm > 0 && m_dHeightCm > 0 && m_dDpi > 0; }
  void OnWidthTyped(const std::string& text);
  void OnHeightTyped(const std::string& text);
  void OnDpiText(const std::string& text);
  // With no size stored or taken from the image: w x h cm (the first
  // photo format), so the dialog opens on a format.
  void DefaultSize(double w, double h);
  // A provider format from the "Landscape" list (turned for "Portrait").
  void PickFormat(double w, double h, int dpi, bool portrait);
  // Rewrites the texts of the bits; with an image and valid values the
  // image, frame and inner rectangles for a preview of client size.
  void Recompute(int bits, int imageWidth, int imageHeight, int clientWidth, int clientHeight);

  // Crop mode only: a press inside the image's preview rectangle.
  void ButtonDown(int x, int y);
  // true when the frame moved (and stays inside the image).
  bool MouseMove(int x, int y);
  void ButtonUp() { m_bDragging = false; }

  // The frame's offset in image pixels; 0 for an empty preview rectangle.
  plat::Point CropOffset(int imageWidth, int imageHeight) const;

  double m_dWidthCm = 0, m_dHeightCm = 0, m_dDpi = 0;
  std::string widthText, heightText, dpiText;
  FormatterValues values;
  plat::Rect m_rcImage{}, m_rcFrame{}, m_rcInner{};
  plat::Point m_ptDrag{};
  bool m_bDragging = false;
};

// Transform/Output format: the dialog (true for OK), then MakeOutputFormat
// with one undo entry "Output format" and the refresh. 1 or 0.
int DoOutputFormat(CImageDocument& doc, const std::function<bool(CFormatterModel&)>& dialog,
                   const std::function<void()>& refreshOrFit);
