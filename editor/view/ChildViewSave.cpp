// CChildView: saving the image.
#include <sys/stat.h>

#include "editor/browse/KeepFileDate.h"
#include "editor/shell/FileHelpers.h"
#include "editor/view/ChildView.h"
#include "editor/view/FileFailure.h"
#include "editor/view/ImageSaver.h"
#include "platform/File.h"

namespace {
// A print-service format name is one folder below "ProviderPath".
bool IsPlainFolderName(const std::string& name) {
  // The name becomes a path component for mkdir and the save, so a value such as ".." or "a/b"
  // would lead out of the provider folder.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}
}  // namespace

int CChildView::SaveImage(int askName) {
  int quality = settings_.JPEGQual;
  // Built before the write, because saving over m_szPath changes that file's date.
  CKeepFileDate times(m_szPath.c_str(), settings_.KeepFileDate, m_pBrowse ? m_pBrowse->ThumbCache() : nullptr);
  m_Image.m_JpegSubsample = settings_.JPEGColorSubSample ? 1 : 0;
  std::string target = m_szPath;
  if (askName) {
    if (!saveAsAsker_) return plat::IDCANCEL;
    const int answer = saveAsAsker_->AskSaveTarget(*this, target, quality);
    if (answer != plat::IDOK) return answer;
  }
  if (!settings_.Overwrite) {
    // Asked once the save-as dialog has closed: F1 opens the saving's help.
    const int answer = ConfirmOverwrite(target, services_.prompter, "Speichern.htm#");
    // An IDNO from here makes OnFileSave and the plain OnFileSaveAs queue the save-as dialog, so
    // another name can be chosen.
    if (answer != plat::IDYES) return answer;
  }
  // Cleared first so that the message below can't report the error of an earlier save.
  plat::ClearReplaceError();
  if (!WriteDocumentImage(*this, target, quality, settings_)) {
    plat::MessageBox(services_.prompter, WriteFailureText(target, plat::LastReplaceError()), "",
                     plat::MB_OK | plat::MB_ICONERROR);
    return plat::IDNO;
  }
  // Flag, date and path change only after a successful write; a refused or failed save leaves the
  // document modified under its old path.
  m_bModified = false;
  times.Restore(target.c_str());
  SetSavedPath(target.c_str());
  return plat::IDYES;
}

void CChildView::PostSaveAs() {
  if (!services_.clock) return;
  // The view may be gone when the shot fires. The lambda holds only a weak reference, and once
  // that has expired it doesn't touch this.
  std::weak_ptr<bool> alive = alive_;
  services_.clock->SingleShot(0, [this, alive] {
    if (!alive.expired()) OnFileSaveAs(false);
  });
}

int CChildView::OnFileSave() {
  if (!HasImage()) return 0;
  const int result = SaveImage(0);
  if (result == plat::IDNO) PostSaveAs();
  return result;
}

// With ctrl, a format name and a provider path, a copy is saved without a dialog: provider path
// "/out", format "10x15" and file "/p/a.jpg" give "/out/10x15/a.jpg". Otherwise the save-as dialog
// is asked.
int CChildView::OnFileSaveAs(bool ctrl) {
  if (!HasImage()) return 0;
  if (ctrl && !m_strFormatName.empty() && !settings_.ProviderPath.empty()) {
    if (!IsPlainFolderName(m_strFormatName)) return 0;
    std::string folder = settings_.ProviderPath;
    if (folder.back() != '/') folder += '/';
    folder += m_strFormatName;
    ::mkdir(folder.c_str(), 0777);
    const std::string own = m_szPath;
    const bool modified = m_bModified;
    // SaveImage(0) takes its target from m_szPath, so the copy's path stands there during the
    // call. Without a slash rfind gives npos, npos + 1 is 0, and the whole name is used.
    m_szPath = folder + "/" + own.substr(own.rfind('/') + 1);
    const int result = SaveImage(0);
    // The view keeps its own file: the copy changes neither path nor flag.
    m_szPath = own;
    m_bModified = modified;
    Changed(false);
    return result;
  }
  const int result = SaveImage(1);
  if (result == plat::IDNO) PostSaveAs();
  return result;
}
