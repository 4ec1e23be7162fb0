/*
 * Holds the elements of a print layout in view pixels and converts them to millimetres for layout
 * files and to printer pixels for printing. The conversions share one scale, derived from the
 * fitted view and the printer's page size, so RecomputeView has to run after a change of pages,
 * box or capabilities and before any conversion. Saving collects its writes in a profile file that
 * is flushed when each of them succeeded. Loading checks the page values first, then rebuilds the
 * elements one by one. Text lives in side files, which are read again for saving and measuring and
 * go away with their elements.
 */
#include "editor/print/PrintLayout.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "editor/print/ProfileFile.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/TextIO.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/core/JpegStream.h"
#include "imagelib/ops/Dib24Work.h"
#include "platform/File.h"

namespace {

constexpr const char* kPage = "Page";
constexpr size_t kMaxTextBytes = size_t(16) << 20;
constexpr int kMaxElements = 100000;
constexpr int kNameTries = 100000;
// Element positions and sizes in millimetres beyond this are damage: a
// hundred pages of the largest paper stay well inside it.
constexpr double kMaxFileMm = 1e5;

// Rounds non-negative values half up: 2.5 gives 3, 2.4 gives 2.
int Round(double v) { return int(std::trunc(v + 0.5)); }

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The 15 characters are 3 for the prefix, 8 digits and 4 for the extension. Lower-case digits are
// refused because CreateSideFile writes the number with %08X.
bool IsSideFileName(const std::string& name) {
  if (name.size() != 15 || name.compare(0, 3, "PE_") != 0 || name.compare(11, 4, ".txt") != 0) return false;
  return std::all_of(name.begin() + 3, name.begin() + 11,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

}  // namespace

// The setup is held by reference and must outlive the layout.
CPrintLayout::CPrintLayout(CPrinterSetup& setup, std::string sideFolder, plat::Prompter* prompter)
    : m_Setup(setup), m_SideFolder(std::move(sideFolder)), m_Prompter(prompter) {}

// Side files last no longer than the layout; a saved layout file carries its own copy of each
// text.
CPrintLayout::~CPrintLayout() { RemoveAll(); }

// Elements keep their view pixels when the scale changes here, so the same rectangle then stands
// for other millimetres.
bool CPrintLayout::SetPages(int x, int y) {
  if (x < 1 || x > kMaxPages || y < 1 || y > kMaxPages) return false;
  m_XPages = x;
  m_YPages = y;
  RecomputeView();
  return true;
}

void CPrintLayout::SetViewBox(int width, int height) {
  m_BoxW = std::max(width, 0);
  m_BoxH = std::max(height, 0);
  RecomputeView();
}

// Compares the proportions by cross-multiplying in 64 bits, without fractions. A box of 800 x 600
// with one sheet of 200 x 280 mm: 800 * 280 = 224000 is more than 600 * 200 = 120000, so the
// height decides and the view is 428 x 600. Without a page size the view is empty.
void CPrintLayout::RecomputeView() {
  const int64_t areaW = int64_t(m_XPages) * m_Setup.horzSize, areaH = int64_t(m_YPages) * m_Setup.vertSize;
  if (areaW <= 0 || areaH <= 0) {
    m_ViewW = m_ViewH = 0;
    return;
  }
  if (int64_t(m_BoxW) * areaH <= int64_t(m_BoxH) * areaW) {  // the width decides
    m_ViewW = m_BoxW;
    m_ViewH = int(m_BoxW * areaH / areaW);
  } else {
    m_ViewH = m_BoxH;
    m_ViewW = int(m_BoxH * areaW / areaH);
  }
}

// The resolution cancels out, leaving view width / (sheets * sheet width in mm): 428 pixels over
// one 200 mm sheet give 2.14.
double CPrintLayout::VpmX() const {
  const CPrinterSetup& s = m_Setup;
  if (!s.horzSize || !s.horzRes) return 0;
  return m_ViewW * (double(s.horzRes) / s.horzSize) / (double(m_XPages) * s.horzRes);
}

double CPrintLayout::VpmY() const {
  const CPrinterSetup& s = m_Setup;
  if (!s.vertSize || !s.vertRes) return 0;
  return m_ViewH * (double(s.vertRes) / s.vertSize) / (double(m_YPages) * s.vertRes);
}

// Width and height are rounded by themselves, not the right and bottom edges, so equal sizes stay
// equal wherever they lie. At 2 pixels per mm, left 10.3 and width 20.3 give 21 and 41, hence
// right 62, where rounding the edge itself would give 61.
plat::Rect CPrintLayout::FileToView(double left, double top, double width, double height) const {
  const double vx = VpmX(), vy = VpmY();
  plat::Rect r;
  r.left = Round(left * vx);
  r.top = Round(top * vy);
  r.right = r.left + Round(width * vx);
  r.bottom = r.top + Round(height * vy);
  return r;
}

// The inverse of FileToView apart from its rounding. An unknown scale gives zeros instead of a
// division by zero.
void CPrintLayout::ViewToFile(const plat::Rect& r, double* left, double* top, double* width, double* height) const {
  const double vx = VpmX(), vy = VpmY();
  *left = vx ? r.left / vx : 0;
  *top = vy ? r.top / vy : 0;
  *width = vx ? (r.right - r.left) / vx : 0;
  *height = vy ? (r.bottom - r.top) / vy : 0;
}

// Each edge is converted alone, so two rectangles sharing an edge in the view share it on paper
// too. At 2 view pixels and 11.8 printer pixels per mm, edge 5 becomes 29.5 and is cut to 29.
plat::Rect CPrintLayout::ViewToPrinter(const plat::Rect& r) const {
  const double vx = VpmX(), vy = VpmY();
  auto x = [&](int e) { return vx ? int(std::trunc(e / vx * m_Setup.pxPerMmX)) : 0; };
  auto y = [&](int e) { return vy ? int(std::trunc(e / vy * m_Setup.pxPerMmY)) : 0; };
  return {x(r.left), y(r.top), x(r.right), y(r.bottom)};
}

void CPrintLayout::Add(CPrintElement element) { m_Elements.push_back(std::move(element)); }

// The side file goes first, while the element still holds its path. An index out of range is
// ignored.
void CPrintLayout::RemoveAt(int index) {
  if (index < 0 || size_t(index) >= m_Elements.size()) return;
  DeleteSideFile(m_Elements[size_t(index)]);
  m_Elements.erase(m_Elements.begin() + index);
}

void CPrintLayout::RemoveAll() {
  // Going from the back means no remaining element has to be shifted down.
  for (int i = int(m_Elements.size()) - 1; i >= 0; --i) RemoveAt(i);
}

// The path must equal the one rebuilt from the side folder and the name, so a file of the same
// name elsewhere does not count.
bool CPrintLayout::IsSideFile(const std::string& path) const {
  const std::string name = FileNamePart(path);
  return IsSideFileName(name) && path == PathInFolder(m_SideFolder, name);
}

// Both tests are needed: the Name of an image element is the path of the user's picture, which
// must stay.
void CPrintLayout::DeleteSideFile(const CPrintElement& e) const {
  if ((e.Type & CPrintElement::kText) && IsSideFile(e.Name)) ::unlink(e.Name.c_str());
}

// Tries successive numbers, starting at the current time in seconds, until a name is free. On
// failure *path is left alone and a partly written file is removed.
bool CPrintLayout::CreateSideFile(const void* bytes, size_t size, std::string* path) const {
  uint32_t number = uint32_t(std::time(nullptr));
  for (int tries = 0; tries < kNameTries; ++tries, ++number) {
    // 15 characters and the NUL fill this buffer exactly.
    char name[16];
    std::snprintf(name, sizeof name, "PE_%08X.txt", unsigned(number));
    const std::string full = PathInFolder(m_SideFolder, name);
    if (full.empty()) return false;
    // O_EXCL makes the test for a free name and the creation one step, so an existing file is not
    // overwritten.
    const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(fd, p + done, size - done);
      // A write cut short by a signal before any byte went out is repeated; other errors and a
      // zero result leave done below size, which fails below.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += size_t(n);
    }
    // close comes first in the condition so that the descriptor is released after a short write
    // too. Its result counts because some write errors are reported only there.
    const bool ok = ::close(fd) == 0 && done == size;
    if (!ok) {
      ::unlink(full.c_str());
      return false;
    }
    *path = full;
    return true;
  }
  return false;
}

// Readers stop at the first NUL, so text behind an embedded NUL is stored but not shown by
// MeasureText.
bool CPrintLayout::CreateTextFile(std::string_view text, std::string* path) const {
  std::string bytes(text);
  bytes.push_back('\0');
  return CreateSideFile(bytes.data(), bytes.size(), path);
}

// Three digits are a minimum: 7 gives PrtElem007, 1234 gives PrtElem1234.
std::string CPrintLayout::ElementSection(int index) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "PrtElem%03d", index);
  return buf;
}

