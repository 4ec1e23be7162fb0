/*
 * Keeps the state of an index print and works out where each picture and text goes. Load,
 * OnCommand and Click change the options, the columns and the selection. Layout then copies the
 * inputs into an IndexLayout and runs Compute, on whose results the cell, hit test and caption
 * functions rely. A layout is a snapshot, so a new one is needed after the images, the columns or
 * the text options change. Pages are stacked downwards in one coordinate space, page p starting at
 * p * H.
 */
#include "editor/print/IndexPrintModel.h"

#include <algorithm>
#include <strings.h>

#include "editor/shell/CalcFitRect.h"
#include "editor/shell/ExifTexts.h"
#include "editor/shell/KalveroStrings.h"

namespace {

constexpr const char* kOptions = "Options";
constexpr const char* kText = "Text";
constexpr int kCaption = 203;

// The dot must come after the last slash, so a folder such as "/a.mpg/film" does not count.
bool IsMpg(const std::string& path) {
  const size_t dot = path.rfind('.'), slash = path.rfind('/');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
         strcasecmp(path.c_str() + dot, ".mpg") == 0;
}

}  // namespace

// The order matters, as each value feeds the next. With W 1000, H 1400, 5 columns, text size 0 and
// one line, cellW is 200, gap 8, imageW 192, gridW 992, T 28 and cellH 220. Two strips of T are
// kept free for headline and page number, and one gap is added since the last row needs none below
// it: 1352 / 228 gives 5 rows. Twelve images then take 3 rows on 1 page.
void IndexLayout::Compute() {
  columns = std::max(columns, 1);
  cellW = W / columns;
  gap = std::max(cellW / 25, 1);
  imageW = cellW - gap;
  gridW = columns * cellW - gap;
  T = imageW * (textSize + 115) / 100 - imageW;
  boxH = landscapeOnly ? imageW * 3 / 4 : imageW;
  cellH = boxH + T * lines;
  rowsPerPage = std::max((H + gap - 2 * T) / std::max(cellH + gap, 1), 1);
  rowsAll = (count + columns - 1) / columns;
  pages = (rowsAll + rowsPerPage - 1) / rowsPerPage;
}

// imageW + gap equals cellW. The grid has no gap after its last column, and what is left of the
// width is halved to centre it. The T added to top skips the headline strip.
plat::Rect IndexLayout::Cell(int page, int row, int column) const {
  const int left = column * (imageW + gap) + (W - gridW) / 2;
  const int top = page * H + row * (cellH + gap) + T;
  return {left, top, left + imageW, top + cellH};
}

// With 5 columns and 5 rows a page, index 27 is page 1, row 0, column 2. The column needs no page
// term because a page holds a whole number of rows.
plat::Rect IndexLayout::CellOf(int index) const {
  const int perPage = rowsPerPage * columns;
  return Cell(index / perPage, index % perPage / columns, index % columns);
}

plat::Rect IndexLayout::Headline(int page) const { return {0, page * H, gridW, page * H + T}; }

plat::Rect IndexLayout::PageNumber(int page) const { return {0, (page + 1) * H - T, W, (page + 1) * H}; }

