#pragma once
// The image view as the extension commands see it: the save question
// (string 134) and save-as through the view's prompter and chooser, the
// undo store, installing a result (fitted or redrawn) and the current
// folder of the browse panes.
#include "editor/automation/ExtensionManager.h"

class CChildView;
class IWaitCursor;

class CViewExtensionHost : public IExtensionView {
 public:
  CViewExtensionHost(CChildView& view, IWaitCursor* wait) : view_(view), wait_(wait) {}

  CDib* Image() override;
  bool Modified() const override;
  int AskSave() override;
  int SaveAs() override;
  void ClearUndo() override;
  bool PushUndo(int stringId) override;
  bool Install(std::unique_ptr<CDib> image, const std::string& newPath) override;
  std::string CurrentFolder() override;
  void SetWaitCursor(bool on) override;

 private:
  CChildView& view_;
  IWaitCursor* wait_;
};
