#include "editor/view/ui/AVIToolsCommand.h"

#include "editor/browse/AviExportPages.h"
#include "editor/browse/ui/AVIPano.h"
#include "editor/browse/ui/AVISplitter.h"
#include "editor/browse/ui/AVITools.h"
#include "editor/shell/ui/CommandHandlers.h"
#include "editor/view/ui/ViewFrame.h"
#include "editor/shell/ui/MainStatusPanes.h"
#include "editor/shell/ui/QtWaitCursor.h"
#include "editor/browse/ui/JpgSplitter.h"
#include "editor/view/ChildView.h"

int RunAviTools(CChildView& view, const CServices& services, int jpegQuality, int jpegSubsample, QWidget* parent) {
  if (!view.HasImage()) return 0;
  CAVITools dlg(parent, services, view.m_szPath, jpegQuality);
  if (dlg.exec() != QDialog::Accepted) return 0;
  AviExportEnv env;
  env.prompter = services.prompter;
  env.status = MainStatusPanes();
  env.jpegSubsample = jpegSubsample;
  CQtWaitCursor wait;
  env.wait = &wait;
  int done = 0;
  switch (dlg.ActivePage()) {
    case 0: done = ExportSplitterPage(view.m_Image, dlg.Splitter().Model(), env); break;
    case 1: done = ExportPanoPage(view.m_Image, dlg.Pano().Model(), env); break;
    case 2: done = ExportTilesPage(view.m_Image, dlg.Tiles().Model(), env); break;
    default: break;
  }
  return done;
}

void RegisterAviToolsCommands() {
  RegisterFrameCommand<CViewFrame>("avitools", [](CViewFrame& frame, int) {
    if (CChildView* view = frame.ActiveView())
      RunAviTools(*view, frame.Services(), frame.Settings().JPEGQual, frame.Settings().JPEGColorSubSample, &frame);
  });
}
