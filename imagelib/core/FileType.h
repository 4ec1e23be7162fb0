#pragma once
// File kinds shared by the codecs, the thumbnail cache and the viewer.
enum FileType : int {
  FT_NONE = 0,
  FT_BMP = 1,
  FT_JPEG = 2,
  FT_PNG = 3,
  FT_TIFF = 4,
  FT_JP2 = 5,
};
