#include "editor/tools_retouch/ui/MaskEditCommands.h"

#include "editor/shell/ui/CommandHandlers.h"
#include "editor/shell/ui/MainFrame.h"
#include "editor/tools_retouch/ui/MaskEditWindow.h"
#include "editor/view/ui/ChildViewWidget.h"

void RegisterMaskEditCommands() {
  RegisterCommandHandler("maskedit", [](CMainFrame& frame, int) {
    auto* view = dynamic_cast<CChildViewWidget*>(frame.ViewWidget());
    if (view) CMaskEditWindow::Toggle(*view, &frame);
  });
}
