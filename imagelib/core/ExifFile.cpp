// CExif: JPEG files, the thumbnail, the image information and side files.
#include <sys/stat.h>

#include "imagelib/core/DibPayload.h"
#include "imagelib/core/Exif.h"
#include "imagelib/core/ExifTags.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/core/TargetFile.h"
#include "platform/File.h"

namespace {

// Moves EXIF data between JPEG files, the object's tag tables and a side file. To rewrite a JPEG,
// GetMarkers collects its segments, Write serialises the tables into m_App1, and PutMarkers stores
// the segments again without re-encoding the picture. The image-information calls first make a
// JPEG thumbnail, then put it and the pixel size into the tables, and serialise last. A 0 result
// can therefore come after the tables have already changed.
constexpr size_t kMaxPath = 260;
constexpr size_t kMaxSideFile = size_t(16) << 20;

// Gives a read-only file its owner's write permission for the time of a
// rewrite, and its old permissions back afterwards (also on failure).
class WritableWhile {
 public:
  // Keeps the pointer, not a copy, so the path must outlive the object. A regular file with mode
  // 0444 becomes 0644 here and 0444 again in the destructor.
  explicit WritableWhile(const char* path) : path_(path) {
    struct stat st;
    if (::stat(path, &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
      mode_ = st.st_mode & 07777;
      // Stays false when chmod fails, so the destructor restores only a mode that was really
      // changed.
      changed_ = ::chmod(path, mode_ | S_IWUSR) == 0;
    }
  }
  ~WritableWhile() {
    if (changed_) ::chmod(path_, mode_);
  }
  WritableWhile(const WritableWhile&) = delete;
  WritableWhile& operator=(const WritableWhile&) = delete;

 private:
  const char* path_;
  mode_t mode_ = 0;
  bool changed_ = false;
};

}  // namespace

int CExif::Read(const char* path) {
  if (!path) return 0;
  CJpeg jpeg;
  if (!jpeg.GetMarkers(path)) return 0;
  return Read(jpeg.m_App1);
}

int CExif::Write(const char* path) {
  if (!path) return 0;
  WritableWhile writable(path);
  CJpeg jpeg;
  // GetMarkers has to run first: PutMarkers replaces what differs from the file, so APP0 and APP13
  // left empty here would be dropped from it.
  return jpeg.GetMarkers(path) && Write(jpeg.m_App1) && jpeg.PutMarkers(path) ? 1 : 0;
}

std::unique_ptr<CDib> CExif::ReadThumb() {
  if (m_Thumb.empty()) return nullptr;
  try {
    plat::HSection section = DecodeJpegPayload(m_Thumb);
    if (!section) return nullptr;
    return std::make_unique<CDib>(section);
  } catch (...) {
    return nullptr;
  }
}

// Pixel dimensions as SHORT where the tag already is one, else as LONG.
int CExif::SetDimension(int tag, uint32_t value) {
  uint16_t probe;
  if (ReadTag(EXIF_EXIF, tag, probe, 0)) {
    const uint16_t low = uint16_t(value);
    return WriteTag(EXIF_EXIF, tag, &low, 1);
  }
  return WriteTag(EXIF_EXIF, tag, &value, 1);
}

int CExif::SetImageInfo(std::vector<uint8_t> thumb, uint32_t width, uint32_t height) {
  const uint16_t jpegCompression = 6;
  if (thumb.empty() || !WriteTag(EXIF_IFD1, 259, &jpegCompression, 1)) return 0;
  // Without its offset and length tags the thumbnail would be written
  // where nothing points to it.
  void* data;
  // Placeholders: WritePass fills in the real offset and length once the layout is known.
  const uint32_t zero = 0;
  for (int tag : {513, 514})
    if (!GetTagDataAdr(EXIF_IFD1, tag, &data) && !WriteTag(EXIF_IFD1, tag, &zero, 1)) return 0;
  // The new thumbnail replaces an uncompressed one and its description.
  for (int tag : exiftags::kUncompressedThumbTags) RemoveTag(m_Tables[EXIF_IFD1 - 1], tag);
  // Goes together with the tags removed above: WritePass fails if strips remain without their
  // offset and byte-count tags.
  m_Strips.clear();
  m_Thumb.swap(thumb);
  return SetDimension(40962, width) && SetDimension(40963, height);
}

// A given thumbnail is encoded at its own size and the box is ignored; otherwise the picture is
// scaled to the box. Failures give an empty vector, which SetImageInfo refuses.
std::vector<uint8_t> CExif::ThumbnailJpeg(CDib* thumbnail, CDib* picture, int boxW, int boxH, int quality) {
  try {
    if (thumbnail) return EncodeJpegPayload(*thumbnail, quality);
    if (!picture) return {};
    std::unique_ptr<CDib> small;
    if (picture->Bits() == 24) {
      small = Scale(*picture, boxW, boxH, 1);
    } else {
      CDib copy(*picture);  // grey JPEGs decode to 8 bits
      if (!copy.Convert(24)) return {};
      small = Scale(copy, boxW, boxH, 1);
    }
    if (!small) return {};
    return EncodeJpegPayload(*small, quality);
  } catch (...) {
    return {};
  }
}

int CExif::UpdateImageInfo(CDib* image, CDib* thumbnail, int quality) {
  if (!image) return 0;
  std::vector<uint8_t> thumb = ThumbnailJpeg(thumbnail, image, 160, 160, quality);
  if (!SetImageInfo(std::move(thumb), uint32_t(image->Width()), uint32_t(image->Lines()))) return 0;
  if (image->m_DpiX || image->m_DpiY) {
    const double x = image->m_DpiX, y = image->m_DpiY;
    if (!WriteTag(EXIF_IFD0, 282, &x, 1) || !WriteTag(EXIF_IFD0, 283, &y, 1)) return 0;
  }
  // Ends in the image's own APP1 payload; no file is written.
  return Write(image->m_App1);
}

// Picks the strongest reduction that still covers a 160x120 box, or 120x160 for upright and square
// pictures: 1280x960 gives 8 and decodes to 160x120, 1000x800 gives 4 and 250x200.
int CExif::DecodeScale(int w, int h) {
  if (w > h) {
    if (w >= 1280 && h >= 960) return 8;
    if (w >= 640 && h >= 480) return 4;
    if (w >= 320 && h >= 240) return 2;
    return 1;
  }
  if (w >= 960 && h >= 1280) return 8;
  if (w >= 480 && h >= 640) return 4;
  if (w >= 240 && h >= 320) return 2;
  return 1;
}

int CExif::UpdateImageInfo(const char* path, CDib* thumbnail, int quality) {
  if (!path) return 0;
  WritableWhile writable(path);
  CJpeg jpeg;
  int w = 0, h = 0;
  if (!jpeg.GetSize(path, w, h)) return 0;
  std::vector<uint8_t> thumb;
  if (thumbnail) {
    thumb = ThumbnailJpeg(thumbnail, nullptr, 0, 0, quality);
  } else {
    plat::HSection section = jpeg.LoadJPG(path, DecodeScale(w, h));
    if (!section) return 0;
    CDib picture(section);
    thumb = w > h ? ThumbnailJpeg(nullptr, &picture, 160, 120, quality)
                  : ThumbnailJpeg(nullptr, &picture, 120, 160, quality);
  }
  // The size recorded is that of the full picture, not of the reduced decode.
  if (!SetImageInfo(std::move(thumb), uint32_t(w), uint32_t(h))) return 0;
  return jpeg.GetMarkers(path) && Write(jpeg.m_App1) && jpeg.PutMarkers(path) ? 1 : 0;
}

std::string CExif::SideFileName(const char* path) {
  if (!path) return {};
  std::string name = path;
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  // A dot counts only behind the last slash: "a.b/photo" keeps its name and "a.b/photo.jpg" loses
  // ".jpg".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
  name += "_exif.bin";
  if (name.size() >= kMaxPath) return {};
  return name;
}

int CExif::Export(const char* path) {
  const std::string side = SideFileName(path);
  CJpeg jpeg;
  if (side.empty() || !jpeg.GetMarkers(path) || !Read(jpeg.m_App1) || !HasExif()) return 0;
  // The block as the file holds it: a new serialisation would move the
  // maker notes and the thumbnail, and Import serialises anyway.
  return CTargetFile::WriteWhole(side.c_str(), jpeg.m_App1.data(), jpeg.m_App1.size()) ? 1 : 0;
}

int CExif::Import(const char* path) {
  const std::string side = SideFileName(path);
  std::string bytes;
  if (side.empty() || !plat::ReadWholeFile(side, &bytes, kMaxSideFile)) return 0;
  Read(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  // Thumbnail and pixel size are made anew from the target picture, replacing those of the side
  // file.
  return UpdateImageInfo(path, nullptr, 75);
}
