/*
 * Binds two command names to modal dialogs that live on the handler's stack, so each handler
 * returns only once its dialog has closed.
 */
#include "editor/tools_retouch/ui/MosaicCommands.h"

#include "editor/shell/ui/CommandHandlers.h"
#include "editor/tools_retouch/ui/ToolFrame.h"
#include "editor/shell/ui/MainStatusPanes.h"
#include "editor/tools_retouch/ui/CreateMosaic.h"
#include "editor/tools_retouch/ui/MosaicParts.h"
#include "editor/view/ChildView.h"

void RegisterMosaicCommands() {
  RegisterFrameCommand<CToolFrame>("mosaicparts", [](CToolFrame& frame, int) {
    CMosaicParts dlg(frame.Services(), frame.Folders().ProgramFolder(), MainStatusPanes(), &frame);
    dlg.exec();
  });
  RegisterFrameCommand<CToolFrame>("mosaic", [](CToolFrame& frame, int) {
    CChildView* view = frame.ActiveView();
    // The create dialog works on the view's own image, so it needs a loaded one; the parts dialog
    // above needs no view.
    if (!view || !view->HasImage()) return;
    CCreateMosaic dlg(view->m_Image, frame.Services(), frame.Settings().SaveSettings != 0, MainStatusPanes(), &frame);
    dlg.exec();
  });
}
