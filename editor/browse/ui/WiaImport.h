#pragma once
// The camera import of the Connect-with-camera command: the user picks a
// camera (CSelectItem over the detected ones) and then pictures in our
// picture chooser; the chosen pictures are written into a folder and, when
// asked for, erased on the camera once every one arrived.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/browse/CameraImport.h"

class CPictureChooser;
class CSelectItem;
class IClock;
class IStatusPanes;
class ProgressDialog;
class IWaitCursor;
class QMessageBox;
class QWidget;
namespace plat {
class Prompter;
class SettingsStore;
}  // namespace plat

class CWiaImport {
 public:
  struct Env {
    plat::SettingsStore* settings = nullptr;  // "CameraPort"
    plat::Prompter* prompter = nullptr;
    IStatusPanes* status = nullptr;
    IWaitCursor* wait = nullptr;
    IClock* clock = nullptr;  // paces the progress box and the status bar (null: a clock of its own)
    std::function<std::vector<CCameraId>()> detect;  // null: libgphoto2's detection
    // Run the dialogs modally (null: exec); the dialog's result.
    std::function<int(CSelectItem& dialog)> runSelect;
    std::function<int(CPictureChooser& dialog)> runChooser;
    // The replace question with Yes, Yes to all, No, No to all and Cancel
    // (null: exec); the button pressed.
    std::function<void(QMessageBox& box)> runQuestion;
    // Called once the progress box shows (null: nothing).
    std::function<void(ProgressDialog& box)> watchProgress;
  };

  explicit CWiaImport(Env env);
  virtual ~CWiaImport();

  // Remembers the parent of the dialogs.
  bool Create(QWidget* parent);
  // The camera the user picks, listed; false when there is none, the
  // choice was cancelled or the camera does not answer (said, before any
  // question).
  bool SelectDevice();
  // The pictures the user picks into folder; true when every one arrived
  // (and when the choice was cancelled, nothing written). The progress box
  // repaints and takes input at most ~30 times a second while pictures
  // arrive, so the copy runs at the camera's pace; it says when the disk
  // catches up and when the camera erases. Cancel counts until the erase
  // begins and is disabled during it, and reaches the run as it is pressed.
  // A folder given with a trailing "/" is used and named without it.
  bool Transfer(const std::string& folder, bool erase);

  // The whole command: Create, SelectDevice, question 375, Transfer into
  // folder; refresh runs when Transfer returned true.
  static void Run(Env env, QWidget* parent, const std::string& folder, const std::function<void()>& refresh);

 private:
  // "No camera answers on port."
  void NoCameraOn(const std::string& port) const;
  // The camera's pictures, under the wait cursor; false (said) when it
  // does not answer.
  bool List(std::vector<CCameraImport::Picture>& pictures);

  Env env_;
  QWidget* parent_ = nullptr;
  std::unique_ptr<CCameraImport> import_;
  CCameraId camera_;
  std::vector<CCameraImport::Picture> pictures_;  // listed by SelectDevice
};
