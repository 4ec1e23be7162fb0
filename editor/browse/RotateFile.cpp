/*
 * Turns image files on disk in two ways. RotateJpegLossless transforms the JPEG into a temporary
 * beside the file, refreshes the EXIF data there and only then renames it over the original.
 * RotateImageFile decodes the pixels, turns them in memory and saves them under the same path.
 * Both create CKeepFileDate before touching the file and call Restore as the last step.
 */
#include "editor/browse/RotateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/browse/KeepFileDate.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/StatusProgress.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/Exif.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/ops/Dib24Work.h"
#include "platform/File.h"
#include "platform/WriterTemp.h"

namespace {

constexpr int kOrientation = 274;

// An empty file of a fresh name in the folder of path; removed again unless
// RenameOver moved it over its target.
class SiblingTemp {
 public:
  explicit SiblingTemp(const std::string& path) {
    struct stat st;
    // Only an existing regular file gets a temporary; otherwise name_ stays empty and Made reports
    // false.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    name_ = plat::MakeWriterTempBeside(path);
    if (name_.empty()) return;
    // Keeps the permission bits, with set-id and sticky, and drops the file type.
    mode_ = st.st_mode & 07777;
  }
  // Two copies would both remove the same file.
  SiblingTemp(const SiblingTemp&) = delete;
  SiblingTemp& operator=(const SiblingTemp&) = delete;
  ~SiblingTemp() { Remove(); }

  bool Made() const { return !name_.empty(); }
  const char* Name() const { return name_.c_str(); }
  // Gives the temporary the permissions of the file it was made for and
  // renames it over target.
  bool RenameOver(const std::string& target) {
    // The mode is set before the rename, so the target never appears with the temporary's own
    // permissions.
    const bool ok = plat::SetWrittenMode(name_, mode_) && plat::RenameWriterTemp(name_, target);
    // With the name cleared, the destructor has nothing left to remove.
    if (ok) name_.clear();
    return ok;
  }

 private:
  void Remove() {
    if (!name_.empty()) plat::RemoveWriterTemp(name_);
    name_.clear();
  }
  std::string name_;
  mode_t mode_ = 0;
};

void Step(StatusProgress* progress) {
  if (progress) progress->AddPos(1);
}

}  // namespace

int RotateJpegLossless(const char* path, int angle, StatusProgress* progress, const CProgramSettings& settings,
                       CThumbCache* cache) {
  JXFORM_CODE code;
  switch (angle) {
    case 90: code = JXFORM_ROT_90; break;
    case 180: code = JXFORM_ROT_180; break;
    case 270: code = JXFORM_ROT_270; break;
    default: return 0;
  }
  if (!path) return 0;
  CKeepFileDate times(path, settings.KeepFileDate, cache);
  CExif exif;
  // Read from the original before the transform; a file without EXIF skips the whole refresh
  // below.
  const bool hadExif = exif.Read(path) && exif.HasExif();

  SiblingTemp temp(path);
  if (!temp.Made() || !CJpeg().Transform(path, temp.Name(), code)) return 0;
  Step(progress);

  if (hadExif) {
    // The pixels are upright now; a viewer honouring the old value would
    // turn them again.
    uint16_t orientation = 0;
    if (exif.ReadTag(EXIF_IFD0, kOrientation, orientation)) {
      const uint16_t upright = 1;
      // Must precede UpdateImageInfo, which brings the EXIF data into the temporary. A file
      // without the tag gets none added.
      if (!exif.WriteTag(EXIF_IFD0, kOrientation, &upright, 1)) return 0;
    }
    if (!exif.UpdateImageInfo(temp.Name(), nullptr, settings.ThumbQual)) return 0;
  }
  // Up to here each failure returns with the original untouched, and temp removes its file.
  if (!temp.RenameOver(path)) return 0;
  Step(progress);
  times.Restore(path);
  return 1;
}

int RotateImageFile(const char* path, double angle, StatusProgress* progress, const CProgramSettings& settings,
                    CThumbCache* cache) {
  if (!path) return 0;
  CKeepFileDate times(path, settings.KeepFileDate, cache);

  CDib image;
  if (!image.LoadFile(path)) return 0;
  Step(progress);
  if (image.Bits() != 24) return 0;

  CDib24Work work;
  std::unique_ptr<CDib> turned;
  bool quarter = false;
  // Only the exact values take the lossless turns; 90.5 goes to RotateSmooth, which fills the
  // corners with white.
  if (angle == 90) {
    turned = work.Rotate90(image);
    quarter = true;
  } else if (angle == 180) {
    turned = work.Rotate180(image);
  } else if (angle == 270) {
    turned = work.Rotate270(image);
    quarter = true;
  } else {
    turned = work.RotateSmooth(image, angle, plat::Rgb(255, 255, 255));
  }
  if (!turned || !turned->m_hBitmap) return 0;

  turned->CopyMeta(image);
  // A quarter turn exchanges the axes: 300 x 150 dpi becomes 150 x 300. A half turn leaves them
  // alone.
  if (quarter) std::swap(turned->m_DpiX, turned->m_DpiY);
  turned->m_JpegSubsample = settings.JPEGColorSubSample;
  if (!turned->SaveFile(path, 0, settings.JPEGQual)) return 0;
  Step(progress);
  times.Restore(path);
  return 1;
}
