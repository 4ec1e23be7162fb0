#pragma once
// Writes a show plan as an ISO 9660 image with Joliet and Rock Ridge trees
// (libisofs, built from the files themselves, nothing staged) onto a disc
// in one of libburn's drives or into an ISO image file (libburn's "stdio:"
// pseudo drive). One instance on the stack of the command; the drive is
// released (and the disc ejected after recording) on destruction.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CShowBundle;
class IWaitCursor;
namespace burn {
struct burn_drive_info;
struct burn_drive;
}
namespace plat {
class Prompter;
}

struct CDRecorder {
  std::string vendor, product, address;  // address: libburn's, "stdio:" = an image file to choose
};

class CCDWriter {
 public:
  // What the writer asks the user, and where it shows progress.
  struct Ui {
    plat::Prompter* prompter = nullptr;
    IWaitCursor* wait = nullptr;
    // Index of the chosen line, -1 when cancelled.
    std::function<int(const std::string& title, const std::vector<std::string>& lines)> selectItem;
    // The image file to write (".iso"); empty when cancelled.
    std::function<std::string()> chooseImageFile;
    // Blocks written of the whole; also called while libburn works, so the
    // event loop can run.
    std::function<void(int64_t done, int64_t total)> progress;
  };

  // scanDrives false: only the pseudo drive and the extra ones (tests).
  CCDWriter(Ui ui, bool scanDrives = true, std::vector<CDRecorder> extra = {});
  ~CCDWriter();
  CCDWriter(const CCDWriter&) = delete;
  CCDWriter& operator=(const CCDWriter&) = delete;

  // The pseudo drive first ("ISO image file"), then libburn's drives, then
  // the extra ones.
  const std::vector<CDRecorder>& Recorders() const { return recorders_; }
  // "%s: %s (%s)" of vendor, product and address.
  static std::string RecorderLine(const CDRecorder& r);

  // Picks the recorder (string 561 when there are two or more), grabs it and
  // makes sure a medium with more free space than bytes is in it: 571 when
  // there is none, 570 when it is too small, then 572 to blank a rewritable
  // one (fast) and check again. True = ready to record. The wait cursor
  // shows while the drive is grabbed and blanked, not over the questions.
  bool Prepare(uint64_t bytes);
  // Builds the image from the plan and records it; the disc is ejected when
  // done. An image file is written beside its target and renamed over it
  // only when complete. False on any failure, with *error saying why.
  bool Record(const CShowBundle& bundle, std::string* error);
  // Releases the drive (eject = true after a recording).
  void Release(bool eject = false);

  void SetProgress(std::function<void(int64_t done, int64_t total)> progress) { ui_.progress = std::move(progress); }

  // The image file written by the pseudo drive (empty for a disc).
  const std::string& ImageFile() const { return imageFile_; }
  // Where Prepare's recording goes: the image file, else the chosen
  // recorder's RecorderLine; empty when not prepared.
  std::string Target() const;

 private:
  bool Grab(const std::string& address);
  bool CheckSpace(uint64_t bytes);

  Ui ui_;
  std::vector<CDRecorder> recorders_;
  std::string chosenLine_;  // RecorderLine of the recorder Prepare grabbed
  burn::burn_drive_info* info_ = nullptr;
  burn::burn_drive* drive_ = nullptr;
  std::string imageFile_;  // the chosen target
  std::string stageFile_;  // the file libburn writes, renamed to imageFile_
  bool libburn_ = false;
};
