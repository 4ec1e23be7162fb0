#pragma once
// A collection of small JPEG images, one per source file, keyed by the file's
// name (without folder) and its last write time in local time, upper case:
// "IMG_0001.JPG_(20031105142233)". Every image fits a box (160 x 120 unless
// set otherwise) and is compressed at quality 75. The collection file (".mte")
// has no header: records up to the end of the file, each a 32-bit little-
// endian key length (with the terminating zero), the key, a 32-bit data
// length and that many bytes of JPEG data. Failures are 0 or null results;
// a file that can't be opened has no key. One thread at a time.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/Exif.h"
#include "imagelib/core/Jpeg.h"

class CDib;

class CMiniImage {
 public:
  CMiniImage();
  CMiniImage(const CMiniImage&) = delete;
  CMiniImage& operator=(const CMiniImage&) = delete;
  virtual ~CMiniImage();

  // Called by AppendDir after each file: its 0-based index and the count.
  virtual void ADProgress(int index, int total);

  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  int GetCount() const { return int(m_Map.size()); }
  // 0 (nothing changed) when entries exist and the size differs, or for a
  // size below 1.
  int SetSize(int width, int height);

  // Makes the small image of a file (from image when given, which must be
  // 24 bits) and adds it; 1 when the entry exists afterwards. With exact set
  // the small image must fill the box exactly.
  int AppendImage(const char* path, CDib* image = nullptr, int exact = 0);
  int HasMini(const char* path) const;
  // A new image owned by the caller, made first when missing; null on failure.
  std::unique_ptr<CDib> GetMini(const char* path);
  // The entry at index in key order; null outside 0..count-1.
  std::unique_ptr<CDib> GetMini(int index);

  // Writes beside the target and renames over it; 0 for an empty collection
  // (no file is made) or a failed write (the old file is kept).
  int Save(const char* path);
  // Adds the records of a file; an entry already present stays. 0 for a
  // missing file or a damaged record (the records before it are kept).
  int Load(const char* path);
  void DeleteAll();
  // The decode scale (1, 2, 4 or 8) for a w x h JPEG or JPEG 2000 file: the
  // smallest picture that still covers the box in both directions.
  static int DecodeScale(int w, int h, int boxWidth, int boxHeight);
  // Adds the .jpg, .bmp, .tif and .png files of a folder (any letter case,
  // in that order, each by name); failures of single files are ignored.
  // 0 when none is found. The process's current directory is not changed.
  int AppendDir(const char* folder, int exact = 0);

 private:
  static int GetFileDate(const char* path, std::string& text);
  static int CreateInternalName(const char* path, std::string& key);
  // Plain files of folder whose extensions are ext (lower case, with dot).
  static std::vector<std::string> GetLDir(const std::string& folder, const char* const* exts);
  // The small image of src compressed into a blob; empty on failure.
  std::vector<uint8_t> Compress(CDib& src, int exact);
  std::unique_ptr<CDib> Decode(const std::vector<uint8_t>& blob);

  CExif m_Exif;  // stored thumbnails; its CDib24Work base scales
  CJpeg m_Jpeg;
  // Key to blob: 32-bit length, then the JPEG bytes.
  std::map<std::string, std::vector<uint8_t>> m_Map;
  int m_Width = 160;
  int m_Height = 120;
  const int m_Quality = 75;
};
