#pragma once
// The index print without its window: the images with their thumbnails
// and selection, the options (Options "Index*", section "Text" "I*"), the
// page layout in printer pixels and its hit test, the commands with their
// enable and check rules, and the caption.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "platform/GeomTypes.h"
#include "platform/SettingsStore.h"

// The grid of one printable page W x H (printer pixels), integer arithmetic.
struct IndexLayout {
  // Inputs.
  int W = 0, H = 0;
  int columns = 5;
  int textSize = 0;
  int lines = 0;  // text lines shown under each image, 0..3
  bool landscapeOnly = false;
  int count = 0;  // images
  // Results of Compute().
  int cellW = 0, gap = 1, imageW = 0, gridW = 0, T = 0, boxH = 0, cellH = 0;
  int rowsPerPage = 1, rowsAll = 0, pages = 0;

  void Compute();
  // Image index i sits in page p, row r, column c (fill order page, row, column).
  plat::Rect Cell(int page, int row, int column) const;
  plat::Rect CellOf(int index) const;
  plat::Rect Headline(int page) const;
  plat::Rect PageNumber(int page) const;
  // The cell index (any, image or not) under (x, y) of the stacked pages; -1 for none.
  int HitTest(int x, int y) const;
};

class CIndexPrintModel {
 public:
  enum : int {
    ID_MORE = 32924, ID_LESS = 32925, ID_BORDER = 32923, ID_SHARPEN = 32930, ID_HEADLINES = 32928,
    ID_FONT = 33081, ID_NAMES = 32932, ID_DATES = 32933, ID_COMMENTS = 32934, ID_LANDSCAPE = 33027,
    ID_PRINT = 32926, ID_SETUP = 32927, ID_REMOVE = 32929,
  };
  static constexpr int kSharpen = 124;

  struct Image {
    std::string path;
    std::shared_ptr<CDib> thumbnail;  // null when the cache had none
    bool selected = false;
    int width = 0, height = 0;  // the picture's; 0 when its header can't be read
  };
  using ThumbSource = std::function<std::unique_ptr<CDib>(const std::string& path)>;

  // Options and section "Text" values (defaults when store is null).
  void Load(const plat::SettingsStore* store);
  // The Options values written when the frame closes.
  void SaveOptions(plat::SettingsStore& store) const;
  // Section "Text" values written after the font dialog.
  void SaveFont(plat::SettingsStore& store) const;

  // Appends the files whose thumbnail the source gives; ".mpg" (any case)
  // never. Returns how many were added.
  int AddImages(const std::vector<std::string>& paths, const ThumbSource& thumbs);
  // Asks the source again for every thumbnail (new thumbnails are there).
  void RefreshThumbs(const ThumbSource& thumbs);
  void RemoveSelected();

  // The layout for a printable page W x H.
  IndexLayout Layout(int W, int H) const;
  // Where image index's picture of w x h goes on the stacked pages: fitted
  // into the square of its cell as large as it goes, centred, or at the
  // cell's top with landscapeOnly. Paper and preview place it alike.
  plat::Rect PicturePlace(const IndexLayout& l, int index, int w, int h) const;
  // The part of the image's thumbnail that shows the picture: the centred
  // band of the picture's shape, so that the bars of a thumbnail of another
  // shape (an EXIF thumbnail of a wide picture) are left out.
  static plat::Rect ThumbPart(const Image& image);
  // A click on cell index (from HitTest): with an image there, the others
  // are deselected unless ctrl, and its selection flips. False: no image.
  bool Click(int index, bool ctrl);
  int CountSelected() const;

  bool IsEnabled(int command) const;
  bool IsChecked(int command) const;
  // The commands that only change the model (columns, flags, removal);
  // false for the others.
  bool OnCommand(int command);

  // String 203 with the title, columns, rows a page, pages and images.
  std::string Caption(const std::string& title, const IndexLayout& l) const;
  // The text lines of image i: file name, date, description as enabled.
  std::vector<std::string> TextLines(int index) const;

  std::vector<Image> images;
  std::vector<std::string> headlines;
  int columns = 5;
  int border = 1;
  int names = 1, dates = 0, comments = 0;
  int landscapeOnly = 0;
  int sharpen = 0;
  std::string font = "Arial";
  int bold = 0, italic = 0, underline = 0;
  int textSize = 0;
  uint32_t textColor = 0;
};
