#include "editor/browse/ui/DiaShowCommand.h"

#include "editor/browse/ui/DiaShowDlg.h"
#include "editor/shell/ui/MainFrame.h"
#include "editor/shell/ui/MainStatusPanes.h"
#include "editor/shell/ui/QtWaitCursor.h"

bool DiaShowCommandEnabled() { return CDiaShowDlg::Instance() == nullptr; }

void OnDiaShowCommand(CMainFrame& frame) {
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
  CDiaShowDlg::Open(&frame, ctx);
}
