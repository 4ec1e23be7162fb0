#include "editor/automation/ViewExtensionHost.h"

#include "editor/shell/IWaitCursor.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/view/ChildView.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

CDib* CViewExtensionHost::Image() { return view_.HasImage() ? &view_.m_Image : nullptr; }

bool CViewExtensionHost::Modified() const { return view_.m_bModified; }

int CViewExtensionHost::AskSave() {
  return plat::MessageBox(view_.Services().prompter, KalveroStrings().Get(134), "",
                          plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
}

int CViewExtensionHost::SaveAs() { return view_.SaveImage(1); }

void CViewExtensionHost::ClearUndo() { view_.m_Undo.Clear(); }

bool CViewExtensionHost::PushUndo(int stringId) {
  return view_.m_Undo.Push(view_.m_Image, nullptr, KalveroStrings().Get(stringId).c_str()) != 0;
}

bool CViewExtensionHost::Install(std::unique_ptr<CDib> image, const std::string& newPath) {
  if (!view_.m_Image.Replace(image.get())) return false;
  image.release();
  view_.m_bModified = true;
  if (!newPath.empty()) {
    view_.m_szPath = newPath;
    view_.m_Exif.Cleanup();
    view_.m_Iptc.clear();
  }
  view_.RefreshOrFit();
  return true;
}

std::string CViewExtensionHost::CurrentFolder() {
  return view_.m_pBrowse ? view_.m_pBrowse->CurrentFolder() : std::string();
}

void CViewExtensionHost::SetWaitCursor(bool on) {
  if (!wait_) return;
  if (on)
    wait_->Begin();
  else
    wait_->End();
}
