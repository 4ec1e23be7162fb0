#include "editor/browse/ui/DiaShowCommand.h"

#include <QPointer>

#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/DiaShowDlg.h"
#include "editor/browse/ui/SlideListView.h"
#include "editor/browse/ui/BrowseFrame.h"
#include "editor/shell/ui/DragLabel.h"
#include "editor/shell/ui/MainStatusPanes.h"
#include "editor/shell/ui/QtWaitCursor.h"

namespace {

// Files dragged from the file list onto the dialog's list: the selection
// goes in at the drop point.
bool DropOnSlideList(QWidget* target, QPoint point, const std::string&, const std::vector<std::string>& selected,
                     QSize) {
  CDiaShowDlg* dlg = CDiaShowDlg::Instance();
  if (!dlg || !target || !(target == dlg->List() || dlg->List()->isAncestorOf(target))) return false;
  dlg->InsertAt(selected, dlg->List()->viewport()->mapFromGlobal(point));
  dlg->AddItems();
  return true;
}

// While the dialog is open, a drag from the file list shows the insertion
// line over its list.
void ShowInsertPoint(CDragLabel& label) {
  QPointer<CDiaShowDlg> dlg = CDiaShowDlg::Instance();
  if (!dlg) return;
  label.dropTarget = dlg->List()->viewport();
  label.callback = [dlg](QPoint& p) {
    if (dlg) dlg->GetInsertPoint(p);
    else p = QPoint(-1, -1);
  };
}

}  // namespace

bool DiaShowCommandEnabled() { return CDiaShowDlg::Instance() == nullptr; }

void OnDiaShowCommand(CBrowseFrame& frame) {
  CDiaShowDlg::Context ctx;
  ctx.settings = frame.Services().settings;
  ctx.files = frame.Services().files;
  ctx.help = frame.Services().help;
  ctx.folders = &frame.Folders();
  ctx.thumbWidth = frame.Settings().ThumbWidth;
  static CQtWaitCursor wait;
  ctx.prompter = frame.Services().prompter;
  ctx.status = MainStatusPanes();
  ctx.wait = &wait;
  ctx.favorites = frame.Favorites().Items();
  ctx.currentFolder = [] { return std::string(GetCurrentFolder()); };
  // The cells come from the file list's cache and repaint on its worker's
  // "KX_NEWTHUMBS".
  static const bool hooked =
      (CComputerList::AddDropHook(&DropOnSlideList), CComputerList::AddDragHook(&ShowInsertPoint), true);
  (void)hooked;
  QPointer<CComputerList> pane = frame.ComputerList();
  if (pane) {
    ctx.broadcast = &pane->Broadcast();
    ctx.thumbnail = [pane](const std::string& path) { return pane ? pane->ListThumbnail(path) : QImage(); };
    ctx.imageInfo = [pane](QWidget*, const std::string& path) {
      if (pane && pane->Environment().showImageInfo) pane->Environment().showImageInfo(path, false);
    };
  }
  CDiaShowDlg* dlg = CDiaShowDlg::Open(&frame, ctx);
  if (pane && dlg) QObject::connect(pane, &QObject::destroyed, dlg, [dlg] { dlg->ForgetBroadcast(); });
}
