#pragma once
// The view's commands over files: rename, delete, e-mail attachments, and the argument vectors of the
// external viewer, editor and camera program. Headless (QtCore); the
// handlers in ui/ViewFileCommands bind them to the panes and dialogs.
#include <QTemporaryDir>
#include <functional>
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
constexpr int kRenameClash = 66502;  // "%1!s!": the other file's name

// The new path of a rename: the old file's folder joined with name, the
// old extension put back in place of any typed one. False (message 511)
// for an empty name, one holding '/' or NUL, "." or ".." (also as what is
// left once the typed extension is gone).
bool RenamedPath(const std::string& oldPath, const std::string& name, std::string* newPath);
// The name of another entry of oldPath's folder that RenamedPath(oldPath,
// name) equals without regard to case (one name on a FAT card); "" when
// there is none. The file's own entry is no other.
std::string RenameClash(const std::string& oldPath, const std::string& name);
// Renames oldPath to RenamedPath(oldPath, name) without replacing an
// existing file, nor taking a name RenameClash finds; false on any failure
// (nothing moved).
bool RenameFile(const std::string& oldPath, const std::string& name, std::string* newPath = nullptr);

// File/Delete: asks to save a modified image whose file is among the
// selected ones (Yes saves, No discards, Cancel ends: false), has the file
// list delete its selection, then, when the image's file is gone, releases
// the image (path, EXIF and undo store stay). True when the list was asked.
bool DeleteSelected(CChildView& view, IViewBrowse& browse);

// Whether files name the view's picture file (the same file under any
// spelling of its path).
bool HoldsViewPicture(const CChildView& view, const std::vector<std::string>& files);
// A command that rewrites files in place (lossless turns, EXIF import,
// preview or new EXIF): when the view's picture is among files and
// modified, the save question comes first (Yes saves, No drops the edit,
// Cancel: false and the command does not run); after the command the
// picture is opened again from its file.
bool RewriteFiles(CChildView& view, const std::vector<std::string>& files, const std::function<void()>& command);
// A command that may rename or move files: when the view's picture was
// among them and its file now has another name (where(path) says which,
// "" for none), the view takes that name; its edit stays.
void MoveFiles(CChildView& view, const std::vector<std::string>& files, const std::function<void()>& command,
               const std::function<std::string(const std::string&)>& where);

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
