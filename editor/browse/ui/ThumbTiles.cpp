/*
 * Composes the tiles drawn for picture files. BuildThumbnailTile prepares two shared images, the
 * background texture and a raised tile; list and caption thumbnails start from a copy of the tile,
 * tiled ones from the bare background. The methods that take a path then get the thumbnail from
 * the cache, sharpen and shrink it as settings and room demand, and put it in place. They return 0
 * as soon as a step yields nothing.
 */
#include "editor/browse/ui/ThumbTiles.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "editor/shell/RasterHelpers.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"

namespace {

constexpr plat::ColorRef kSizeColour = 0x000000;
constexpr plat::ColorRef kTypeColour = 0x000080;  // dark red
constexpr plat::ColorRef kDateColour = 0x800000;  // dark blue

// The file name's extension without its dots, upper-cased.
std::string ExtensionCaption(const char* path) {
  const std::string p = path ? path : "";
  const size_t slash = p.find_last_of('/');
  // The folders are cut off first, so that a dot in one is not taken for the extension's:
  // "/a.b/photo" gives an empty caption, "/a/x.tar.gz" gives "GZ".
  const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  // The cast matters because toupper is undefined for negative values, which a plain char above
  // 127 can be.
  for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

void CThumbTiles::BuildThumbnailTile(const plat::Colors3D& colors) {
  background_.Exit();
  if (!background_.LoadResource(kModule, kBackgroundId) || !background_.Convert(24)) {
    background_.Exit();
    return;
  }
  rastel::PixelRows rows;
  if (!rastel::GetRows(background_, 24, rows)) return;
  // The order is blue, green, red, as in the pixel bytes, so i % 3 picks the right shift below. A
  // face blue of 212 shifts by 20, and a texture byte of 240 then ends at 255 instead of wrapping
  // round.
  const int shift[3] = {plat::BlueOf(colors.face) - 192, plat::GreenOf(colors.face) - 192,
                        plat::RedOf(colors.face) - 192};
  for (int y = 0; y < rows.height; ++y) {
    uint8_t* p = rows.Row(y);
    for (int i = 0; i < 3 * rows.width; ++i) p[i] = rastel::ClampByte(p[i] + shift[i % 3]);
  }
  const int box = settings_.ThumbWidth;
  // The old tile is dropped before the width is tested, so a width of zero or less leaves no tile.
  tile_.Exit();
  if (box <= 0 || !tile_.Create(box, box, 24)) return;
  plat::DrawContext* dc = tile_.SelectCompatibleDC(nullptr);
  if (!dc) return;
  const plat::Rect all{0, 0, box, box};
  TileBitmap(dc, &all, nullptr, &background_);
  plat::DrawEdge3D(dc, all, plat::EdgeStyle::kRaised, colors);
  tile_.DeleteCompatibleDC();
}

void CThumbTiles::TileBackground(plat::DrawContext* dc, const RECT* area, const RECT* exclude) {
  TileBitmap(dc, area, exclude, &background_);
}

std::unique_ptr<CDib> CThumbTiles::MakeThumbnailTile(CDib& picture) {
  auto out = std::make_unique<CDib>();
  if (!out->Copy(tile_)) return nullptr;
  DrawFramedInset(*out, picture);
  return out;
}

std::unique_ptr<CDib> CThumbTiles::Thumb(const char* path, CThumbCache& cache, int* width, int* height) {
  int w = 0, h = 0;
  std::unique_ptr<CDib> t = cache.GetThumb(path, w, h);
  // Handed out before t is tested, so the caller gets the cache's size even when there is no
  // thumbnail.
  if (width) *width = w;
  if (height) *height = h;
  if (t && settings_.SharpThumb) t = CDib24Work().UnsharpMask(*t, 128, nullptr);
  return t;
}

int CThumbTiles::MakeListThumbnail(CDib& tile, const char* path, CThumbCache& cache, int* width, int* height) {
  if (!tile.Copy(tile_)) return 0;
  std::unique_ptr<CDib> t = Thumb(path, cache, width, height);
  if (!t) return 0;
  // Leaves 8 pixels in each direction for the frame and the tile's edge: with a box of 100, a
  // thumbnail up to 92 x 92 stays unscaled.
  const int fit = settings_.ThumbWidth - 8;
  if (t->Width() > fit || t->Lines() > fit) t = CDib24Work().HQScale(*t, fit, fit, 1);
  if (!t) return 0;
  DrawFramedInset(tile, *t);
  return 1;
}

int CThumbTiles::MakeCaptionThumbnail(CDib& tile, const char* path, CThumbCache& cache, int* width, int* height,
                                      const ImageDateText& dateText) {
  if (!tile.Copy(tile_)) return 0;
  int w = 0, h = 0;
  bool sizeKnown = false;
  // Taken straight from the cache and not through Thumb, because sharpening has to wait for the
  // caption scaling and sizeKnown is needed below.
  std::unique_ptr<CDib> t = cache.GetThumb(path, w, h, &sizeKnown);
  if (width) *width = w;
  if (height) *height = h;
  if (!t) return 0;
  const int box = settings_.ThumbWidth;
  const bool captions = settings_.BorderText != 0;
  // Captions go above and below a landscape picture, and beside a portrait or square one. If less
  // than 22 pixels are left in that direction, the picture is scaled down. With a box of 100, a 92
  // x 69 thumbnail leaves 31 and stays; a 92 x 80 one leaves 20, so HQScale gets 92 and 78.
  const bool landscape = h < w;
  CDib24Work work;
  // Room for the captions first.
  if (captions && landscape && box - t->Lines() < 22)
    t = work.HQScale(*t, box - 8, box - 22, 1);
  else if (captions && !landscape && box - t->Width() < 22)
    t = work.HQScale(*t, box - 22, box - 8, 1);
  if (t && settings_.SharpThumb) t = work.UnsharpMask(*t, 128, nullptr);
  // Catches what the caption step passed over, such as a large thumbnail with captions off.
  if (t && (t->Width() > box - 8 || t->Lines() > box - 8)) t = work.HQScale(*t, box - 8, box - 8, 1);
  if (!t) return 0;
  DrawFramedInset(tile, *t);
  if (!captions) return 1;
  // A picture whose size can't be read shows none.
  char size[32] = "";
  if (sizeKnown) std::snprintf(size, sizeof size, "%dx%d", w, h);
  const std::string s = size, x = ExtensionCaption(path);
  const std::string d = dateText ? dateText(path) : std::string();
  const int ls = int(s.size()), lx = int(x.size()), ld = int(d.size());
  // Each character takes 6 pixels, plus 6 for the margins. "4000x3000" and "JPG" need 6 * 12 + 6 =
  // 78 and fit a box of 100; a date of 16 characters needs 102 and is left out.
  const bool typeFits = 6 * (ls + lx) + 6 < box, dateFits = 6 * ld + 6 < box;
  if (landscape) {
    DrawText5x7(tile, 3, 3, s.c_str(), 0, kSizeColour);
    // Set from the right edge: "JPG" in a box of 100 starts at 100 - 18 - 3 = 79.
    if (typeFits) DrawText5x7(tile, box - 6 * lx - 3, 3, x.c_str(), 0, kTypeColour);
    if (dateFits) DrawText5x7(tile, 3, box - 10, d.c_str(), 0, kDateColour);
  } else {
    // For these upright captions y is the text's lower end, so "JPG" starts at 6 * 3 + 4 = 22 to
    // finish near the top.
    DrawText5x7(tile, 3, box - 4, s.c_str(), 1, kSizeColour);
    if (typeFits) DrawText5x7(tile, 3, 6 * lx + 4, x.c_str(), 1, kTypeColour);
    if (dateFits) DrawText5x7(tile, box - 10, box - 3, d.c_str(), 1, kDateColour);
  }
  return 1;
}

int CThumbTiles::MakeTiledThumbnail(CDib& tile, const char* path, CThumbCache& cache, int* width, int* height) {
  // The square follows the cache's box width, not the "ThumbWidth" setting the other tiles use.
  const int a = cache.m_BoxWidth;
  std::unique_ptr<CDib> t = Thumb(path, cache, width, height);
  if (!t || a <= 0) return 0;
  if (t->Width() > a || t->Lines() > a) t = CDib24Work().HQScale(*t, a, a, 1);
  if (!t || !tile.Create(a, a, 24)) return 0;
  plat::DrawContext* dc = tile.SelectCompatibleDC(nullptr);
  if (!dc) return 0;
  const plat::Rect all{0, 0, a, a};
  TileBitmap(dc, &all, nullptr, &background_);
  // An odd remainder puts the extra pixel on the right or bottom: 61 wide in 100 leaves 19 and 20.
  const int ok = t->BitBlt(dc, (a - t->Width()) / 2, (a - t->Lines()) / 2, t->Width(), t->Lines(), 0, 0,
                           plat::kSrcCopy);
  tile.DeleteCompatibleDC();
  return ok ? 1 : 0;
}
