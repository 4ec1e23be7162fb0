#pragma once
// The program-wide background texture and thumbnail tile, and the tiles the
// list panes, browsers and pickers draw for a file. One object lives as long
// as the program; the settings it reads ("ThumbWidth", "SharpThumb",
// "BorderText") are the program's, read at each call. Results follow the
// image helper conventions; the BOOL members return 1 when done.
#include <memory>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ImageCompose.h"
#include "editor/shell/ProgramSettings.h"
#include "imagelib/core/Dib.h"
#include "platform/DrawContext.h"
#include "platform/Edge3D.h"

class CThumbTiles {
 public:
  // The texture is bitmap resource kBackgroundId of module kModule.
  static constexpr const char* kModule = "kalvero";
  static constexpr int kBackgroundId = 193;

  explicit CThumbTiles(const CProgramSettings& settings) : settings_(settings) {}
  CThumbTiles(const CThumbTiles&) = delete;
  CThumbTiles& operator=(const CThumbTiles&) = delete;

  // (Re)builds the background (the texture at 24 bits, shifted by the
  // button face's difference from grey 192) and the tile (a box x box square
  // of the background with a raised edge). Without the texture the
  // background stays empty and the tile as it was.
  void BuildThumbnailTile(const plat::Colors3D& colors = plat::SystemColors3D());
  CDib& Background() { return background_; }
  CDib& Tile() { return tile_; }

  // TileBitmap with the background image.
  void TileBackground(plat::DrawContext* dc, const RECT* area, const RECT* exclude);
  // A copy of the tile with picture framed in its centre; empty on failure.
  std::unique_ptr<CDib> MakeThumbnailTile(CDib& picture);

  // tile = the framed thumbnail of the file on the tile; width and height
  // receive the source image's size as the cache knows it.
  int MakeListThumbnail(CDib& tile, const char* path, CThumbCache& cache, int* width, int* height);
  // The same with the pixel size, the extension and dateText(path) in the
  // tile's margins when "BorderText" is on.
  int MakeCaptionThumbnail(CDib& tile, const char* path, CThumbCache& cache, int* width, int* height,
                           const ImageDateText& dateText);
  // A square of the cache's box width filled with the background, the
  // thumbnail centred on it unframed.
  int MakeTiledThumbnail(CDib& tile, const char* path, CThumbCache& cache, int* width, int* height);

 private:
  // The cache's thumbnail, sharpened when "SharpThumb" is on.
  std::unique_ptr<CDib> Thumb(const char* path, CThumbCache& cache, int* width, int* height);

  const CProgramSettings& settings_;
  CDib background_;
  CDib tile_;
};
