#pragma once
// A camera on libgphoto2 as a camera source. Every operation connects,
// works and disconnects; only a transfer keeps one connection for all its
// files. The
// root path is the camera's model name; the file list holds virtual paths
// (model, the camera's folders, the file name, joined with "/"); a
// picture's number is its index + 1 and the source strings are these
// numbers in decimal. A transfer counts hundredths of pictures.
//
// The camera: Options "CameraPort" when set, "<port>" or "<port>|<model>"
// (e.g. "disk:/media/card|Directory Browse"; without a model the first
// detected camera on that port, "Directory Browse" on a "disk:" port);
// else by Options "OlymposPort": 1-4 "serial:/dev/ttyS0".."ttyS3", 5 the
// first detected USB camera, anything else the first detected camera.
#include <functional>

#include "editor/browse/CameraSource.h"
#include "editor/browse/GPhotoCamera.h"

class COlympusSource : public CCameraSource {
 public:
  // detect lists the cameras present (null: libgphoto2's detection).
  explicit COlympusSource(const CCameraEnv& env, std::function<std::vector<CCameraId>()> detect = nullptr);

  bool Open(ICameraTree& tree) override;
  int FillList(ICameraTree& tree, ICameraList& list) override;
  // The file's preview.
  std::unique_ptr<CDib> GetThumbnail(int index) override;
  std::unique_ptr<CDib> LoadImage(int index) override;
  // The camera's previews, else the pictures decoded reduced, over one
  // connection to the camera Open found.
  std::unique_ptr<CCameraPreviews> MakePreviews(const std::vector<int>& indexes) override;
  int GetSelection(ICameraList& list, const std::string& folder, std::vector<std::string>& sources,
                   std::vector<std::string>& targets) override;
  void PrepareTransfer(const std::vector<std::string>& sources) override;
  // Into a temporary beside the target that replaces it only when the
  // whole file arrived and is on the disk. Adds 1 to the finished count
  // after success and failure alike.
  bool CopyFile(const std::string& source, const std::string& target) override;
  // From the last source to the first; stops at the first failure.
  bool DeleteFiles(const std::vector<std::string>& sources) override;

  // The download's percentage: done = finished x 100 + percent, shown;
  // waiting events other than the user's input are handled.
  void OnCameraProgress(int percent);

  // The camera the settings name among the detected ones.
  static CCameraId ChooseCamera(int olymposPort, const std::string& cameraPort,
                                const std::vector<CCameraId>& detected);
  // The whole picture through a private file (never whole in memory),
  // decoded as a file with extension ext; null on failure.
  static std::unique_ptr<CDib> DownloadPicture(CGPhotoCamera& camera, const std::string& folder,
                                               const std::string& name, const std::string& ext);
  // ".jpg", ".jp2", ".tif", ".bmp", ".png", ".mpg", ".gif".
  static bool IsPictureName(const std::string& name);

 protected:
  std::string ThumbKey(int index) const override;
  uint64_t FileSize(int index) const override;
  void TransferEnded() override;
  // The picture's folder and name on the camera ("/DCIM/100/P0001.JPG").
  std::string CameraPlace(const std::string& source) const override;

 private:
  struct Place {
    std::string folder, name;  // on the camera
    uint64_t size = 0;         // as the camera gave them at the scan (0 unknown)
    int64_t mtime = 0;
  };
  bool Connect(CGPhotoCamera& camera);
  void ScanFolders(CGPhotoCamera& camera, ICameraTree& tree, const std::string& folder, const std::string& path,
                   ICameraTree::Item parent);
  // The picture a source string numbers; -1 when it numbers none.
  int IndexOf(const std::string& source) const;
  std::unique_ptr<CDib> Fetch(int index, bool preview);

  std::function<std::vector<CCameraId>()> m_Detect;
  std::vector<Place> m_Places;  // beside m_Files
  CCameraId m_Chosen;           // the camera Open found, reached again by the other operations
  std::unique_ptr<CGPhotoCamera> m_Held;  // connected while a transfer runs
};
