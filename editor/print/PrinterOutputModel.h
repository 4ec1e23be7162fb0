#pragma once
// The layout editor without its window: the layout and its page view, the
// raster, picking and dragging of elements with the tracker's rules, adding
// images, and every command of the editor's context menu. Rectangles are in
// page-view pixels; the window only paints this state and feeds it mouse
// positions.
#include <functional>
#include <memory>
#include <string>

#include "editor/print/PrintLayout.h"
#include "editor/shell/ITextRaster.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

// A text element's values as the labelling dialog gives them.
struct LayoutTextValues {
  std::string text;
  std::string face = "Arial";
  uint32_t colour = 0;
  uint32_t back = 0xFFFFFF;
  bool bold = false, italic = false, underline = false, transparent = true;
};

class CPrinterOutputModel {
 public:
  // The tracker's hit codes.
  enum Hit : int {
    hitNothing = -1, hitTopLeft = 0, hitTopRight, hitBottomRight, hitBottomLeft,
    hitTop, hitRight, hitBottom, hitLeft, hitMiddle,
  };
  static constexpr int kHandleSize = 8;
  static constexpr int kMinTrack = 8;

  // Context-menu commands.
  enum : int {
    ID_POSTER = 32919, ID_DATE = 32959, ID_COPYRIGHT = 32955, ID_INSERT_TEXT = 32898,
    ID_PRINTER_SETTINGS = 32892, ID_SAVE_LAYOUT = 32894, ID_LOAD_LAYOUT = 32895, ID_LANDSCAPE = 32969,
    ID_RASTER = 33241, ID_PRINT = 32891, ID_ROTATE = 32897, ID_CLONE = 33113, ID_EDIT_TEXT = 32968,
    ID_CENTER_H = 33203, ID_CENTER_V = 33204, ID_REMOVE = 32896,
  };
  struct Format {
    int command;
    const char* text;
    int longMm, shortMm;
  };
  static const Format kFormats[7];

  // settings: Options "PrintRaster"; text measures text elements.
  CPrinterOutputModel(CPrinterSetup& setup, std::string sideFolder, plat::Prompter* prompter,
                      plat::SettingsStore* settings, ITextRaster* text);

  CPrintLayout& Layout() { return m_Layout; }
  const CPrintLayout& Layout() const { return m_Layout; }
  CPrinterSetup& Setup() { return m_Layout.Setup(); }
  int ViewW() const { return m_Layout.ViewWidth(); }
  int ViewH() const { return m_Layout.ViewHeight(); }
  int TotalMmW() const { return m_Layout.XPages() * m_Layout.Setup().horzSize; }
  int TotalMmH() const { return m_Layout.YPages() * m_Layout.Setup().vertSize; }
  int TotalPxW() const { return m_Layout.XPages() * m_Layout.Setup().horzRes; }
  int TotalPxH() const { return m_Layout.YPages() * m_Layout.Setup().vertRes; }
  bool Empty() const { return m_Layout.Elements().empty(); }
  CPrintElement* Current();

  // Measures the printer and fits the page area into the client size;
  // false when the printer has no capabilities.
  bool Relayout(int clientW, int clientH);

  // An image element (flags: 1) fitted into half the view, or at its printed
  // size when the file knows its resolution and that fits; centred, or with
  // its top left at *point pushed inside the view. False (layout unchanged)
  // when the file can't be read or scaled.
  bool AddImage(const std::string& path, uint32_t flags, const plat::Point* point);
  // Left and top to the nearest raster step, then the longer side snapped
  // and the other from the element's natural proportions. Raster 0: nothing.
  void SnapToRaster(CPrintElement& e);
  // After the page area shrank: elements beyond it go to the top left, the
  // k-th 8 k pixels along the longer side.
  void FitElementsToPage();
  // "%s [%d]   X:%.1f, Y:%.1f  [%.1f x %.1f]  cm", or the title alone.
  std::string Caption(const CPrintElement* e) const;

  // The tracker's hit test of a rectangle (handles inside it).
  static int HitTestRect(const plat::Rect& r, plat::Point p);
  // The topmost element under p (index, -1 for none) and its hit code.
  int HitTest(plat::Point p, int* code) const;

  // Left button down: picks from the top; false (selection frame cleared)
  // when no element is hit. Then DragTo for every mouse move and EndDrag.
  bool BeginDrag(plat::Point p);
  bool Dragging() const { return m_DragIndex >= 0; }
  // The tracked rectangle for the mouse moved by (dx, dy) since the press.
  plat::Rect DragTo(int dx, int dy);
  const plat::Rect& TrackedRect() const { return m_TrackRect; }
  // Clamps and keeps the aspect of a tracked rectangle (shown orientation).
  void OnChangedRect(plat::Rect& r) const;
  // A changed rectangle is stored (thumbnail rebuilt for a new size,
  // snapped) and its element becomes current; a click sends it to the back.
  void EndDrag();
  void CancelDrag() { m_DragIndex = -1; }

  // Context menu at p: the element under it becomes current.
  void MenuAt(plat::Point p);
  bool IsEnabled(int command) const;
  bool IsChecked(int command) const;

  // The commands on the current element.
  void ToggleFlag(uint32_t flag);
  void RotateElement();
  void CloneElement();
  void CenterHorizontally();
  void CenterVertically();
  void RemoveCurrentElement();
  // Asks string 359 above a ratio of 1.05; false when nothing changed.
  bool ApplyFormat(int longMm, int shortMm);
  // Off: asks the step (text of Options "PrintRaster") through ask; on: off.
  void OnRaster(const std::function<bool(std::string& text)>& ask);
  // 1 <= x, y <= CPrintLayout::kMaxPages.
  bool SetPages(int x, int y) { return m_Layout.SetPages(x, y); }
  // The other orientation onto the printer; the caller relayouts.
  bool ToggleOrientation();

  // A text element from the dialog's values, centred and snapped.
  bool InsertText(const LayoutTextValues& v);
  // The current text element's text; false when its side file can't be read.
  bool ReadText(std::string* text) const;
  // New text and values for the current text element, its size kept.
  bool EditText(const LayoutTextValues& v);

  // The picture scaled to w x h (24 bits), smooth per "HQPPreview".
  std::unique_ptr<CDib> MakeThumb(const std::string& path, int w, int h) const;

  double raster = 0;  // millimetres, 0 = off
  int selectionShown = 1;
  int menuOnElement = 0;
  int hqPreview = 0;
  std::string lastImage;
  std::string title = "Kalvero Printer-output";

 private:
  plat::Rect ShownToOwn(const CPrintElement& e, const plat::Rect& shown) const;
  void MoveToEnd(int index);
  plat::Size Natural(const CPrintElement& e) const;

  CPrintLayout m_Layout;
  plat::Prompter* m_Prompter;
  plat::SettingsStore* m_Settings;
  ITextRaster* m_Text;
  int m_DragIndex = -1;
  int m_DragHit = hitNothing;
  double m_Aspect = 1;
  plat::Rect m_StartRect{};
  plat::Rect m_TrackRect{};
};
