/*
 * Carries out commands on picture files and keeps the view's image in step with the disk. A rename
 * works out the target path, looks for a name clash and then touches the file. Delete, rewrite and
 * move first check whether the view's own file is concerned, run the command, and then release,
 * reload or re-path the image; delete and rewrite ask about unsaved edits beforehand. For e-mail,
 * a temporary folder is made, and JPEG attachments are copied, converted or scaled into a folder
 * given by its path.
 */
#include "editor/view/ViewFileCommands.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "editor/shell/FileHelpers.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/StatusProgress.h"
#include "editor/view/ChildView.h"
#include "editor/view/ViewPeers.h"
#include "imagelib/core/Exif.h"
#include "imagelib/ops/Dib24Work.h"
#include "platform/File.h"
#include "platform/Prompter.h"

namespace viewfile {

namespace {

constexpr int kMailProgressText = 495;
constexpr int kMailQuality = 75;

// The slash stays on, so a name can be appended directly: "/a/b.jpg" gives "/a/", a bare "b.jpg"
// gives "".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the extension (from the last dot) of a file name starts; its size
// when there is none.
size_t ExtensionStart(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name.size() : dot;
}

// The error_code overload turns a failed copy into false instead of an exception.
bool CopyBytes(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  return !ec;
}

}  // namespace

bool RenamedPath(const std::string& oldPath, const std::string& name, std::string* newPath) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return false;
  const std::string oldName = NameOf(oldPath);
  // The text after the last typed dot counts as an extension and is dropped: "trip.png" for
  // "/a/old.JPG" becomes "/a/trip.JPG". A typed ".." leaves the stem ".", and ".jpg" leaves an
  // empty one; both are refused below.
  const std::string stem = name.substr(0, ExtensionStart(name));
  if (stem.empty() || stem == "." || stem == "..") return false;
  *newPath = FolderOf(oldPath) + stem + oldName.substr(ExtensionStart(oldName));
  return true;
}

std::string RenameClash(const std::string& oldPath, const std::string& name) {
  std::string target;
  if (!RenamedPath(oldPath, name, &target)) return {};
  const std::string own = NameOf(oldPath);
  // Both sides are case-folded, so "Trip.jpg" clashes with an existing "TRIP.JPG", which a plain
  // existence test on a case-sensitive file system would miss.
  const QString wanted = QString::fromStdString(NameOf(target)).toCaseFolded();
  const QString folder = QString::fromStdString(FolderOf(oldPath));
  // An empty folder means a bare file name, looked up in the current directory. Hidden and system
  // entries are listed too, since they occupy names as well.
  for (const QString& entry : QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    const std::string other = entry.toStdString();
    // Skipping the file's own entry lets a rename change nothing but the case, such as "a.jpg" to
    // "A.jpg".
    if (other != own && entry.toCaseFolded() == wanted) return other;
  }
  return {};
}

bool RenameFile(const std::string& oldPath, const std::string& name, std::string* newPath) {
  std::string target;
  if (!RenamedPath(oldPath, name, &target)) return false;
  // Set before the disk is touched, so the caller gets the wanted path even when the rename then
  // fails.
  if (newPath) *newPath = target;
  if (target == oldPath) return true;
  // The clash search ignores case; RenameNoReplace still guards against a file that takes the
  // exact name after the search.
  if (!RenameClash(oldPath, name).empty()) return false;
  return plat::RenameNoReplace(oldPath, target);
}

bool DeleteSelected(CChildView& view, IViewBrowse& browse) {
  const std::vector<std::string> selected = browse.SelectedFiles();
  const bool ownFile = view.HasImage() && !view.m_szPath.empty() &&
                       std::find(selected.begin(), selected.end(), view.m_szPath) != selected.end();
  if (ownFile && !view.AskSaveModified()) return false;
  browse.DeleteSelected();
  std::error_code ec;
  // The disk decides, not ownFile: if the file list left the file in place, the image stays
  // loaded. The modified flag is cleared with the image, so no save question can follow for a
  // picture that is gone.
  if (view.HasImage() && !view.m_szPath.empty() && !std::filesystem::exists(view.m_szPath, ec)) {
    view.m_Image.Exit();
    view.m_bModified = false;
    view.RefreshOrFit();
  }
  return true;
}

bool HoldsViewPicture(const CChildView& view, const std::vector<std::string>& files) {
  if (!view.HasImage() || view.m_szPath.empty()) return false;
  for (const std::string& f : files) {
    std::error_code ec;
    // The text comparison comes first because equivalent() needs existing files; its error goes
    // into ec and counts as no match.
    if (f == view.m_szPath || std::filesystem::equivalent(f, view.m_szPath, ec)) return true;
  }
  return false;
}

bool RewriteFiles(CChildView& view, const std::vector<std::string>& files, const std::function<void()>& command) {
  // Decided before the command runs, as the command may replace the file and so upset the
  // comparison.
  const bool own = HoldsViewPicture(view, files);
  if (own && !view.AskSaveModified()) return false;
  command();
  if (own) view.ReloadImage();
  return true;
}

