#pragma once
// The view's commands over files: rename, delete, e-mail attachments, and the argument vectors of the
// external viewer, editor and camera program. Headless (QtCore); the
// handlers in ui/ViewFileCommands bind them to the panes and dialogs.
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

class CChildView;
class CImageDocument;
class IStatusPanes;
class IViewBrowse;
struct CProgramSettings;

namespace viewfile {

constexpr int kRenameError = 511;

// The new path of a rename: the old file's folder joined with name, the
// old extension put back in place of any typed one. False (message 511)
// for an empty name, one holding '/' or NUL, "." or ".." (also as what is
// left once the typed extension is gone).
bool RenamedPath(const std::string& oldPath, const std::string& name, std::string* newPath);
// Renames oldPath to RenamedPath(oldPath, name) without replacing an
// existing file; false on any failure (nothing moved).
bool RenameFile(const std::string& oldPath, const std::string& name, std::string* newPath = nullptr);

// File/Delete: asks to save a modified image whose file is among the
// selected ones (Yes saves, No discards, Cancel ends: false), has the file
// list delete its selection, then, when the image's file is gone, releases
// the image (path, EXIF and undo store stay). True when the list was asked.
bool DeleteSelected(CChildView& view, IViewBrowse& browse);

// The arguments of the external viewer or editor: exactly the image's path.
std::vector<std::string> ExternalArgs(const std::string& imagePath);
// The camera program's arguments: the parameter text split like a command
// line, then "$path$" (the current folder) and "$name$" (the file name of
// the image path) replaced inside each argument.
std::vector<std::string> CameraArgs(const std::string& parameters, const std::string& folder,
                                    const std::string& imagePath);

// The e-mail folder of one run: a fresh private folder inside base ("eMailDir"
// when set, else the per-user cache), holding only what the program wrote;
// it goes at the next e-mail and when this object ends.
class CMailFolder {
 public:
  // A new empty folder; the previous one is deleted. False when it can't be
  // made.
  bool Fresh(const std::string& base);
  std::string Path() const;
  void Clear() { dir_.reset(); }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

// Writes one attachment per file into folder: the box (boxW x boxH for a
// landscape picture, turned otherwise) fitted keeping the aspect, EXIF
// brought along with new image information and thumbnail (quality
// thumbQuality); a JPEG that already fits is copied byte for byte, another
// type converted at quality 75. Stops at the first file that fails (false).
bool MakeMailAttachments(const std::vector<std::string>& files, int boxW, int boxH, int thumbQuality,
                         const std::string& folder, IStatusPanes* status, std::vector<std::string>* attachments);

}  // namespace viewfile
