#pragma once
// The memory card as a camera: the first removable mounted file system that
// holds "DCIM". The root path is its mount point, the file list holds full
// paths and the source strings are those paths. Copies go in 64 KiB blocks,
// each block counted in the done amount (bytes).
#include <functional>

#include "editor/browse/CameraSource.h"

class CMountList;

class CCardReader : public CCameraSource {
 public:
  // sleep waits between two searches for the card (null: the thread sleeps).
  CCardReader(const CCameraEnv& env, const CMountList& mounts, std::function<void(int ms)> sleep = nullptr);

  bool Open(ICameraTree& tree) override;
  int FillList(ICameraTree& tree, ICameraList& list) override;
  // An EXIF thumbnail as it is; else the JPEG decoded at 1/2, 1/4 or 1/8
  // and fitted into the square; an ".mpg" file's first frame; 24 bits.
  std::unique_ptr<CDib> GetThumbnail(int index) override;
  std::unique_ptr<CDib> LoadImage(int index) override;
  // The same thumbnails read from the files beside the user-interface
  // thread; a picture that gives none is read whole up to kMaxWholeForThumb.
  std::unique_ptr<CCameraPreviews> MakePreviews(const std::vector<int>& indexes) override;
  // GetThumbnail of the file at path (any thread).
  static std::unique_ptr<CDib> ThumbnailOf(const std::string& path, int side);
  int GetSelection(ICameraList& list, const std::string& folder, std::vector<std::string>& sources,
                   std::vector<std::string>& targets) override;
  // Total = the sum of the sources' lengths (a file that can't be opened adds 0).
  void PrepareTransfer(const std::vector<std::string>& sources) override;
  // Into a temporary beside the target that replaces it only when every
  // byte arrived and is on the disk; false on a short read, a file of no
  // bytes (which a camera refuses too) or any file error, the target as it
  // was.
  bool CopyFile(const std::string& source, const std::string& target) override;
  // Stops at the first file that can't be deleted (false).
  bool DeleteFiles(const std::vector<std::string>& sources) override;

  // Up to 10 searches 100 ms apart; false at once when nothing is mounted.
  bool FindCardDrive(std::string& root);
  // Mirrors the folders below folder into the tree under parent and lists
  // their pictures, in name order; symbolic links are not followed.
  void ScanFolder(ICameraTree& tree, const std::string& folder, ICameraTree::Item parent);

  // ".jpg", ".jpe", ".jpeg", ".jp2", ".tif", ".bmp", ".png", ".mpg", ".gif".
  static bool IsPictureName(const std::string& name);

  static constexpr size_t kBlock = 65536;

 protected:
  std::string ThumbKey(int index) const override;
  uint64_t FileSize(int index) const override;

 private:
  const CMountList& m_Mounts;
  std::function<void(int)> m_Sleep;
};
