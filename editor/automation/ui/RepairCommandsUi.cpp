#include "editor/automation/ui/RepairCommandsUi.h"

#include <QApplication>
#include <QStatusBar>
#include <string>

#include "editor/automation/HotPixelRef.h"
#include "editor/automation/RepairCommands.h"
#include "editor/automation/StuckPixelMap.h"
#include "editor/automation/ui/DefStuck.h"
#include "editor/automation/ui/HotPixelDlg.h"
#include "editor/automation/ui/OptimizerDialog.h"
#include "editor/shell/CommandTable.h"
#include "editor/tools_retouch/ui/ToolFrame.h"
#include "editor/view/ChildView.h"

namespace {

constexpr int kFirstStuckFile = 535;

struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

void ShowResult(CChildView& view) {
  view.RefreshOrFit();
}

}  // namespace

bool HotPixelReferenceMeasured() { return CHotPixelRef::Instance().HasReference(); }

bool RunRepairCommand(CToolFrame& frame, const CommandInfo& info) {
  const std::string& h = info.handler;
  if (h != "zt519" && h != "hotpixel-define" && h != "hotpixel-apply" && h != "stuckpixel-define" &&
      h != "stuckpixel-file")
    return false;
  CChildView* view = frame.ActiveView();
  if (!view) return true;
  const CServices& services = frame.Services();
  if (h == "zt519") {
    COptimizerDialog dlg(&frame, &view->m_Image, services.settings, frame.Settings().SaveSettings != 0,
                         services.help);
    if (dlg.exec() != QDialog::Accepted) return true;
    WaitCursor wait;
    if (DoZt519(*view, dlg.m.strength)) ShowResult(*view);
  } else if (h == "hotpixel-define") {
    WaitCursor wait;
    CHotPixelRef::Instance().Define(view->m_Image, [&](const uint32_t* histogram, int& threshold) {
      QApplication::restoreOverrideCursor();
      CHotPixelDlg dlg(histogram, &frame, services.help);
      const bool ok = dlg.exec() == QDialog::Accepted;
      QApplication::setOverrideCursor(Qt::WaitCursor);
      threshold = dlg.threshold;
      return ok;
    });
  } else if (h == "hotpixel-apply") {
    WaitCursor wait;
    std::string why;
    if (DoHotPixelCorrection(*view, CHotPixelRef::Instance(), &why))
      ShowResult(*view);
    else if (!why.empty())
      frame.statusBar()->showMessage(QString::fromStdString(why), 5000);
  } else if (h == "stuckpixel-define") {
    if (CDefStuck* open = CDefStuck::Open()) {
      open->close();
    } else if (!frame.IsToolWindowActive()) {
      auto* dlg = new CDefStuck(*view, frame.Folders(), services.files, services.help, &frame);
      frame.SetToolWindow(dlg, true);
      dlg->show();
    }
  } else {
    const std::vector<std::string> files = ListStuckPixelFiles(frame.Folders());
    const size_t i = size_t(info.id - kFirstStuckFile);
    if (info.id >= kFirstStuckFile && i < files.size() && DoStuckPixelFile(*view, files[i])) ShowResult(*view);
  }
  return true;
}
