#pragma once
// A print layout: XPages x YPages printer sheets, the printer setup whose
// orientation they use, and the elements in drawing order (the last one is
// the current element). Three coordinate spaces: the page view (screen
// pixels from the top left of the page area; element rectangles in memory),
// layout files (millimetres, double) and the printer (printer pixels from
// the top left of the first sheet's printable area).
//
// Text elements keep their text (bytes + one NUL) in side files
// "PE_%08X.txt" of the data folder, which the layout owns: removing an
// element deletes its side file. Only such files of the data folder are
// ever deleted; loading a layout file never writes to a path it holds.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/print/PrintElement.h"
#include "editor/print/PrinterSetup.h"
#include "editor/shell/ITextRaster.h"
#include "platform/Prompter.h"

class CProfileFile;

class CPrintLayout {
 public:
  static constexpr int kMaxPages = 100;
  static constexpr int kPreviewBox = 160;
  static constexpr int kPreviewQuality = 85;

  // The page view's picture as shown (any depth); null when it can't be had.
  using PreviewCapture = std::function<std::unique_ptr<CDib>()>;

  CPrintLayout(CPrinterSetup& setup, std::string sideFolder, plat::Prompter* prompter);
  ~CPrintLayout();  // removes the elements and their side files
  CPrintLayout(const CPrintLayout&) = delete;
  CPrintLayout& operator=(const CPrintLayout&) = delete;

  CPrinterSetup& Setup() { return m_Setup; }
  const CPrinterSetup& Setup() const { return m_Setup; }
  int XPages() const { return m_XPages; }
  int YPages() const { return m_YPages; }
  // 1..kMaxPages each; false (unchanged) otherwise. The view is recomputed.
  bool SetPages(int x, int y);

  // The space the page view may take; the view is the page area
  // (XPages * horzSize by YPages * vertSize millimetres) fitted into it.
  void SetViewBox(int width, int height);
  void RecomputeView();
  int ViewWidth() const { return m_ViewW; }
  int ViewHeight() const { return m_ViewH; }
  // View pixels per millimetre (0 before the capabilities are known).
  double VpmX() const;
  double VpmY() const;

  // Millimetres (left, top, width, height) to a view rectangle and back.
  plat::Rect FileToView(double left, double top, double width, double height) const;
  void ViewToFile(const plat::Rect& r, double* left, double* top, double* width, double* height) const;
  // Each edge e to trunc(e / vpm * pxPerMm).
  plat::Rect ViewToPrinter(const plat::Rect& r) const;

  const std::vector<CPrintElement>& Elements() const { return m_Elements; }
  std::vector<CPrintElement>& Elements() { return m_Elements; }
  void Add(CPrintElement element);
  // Removes one element (its side file and thumbnail with it).
  void RemoveAt(int index);
  void RemoveAll();

  // A new side file holding text and one NUL, under a free name of the
  // side folder; its path in *path. False when it can't be written.
  bool CreateTextFile(std::string_view text, std::string* path) const;
  // True for "PE_" + 8 hexadecimal digits + ".txt" directly in the side folder.
  bool IsSideFile(const std::string& path) const;

  void SetPreviewCapture(PreviewCapture capture) { m_Capture = std::move(capture); }

  // Replaces the file with the printer sections and, with the flag, the
  // page, element and preview sections: all or nothing (false keeps the
  // old file).
  bool SaveLayout(const char* path, bool withLayout);
  // Reads the printer sections and, with the flag, replaces the pages and
  // elements. False with the layout unchanged for missing printer sections
  // or pages outside 1..kMaxPages; false after the elements read so far for
  // an element that can't be made (its section missing, a position that is
  // not a number of millimetres). A layout beyond the page view shows
  // string 500 once.
  bool LoadLayout(const char* path, bool withLayout);
  // Every element's shown rectangle within the page view.
  bool IsLayoutInPage() const;
  // Largest line width and summed line heights of a text element's side
  // file, in its font.
  plat::Size MeasureText(const CPrintElement& element, ITextRaster& raster) const;

  // "PrtElem%03d".
  static std::string ElementSection(int index);

 private:
  bool WriteElement(CProfileFile& f, int index, const CPrintElement& e) const;
  bool ReadElement(CProfileFile& f, int index, CPrintElement* e) const;
  bool WritePreview(CProfileFile& f) const;
  bool CreateSideFile(const void* bytes, size_t size, std::string* path) const;
  void DeleteSideFile(const CPrintElement& e) const;

  CPrinterSetup& m_Setup;
  std::string m_SideFolder;
  plat::Prompter* m_Prompter;
  PreviewCapture m_Capture;
  std::vector<CPrintElement> m_Elements;
  int m_XPages = 1;
  int m_YPages = 1;
  int m_BoxW = 0, m_BoxH = 0;
  int m_ViewW = 0, m_ViewH = 0;
};