// An empty layout counts as inside.
bool CPrintLayout::IsLayoutInPage() const {
  return std::all_of(m_Elements.begin(), m_Elements.end(), [&](const CPrintElement& e) {
    const plat::Rect r = e.ShownRect();
    return r.left >= 0 && r.top >= 0 && r.right <= m_ViewW && r.bottom <= m_ViewH;
  });
}

// Positions go out in millimetres, so the file does not depend on the size of the view.
bool CPrintLayout::WriteElement(CProfileFile& f, int index, const CPrintElement& e) const {
  const std::string s = ElementSection(index);
  const char* sec = s.c_str();
  double left, top, width, height;
  ViewToFile(e.rect, &left, &top, &width, &height);
  bool ok = f.WriteHex(sec, "Type", int(e.Type)) && f.WriteString(sec, "Name", e.Name.c_str()) &&
            f.WriteDouble(sec, "PosLeft", left) && f.WriteDouble(sec, "PosTop", top) &&
            f.WriteDouble(sec, "PosWidth", width) && f.WriteDouble(sec, "PosHeight", height);
  // An element with both flags is written as an image, matching ReadElement, which tests the image
  // flag first.
  if (!ok || !(e.Type & CPrintElement::kText) || (e.Type & CPrintElement::kImage)) return ok;
  std::string text;
  // An unreadable side file fails the whole save. The size written includes the closing NUL, so
  // "abc" is stored with TextSize 4.
  if (!plat::ReadWholeFile(e.Name, &text, kMaxTextBytes)) return false;
  return f.WriteInt(sec, "FontSize", e.FontSize) && f.WriteInt(sec, "TextSizeX", e.TextSizeX) &&
         f.WriteInt(sec, "TextSizeY", e.TextSizeY) && f.WriteInt(sec, "Bold", e.Bold) &&
         f.WriteInt(sec, "Italic", e.Italic) && f.WriteInt(sec, "Underline", e.Underline) &&
         f.WriteInt(sec, "Transparent", e.Transparent) && f.WriteHex(sec, "TColor", int(e.TColor)) &&
         f.WriteHex(sec, "BColor", int(e.BColor)) && f.WriteString(sec, "FontName", e.FontName.c_str()) &&
         f.WriteInt(sec, "TextSize", int(text.size())) && f.WriteStruct(sec, "TextData", text.data(), text.size());
}

