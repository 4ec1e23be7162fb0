#pragma once
// Dialog 1150 "KXMacros": the frame's macro names; Execute (or a double
// click) runs the chosen macro on the view's image as one undo step,
// Delete removes the user's macro file.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/automation/StepRunner.h"
#include "editor/shell/Services.h"
#include "editor/shell/ui/ResizableDialog.h"

class CAppFolders;
class CWorkWait;
class CChildView;
class IStatusPanes;
class QListWidget;
class QPushButton;

class CRunMacro : public CResizableDialog {
  Q_OBJECT

 public:
  enum { IDD = 1150, IDC_LIST = 634, IDC_DELETE = 1035 };

  struct Env {
    CChildView* view = nullptr;
    CServices services;
    const CAppFolders* folders = nullptr;
    StepEnv steps;
    IStatusPanes* bar = nullptr;
    // The frame's macro names, and its reload after a delete.
    std::function<std::vector<std::string>()> names;
    std::function<void()> reloadNames;
  };

  CRunMacro(QWidget* parent, Env env);

  QListWidget* List() const { return list_; }
  void Fill();
  void OnOK();
  void OnDelete();
  // While a macro runs, Cancel, Escape and the close box stop it.
  void reject() override;

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;

 private:
  // The macro on the view's image on a worker thread while this thread
  // serves its events; stopped tells whether reject stopped it.
  std::unique_ptr<CDib> RunOnWorker(const std::string& path, std::string* why, bool* stopped);

  Env env_;
  std::atomic<bool>* stop_ = nullptr;
  CWorkWait* wake_ = nullptr;
  QListWidget* list_;
  QPushButton* execute_;
  QPushButton* delete_;
  QPushButton* cancel_;
};