// Right and bottom edges are exclusive, and the gaps between cells hit nothing. The result may lie
// past the last image, so it has to be checked against the image count, as Click does.
int IndexLayout::HitTest(int x, int y) const {
  for (int i = 0; i < pages * rowsPerPage * columns; ++i) {
    const plat::Rect r = CellOf(i);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

void CIndexPrintModel::Load(const plat::SettingsStore* s) {
  if (!s) return;
  columns = std::max(1, s->GetInt(kOptions, "IndexXNum", 5));
  landscapeOnly = s->GetInt(kOptions, "IndexLandscape", 0);
  border = s->GetInt(kOptions, "IndexBorder", 1);
  names = s->GetInt(kOptions, "IndexName", 1);
  dates = s->GetInt(kOptions, "IndexDate", 0);
  comments = s->GetInt(kOptions, "IndexComment", 0);
  font = s->GetString(kText, "IFont", "Arial");
  bold = s->GetInt(kText, "IBold", 0);
  italic = s->GetInt(kText, "IItalic", 0);
  underline = s->GetInt(kText, "IUnderline", 0);
  textSize = s->GetInt(kText, "ISize", 0);
  // The colour is stored as a signed int, and SaveFont makes the opposite cast.
  textColor = uint32_t(s->GetInt(kText, "IColor", 0));
}

void CIndexPrintModel::SaveOptions(plat::SettingsStore& s) const {
  s.WriteInt(kOptions, "IndexXNum", columns);
  s.WriteInt(kOptions, "IndexBorder", border);
  s.WriteInt(kOptions, "IndexName", names);
  s.WriteInt(kOptions, "IndexDate", dates);
  s.WriteInt(kOptions, "IndexComment", comments);
  s.WriteInt(kOptions, "IndexLandscape", landscapeOnly);
}

void CIndexPrintModel::SaveFont(plat::SettingsStore& s) const {
  s.WriteString(kText, "IFont", font);
  s.WriteInt(kText, "IColor", int(textColor));
  s.WriteInt(kText, "IBold", bold);
  s.WriteInt(kText, "IItalic", italic);
  s.WriteInt(kText, "IUnderline", underline);
  s.WriteInt(kText, "ISize", textSize);
}

// A path given twice is added twice, and without a source nothing is added.
int CIndexPrintModel::AddImages(const std::vector<std::string>& paths, const ThumbSource& thumbs) {
  int added = 0;
  for (const std::string& p : paths) {
    if (IsMpg(p)) continue;
    std::unique_ptr<CDib> t = thumbs ? thumbs(p) : nullptr;
    if (!t) continue;
    Image im{p, std::move(t), false};
    // An unreadable or non-positive size becomes 0 x 0, which makes ThumbPart use the whole
    // thumbnail.
    if (!CDib::GetSize(p.c_str(), im.width, im.height) || im.width <= 0 || im.height <= 0) im.width = im.height = 0;
    images.push_back(std::move(im));
    ++added;
  }
  return added;
}

// Unlike in AddImages, an image whose thumbnail is missing stays in the list, with a null
// thumbnail.
void CIndexPrintModel::RefreshThumbs(const ThumbSource& thumbs) {
  for (Image& i : images) {
    i.thumbnail.reset();
    if (thumbs) i.thumbnail = thumbs(i.path);
  }
}

void CIndexPrintModel::RemoveSelected() {
  // Going backwards, an erase shifts only images that were already looked at.
  for (int i = int(images.size()) - 1; i >= 0; --i)
    if (images[size_t(i)].selected) images.erase(images.begin() + i);
}

plat::Rect CIndexPrintModel::PicturePlace(const IndexLayout& l, int index, int w, int h) const {
  const plat::Rect cell = l.CellOf(index);
  plat::Rect fit{0, 0, l.imageW, l.imageW};
  if (w > 0 && h > 0 && l.imageW > 0) CalcFitRect(w, h, l.imageW, l.imageW, &fit);
  // The fit is made in a square of side imageW, but landscape cells are just 3/4 as high. Taking
  // fit.top away again moves the picture to the cell's top: a 4:3 picture in a 192 square has 24
  // above it, and dy is -24.
  const int dy = landscapeOnly ? -fit.top : 0;
  return {cell.left + fit.left, cell.top + fit.top + dy, cell.left + fit.right, cell.top + fit.bottom + dy};
}

plat::Rect CIndexPrintModel::ThumbPart(const Image& image) {
  if (!image.thumbnail) return {};
  const int tw = image.thumbnail->Width(), th = image.thumbnail->Lines();
  const int64_t pw = image.width, ph = image.height;
  if (pw <= 0 || ph <= 0 || tw <= 0 || th <= 0) return {0, 0, tw, th};
  if (pw * th >= ph * tw) {
    const int band = int(std::min<int64_t>(th, std::max<int64_t>(1, (tw * ph + pw / 2) / pw)));
    const int top = (th - band) / 2;
    return {0, top, tw, top + band};
  }
  const int band = int(std::min<int64_t>(tw, std::max<int64_t>(1, (th * pw + ph / 2) / ph)));
  const int left = (tw - band) / 2;
  return {left, 0, left + band, th};
}

IndexLayout CIndexPrintModel::Layout(int W, int H) const {
  IndexLayout l;
  l.W = W;
  l.H = H;
  l.columns = columns;
  l.textSize = textSize;
  // One line for each enabled text; TextLines has to return the same number for a valid image.
  l.lines = (names != 0) + (dates != 0) + (comments != 0);
  l.landscapeOnly = landscapeOnly != 0;
  l.count = int(images.size());
  l.Compute();
  return l;
}

bool CIndexPrintModel::Click(int index, bool ctrl) {
  if (index < 0 || size_t(index) >= images.size()) return false;
  if (!ctrl)
    for (size_t i = 0; i < images.size(); ++i)
      if (int(i) != index) images[i].selected = false;
  // The clicked image is left out of the loop above, so a plain click on a selected image
  // deselects it and leaves none selected.
  images[size_t(index)].selected = !images[size_t(index)].selected;
  return true;
}

int CIndexPrintModel::CountSelected() const {
  return int(std::count_if(images.begin(), images.end(), [](const Image& i) { return i.selected; }));
}

bool CIndexPrintModel::IsEnabled(int command) const {
  switch (command) {
    case ID_MORE: case ID_LESS: case ID_BORDER: case ID_SHARPEN: case ID_HEADLINES: case ID_PRINT:
      return !images.empty();
    case ID_REMOVE: return CountSelected() > 0;
    default: return true;
  }
}

bool CIndexPrintModel::IsChecked(int command) const {
  switch (command) {
    case ID_BORDER: return border != 0;
    case ID_SHARPEN: return sharpen == kSharpen;
    case ID_NAMES: return names != 0;
    case ID_DATES: return dates != 0;
    case ID_COMMENTS: return comments != 0;
    case ID_LANDSCAPE: return landscapeOnly != 0;
    default: return false;
  }
}

bool CIndexPrintModel::OnCommand(int command) {
  switch (command) {
    case ID_MORE: ++columns; return true;
    // Handled even at one column, where nothing changes.
    case ID_LESS: if (columns > 1) --columns; return true;
    case ID_BORDER: border = !border; return true;
    case ID_SHARPEN: sharpen = sharpen ? 0 : kSharpen; return true;
    case ID_NAMES: names = !names; return true;
    case ID_DATES: dates = !dates; return true;
    case ID_COMMENTS: comments = !comments; return true;
    case ID_LANDSCAPE: landscapeOnly = !landscapeOnly; return true;
    case ID_REMOVE: RemoveSelected(); return true;
    default: return false;
  }
}

std::string CIndexPrintModel::Caption(const std::string& title, const IndexLayout& l) const {
  return KalveroStrings().Format(kCaption, {title, l.columns, l.rowsPerPage, l.pages, int(images.size())});
}

std::vector<std::string> CIndexPrintModel::TextLines(int index) const {
  std::vector<std::string> out;
  if (index < 0 || size_t(index) >= images.size()) return out;
  const std::string& path = images[size_t(index)].path;
  if (names) {
    const size_t slash = path.rfind('/');
    out.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
  }
  if (dates) {
    std::string d;
    GetImageDateText(path.c_str(), d);
    // Pushed even when the text is empty, so that the lines below keep their places.
    out.push_back(d);
  }
  if (comments) {
    std::string c;
    GetImageDescription(path.c_str(), c);
    out.push_back(c);
  }
  return out;
}