// Having no capture is a success without a preview, but a capture that yields no usable picture
// fails the save.
bool CPrintLayout::WritePreview(CProfileFile& f) const {
  if (!m_Capture) return true;
  std::unique_ptr<CDib> shot = m_Capture();
  if (!shot || !shot->Width() || (shot->Bits() != 24 && !shot->Convert(24))) return false;
  CDib24Work work;
  std::unique_ptr<CDib> small = work.Scale(*shot, kPreviewBox, kPreviewBox, 1);
  if (!small) return false;
  CJpeg jpeg;
  unsigned char* blob = jpeg.SaveJPG_Mem(*small, kPreviewQuality);
  if (!blob) return false;
  const size_t size = size_t(CJpegStream::BlobCount(blob)) + 4;
  const bool ok = f.WriteInt(kPage, "PreviewSize", int(size)) && f.WriteStruct(kPage, "PreviewData", blob, size);
  std::free(blob);
  return ok;
}

// The first failed write stops the ones after it, and Discard then drops what was collected.
bool CPrintLayout::SaveLayout(const char* path, bool withLayout) {
  CProfileFile f(path);
  bool ok = m_Setup.Save(f);
  if (ok && withLayout) {
    ok = f.WriteInt(kPage, "ElemCount", int(m_Elements.size())) && f.WriteInt(kPage, "XPages", m_XPages) &&
         f.WriteInt(kPage, "YPages", m_YPages) && f.WriteInt(kPage, "Landscape", m_Setup.IsLandscape() ? 1 : 0);
    for (size_t i = 0; ok && i < m_Elements.size(); ++i) ok = WriteElement(f, int(i), m_Elements[i]);
    ok = ok && WritePreview(f);
  }
  if (ok) ok = f.Flush();
  if (!ok) f.Discard();
  return ok;
}

