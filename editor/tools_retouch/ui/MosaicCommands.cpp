#include "editor/tools_retouch/ui/MosaicCommands.h"

#include "editor/shell/ui/CommandHandlers.h"
#include "editor/shell/ui/MainFrame.h"
#include "editor/shell/ui/MainStatusPanes.h"
#include "editor/tools_retouch/ui/CreateMosaic.h"
#include "editor/tools_retouch/ui/MosaicParts.h"
#include "editor/view/ChildView.h"

void RegisterMosaicCommands() {
  RegisterCommandHandler("mosaicparts", [](CMainFrame& frame, int) {
    CMosaicParts dlg(frame.Services(), frame.Folders().ProgramFolder(), MainStatusPanes(), &frame);
    dlg.exec();
  });
  RegisterCommandHandler("mosaic", [](CMainFrame& frame, int) {
    CChildView* view = frame.ActiveView();
    if (!view || !view->HasImage()) return;
    CCreateMosaic dlg(view->m_Image, frame.Services(), frame.Settings().SaveSettings != 0, MainStatusPanes(), &frame);
    dlg.exec();
  });
}
