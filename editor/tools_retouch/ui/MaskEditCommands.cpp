/*
 * Connects the frame's command table to the mask editor: one command toggles its window over the
 * current view, the other acts on the selected figure through the open editor's model.
 */
#include "editor/tools_retouch/ui/MaskEditCommands.h"

#include "editor/shell/ui/CommandHandlers.h"
#include "editor/tools_retouch/ui/ToolFrame.h"
#include "editor/tools_retouch/ui/MaskEditWindow.h"
#include "editor/view/ui/ChildViewWidget.h"

void RegisterMaskEditCommands() {
  RegisterFrameCommand<CToolFrame>("maskedit", [](CToolFrame& frame, int) {
    auto* view = dynamic_cast<CChildViewWidget*>(frame.ViewWidget());
    if (view) CMaskEditWindow::Toggle(*view, &frame);
  });
  // The figure menu's Delete element and Edit element on the selected figure.
  RegisterFrameCommand<CToolFrame>("maskfigure", [](CToolFrame&, int id) {
    // Without an open editor there is no model, so the command does nothing.
    CMaskEditWindow* editor = CMaskEditWindow::Instance();
    if (!editor) return;
    CMaskEditorModel& model = editor->Model();
    if (id == CMaskEditorModel::ID_DELETE_ELEMENT) model.DeleteSelectedFigure();
    if (id == CMaskEditorModel::ID_EDIT_ELEMENT && model.m_bCanEdit) model.EditSelectedFigure();
  });
}