void MoveFiles(CChildView& view, const std::vector<std::string>& files, const std::function<void()>& command,
               const std::function<std::string(const std::string&)>& where) {
  std::string own;
  if (HoldsViewPicture(view, files)) {
    for (const std::string& f : files) {
      std::error_code ec;
      // Keeps the caller's spelling of the path, not the view's, because where() is asked with it
      // afterwards.
      if (f == view.m_szPath || std::filesystem::equivalent(f, view.m_szPath, ec)) own = f;
    }
  }
  command();
  if (own.empty()) return;
  const std::string moved = where(own);
  std::error_code ec;
  // The view follows only when the old path is gone and the new one exists; after a copy or a
  // failed move it keeps its path.
  if (!moved.empty() && moved != own && !std::filesystem::exists(own, ec) && std::filesystem::exists(moved, ec))
    view.TakeNewPath(moved);
}

std::vector<std::string> ExternalArgs(const std::string& imagePath) { return {imagePath}; }

std::vector<std::string> CameraArgs(const std::string& parameters, const std::string& folder,
                                    const std::string& imagePath) {
  std::vector<std::string> args;
  // Splitting comes before replacing, so spaces in a folder can't break an argument: "-o
  // $path$$name$" with folder "/a b/" and image "/x/p.jpg" gives "-o" and "/a b/p.jpg".
  for (const QString& part : QProcess::splitCommand(QString::fromStdString(parameters))) {
    std::string arg = part.toStdString();
    // One pass per placeholder over the argument as typed, so a replaced
    // text is never read again.
    std::string out;
    for (size_t i = 0; i < arg.size();) {
      if (arg.compare(i, 6, "$path$") == 0) {
        out += folder;
        i += 6;
      } else if (arg.compare(i, 6, "$name$") == 0) {
        out += NameOf(imagePath);
        i += 6;
      } else {
        out += arg[i++];
      }
    }
    args.push_back(out);
  }
  return args;
}

bool CMailFolder::Fresh(const std::string& base) {
  // The old folder goes first, so after a failure Path() is empty and doesn't name the previous
  // run's folder.
  dir_.reset();
  std::string parent = base;
  if (parent.empty()) {
    parent = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString() + "/Kalvero";
  }
  if (!CreateDirectoryPath(parent)) return false;
  // QTemporaryDir replaces the X characters to get an unused name, and deletes the folder with its
  // contents when destroyed.
  auto dir = std::make_unique<QTemporaryDir>(QString::fromStdString(parent) + QStringLiteral("/mail-XXXXXX"));
  if (!dir->isValid()) return false;
  dir_ = std::move(dir);
  return true;
}

std::string CMailFolder::Path() const { return dir_ ? dir_->path().toStdString() : std::string(); }

bool MakeMailAttachments(const std::vector<std::string>& files, int boxW, int boxH, int thumbQuality,
                         const std::string& folder, IStatusPanes* status, std::vector<std::string>* attachments) {
  StatusProgress progress(status);
  progress.SetText(KalveroStrings().Get(kMailProgressText).c_str());
  progress.SetTotal(uint64_t(files.size()) * 2);
  CDib24Work ops;
  for (const std::string& file : files) {
    CDib image;
    // A failure here or below returns at once; attachments already written stay in the list and in
    // the folder.
    if (!image.LoadFile(file.c_str()) || !image.Convert(24)) return false;
    const int w = image.Width(), h = std::abs(image.Height());
    // The height may be negative in a DIB, hence the abs above. With a 1024 x 768 box a 4000 x
    // 3000 picture gets 1024 x 768, a 3000 x 4000 one 768 x 1024; a square one counts as upright.
    const int bw = w > h ? boxW : boxH, bh = w > h ? boxH : boxW;
    const std::string name = NameOf(file);
    const std::string target = folder + "/" + name.substr(0, ExtensionStart(name)) + ".jpg";
    if (w <= bw && h <= bh) {
      // Copying avoids a second lossy compression of a JPEG that needs no scaling.
      if (CDib::Identify(file.c_str()) == 2) {
        if (!CopyBytes(file, target)) return false;
      } else if (!image.SaveFile(target.c_str(), 0, kMailQuality)) {
        return false;
      }
    } else {
      std::unique_ptr<CDib> scaled = ops.Scale(image, bw, bh, 1);
      if (!scaled || !scaled->Adr()) return false;
      // The metadata must be in the scaled image before UpdateImageInfo refreshes it and SaveFile
      // writes it. A picture without readable EXIF skips the refresh and is still saved.
      scaled->m_App1 = image.m_App1;
      scaled->m_App13 = image.m_App13;
      CExif exif;
      // UpdateImageInfo writes the refreshed block into the image's APP1.
      if (!scaled->m_App1.empty() && exif.Read(scaled->m_App1) && exif.HasExif())
        exif.UpdateImageInfo(scaled.get(), nullptr, thumbQuality);
      if (!scaled->SaveFile(target.c_str(), 0, kMailQuality)) return false;
    }
    attachments->push_back(target);
    progress.AddPos(1);
  }
  return true;
}

}  // namespace viewfile