// Needs the view scale to be set already, since the rectangle is converted at once. The side file
// is created as the last step, so an element that fails earlier leaves no file behind.
bool CPrintLayout::ReadElement(CProfileFile& f, int index, CPrintElement* e) const {
  const std::string s = ElementSection(index);
  const char* sec = s.c_str();
  // Every element the program writes has its section: a missing one is damage.
  if (!f.HasSection(sec)) return false;
  e->Type = uint32_t(f.GetHex(sec, "Type", 0));
  f.GetString(sec, "Name", &e->Name, "");
  const double left = f.GetDouble(sec, "PosLeft", 0), top = f.GetDouble(sec, "PosTop", 0);
  const double width = f.GetDouble(sec, "PosWidth", 0), height = f.GetDouble(sec, "PosHeight", 0);
  // Finiteness is tested separately because a NaN compares false with the limit and would pass.
  for (double v : {left, top, width, height})
    if (!std::isfinite(v) || std::abs(v) > kMaxFileMm) return false;
  e->rect = FileToView(left, top, width, height);
  if (e->Type & CPrintElement::kImage) {
    CDib24Work work;
    std::unique_ptr<CDib> thumb = work.LoadSize(e->Name.c_str(), e->rect.right - e->rect.left,
                                                e->rect.bottom - e->rect.top, 0xFFFFFF);
    // A picture that can't be loaded makes the element, and with it the layout, fail.
    if (!thumb) return false;
    e->thumbnail = std::move(thumb);
    return true;
  }
  if (!(e->Type & CPrintElement::kText)) return true;
  e->FontSize = f.GetInt(sec, "FontSize", 0);
  e->TextSizeX = f.GetInt(sec, "TextSizeX", 0);
  e->TextSizeY = f.GetInt(sec, "TextSizeY", 0);
  e->Bold = f.GetInt(sec, "Bold", 0);
  e->Italic = f.GetInt(sec, "Italic", 0);
  e->Underline = f.GetInt(sec, "Underline", 0);
  e->Transparent = f.GetInt(sec, "Transparent", 0);
  e->TColor = uint32_t(f.GetHex(sec, "TColor", 0));
  e->BColor = uint32_t(f.GetHex(sec, "BColor", 0));
  f.GetString(sec, "FontName", &e->FontName, "");
  if (e->FontName.size() > CPrintElement::kMaxFontName) e->FontName.resize(CPrintElement::kMaxFontName);
  const int size = f.GetInt(sec, "TextSize", 0);
  // An empty text still has its NUL and a size of 1, so 0 means damage.
  if (size <= 0 || size_t(size) > kMaxTextBytes) return false;
  std::vector<uint8_t> text;
  if (!f.GetStruct(sec, "TextData", &text, size_t(size))) return false;
  // The file's path is never written to: the text gets a side file of ours.
  return CreateSideFile(text.data(), text.size(), &e->Name);
}

// The page values are checked and the setup loaded before RemoveAll, so those failures leave the
// old elements in place.
bool CPrintLayout::LoadLayout(const char* path, bool withLayout) {
  CProfileFile f(path);
  const int xPages = f.GetInt(kPage, "XPages", 1), yPages = f.GetInt(kPage, "YPages", 1);
  const int count = f.GetInt(kPage, "ElemCount", 0);
  if (withLayout && (xPages < 1 || xPages > kMaxPages || yPages < 1 || yPages > kMaxPages || count < 0 ||
                     count > kMaxElements))
    return false;
  if (!m_Setup.Load(f)) return false;
  if (!withLayout) return true;
  RemoveAll();
  m_XPages = xPages;
  m_YPages = yPages;
  // The order matters: capabilities are read for the new orientation, the view is fitted to them,
  // and ReadElement then uses the resulting scale.
  m_Setup.SetOrientation(f.GetInt(kPage, "Landscape", 0) ? 2 : 1);
  m_Setup.ReadDeviceCaps();
  RecomputeView();
  for (int i = 0; i < count; ++i) {
    CPrintElement e;
    if (!ReadElement(f, i, &e)) return false;
    m_Elements.push_back(std::move(e));
  }
  // A layout that is too large is reported but still counts as loaded.
  if (!IsLayoutInPage())
    plat::MessageBox(m_Prompter, KalveroStrings().Get(IDS_TEMPLATE_TOO_LARGE), "", plat::MB_OK);
  return true;
}

// Width is the widest piece, height the sum: pieces of 120 x 28 and 90 x 28 give 120 x 56. An
// unreadable file gives 0 x 0, which callers must expect.
plat::Size CPrintLayout::MeasureText(const CPrintElement& element, ITextRaster& raster) const {
  plat::Size extent{0, 0};
  std::string data;
  if (!plat::ReadWholeFile(element.Name, &data, kMaxTextBytes)) return extent;
  const size_t nul = data.find('\0');
  if (nul != std::string::npos) data.resize(nul);
  TextFont font;
  font.face = element.FontName;
  font.pixelHeight = element.FontSize;
  font.bold = element.Bold != 0;
  font.italic = element.Italic != 0;
  font.underline = element.Underline != 0;
  for (std::string_view piece : textio::SplitPieces(data, 259)) {
    const plat::Size s = raster.Measure(std::string(textio::CutLineEnd(piece)), font);
    extent.cx = std::max(extent.cx, s.cx);
    extent.cy += s.cy;
  }
  return extent;
}
