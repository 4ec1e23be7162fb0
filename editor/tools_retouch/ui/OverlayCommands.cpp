#include "editor/tools_retouch/ui/OverlayCommands.h"

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/CommandHandlers.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/GetPath.h"
#include "editor/tools_retouch/ui/ToolFrame.h"
#include "editor/shell/ui/QtTextRaster.h"
#include "editor/shell/ui/QtWaitCursor.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/browse/ui/ThumbTiles.h"
#include "editor/tools_retouch/ui/GetCopyMix.h"
#include "editor/tools_retouch/ui/GetVerlauf.h"
#include "editor/view/ChildView.h"

int DoMaskImage(CImageDocument& document, const AdjustDialogEnv& dialog, const CGetMask::Context& context,
                const ToolWorkerEnv& worker, QWidget* parent) {
  // The caller's environment is const and names no image for this document, so a copy is pointed
  // at it.
  AdjustDialogEnv env = dialog;
  env.image = &document.m_Image;
  CDib picture;  // the dialog's choice outlives the dialog
  const ToolWorkerRow<MaskImageValues> row{kMaskImage, [&](MaskImageValues& values) {
                                             CGetMask dlg(env, context, parent);
                                             if (dlg.exec() != QDialog::Accepted) return 0;
                                             values = dlg.Values();
                                             if (values.picture) {
                                               // values.picture still refers to the dialog's
                                               // picture, which goes away when this callback
                                               // returns. The pixels are therefore copied and the
                                               // pointer moved to the copy; if copying fails, the
                                               // command ends as if cancelled.
                                               if (!picture.Copy(*values.picture)) return 0;
                                               values.picture = &picture;
                                             }
                                             return 1;
                                           }};
  return RunToolWorker(document, row, worker);
}

int DoBrightnessGradient(CImageDocument& document, const AdjustDialogEnv& dialog, const ToolWorkerEnv& worker,
                         QWidget* parent) {
  CGetVerlauf dlg(dialog, document, worker, parent);
  if (dlg.exec() != QDialog::Accepted) return 0;
  // OK alone doesn't mean success, so the result comes from the dialog's own record of what it
  // applied.
  return dlg.Applied();
}

int DoCopyright(CImageDocument& document, const AdjustDialogEnv& dialog, const ToolWorkerEnv& worker, QWidget* parent) {
  AdjustDialogEnv env = dialog;
  env.image = &document.m_Image;
  // Declared outside the callback because values.raster keeps its address for the worker, after
  // the dialog is gone.
  CQtTextRaster raster;
  const ToolWorkerRow<CopyrightValues> row{kCopyright, [&](CopyrightValues& values) {
                                             CGetCopyMix dlg(env, document.m_szPath, parent);
                                             if (dlg.exec() != QDialog::Accepted) return 0;
                                             values = dlg.Values();
                                             values.raster = &raster;
                                             return 1;
                                           }};
  return RunToolWorker(document, row, worker);
}

namespace {
struct CommandEnv {
  AdjustDialogEnv dialog;
  ToolWorkerEnv worker;
};

CommandEnv MakeEnv(CToolFrame& frame, CChildView* view) {
  // Static because the returned environment carries its address, which must stay valid after this
  // function ends; the commands share this one cursor object.
  static CQtWaitCursor wait;
  CommandEnv e;
  e.dialog.services = frame.Services();
  e.dialog.program = &frame.Settings();
  e.worker.wait = &wait;
  e.worker.refresh = [] { RefreshImageView(nullptr, true, false, true); };
  // Holds the bare view pointer, so the environment must not be used after that view is gone.
  e.worker.refreshOrFit = [view] { view->RefreshOrFit(); };
  return e;
}

void RunMaskImage(CToolFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  if (!view) return;
  const CommandEnv e = MakeEnv(frame, view);
  CGetMask::Context context;
  context.programFolder = frame.Folders().ProgramFolder();
  // The program's one thumbnail cache, the file list's, and the broadcast
  // its worker tells of new thumbnails.
  CThumbTiles tiles(frame.Settings());
  tiles.BuildThumbnailTile();
  // Without a file list or its cache, the thumbnail and broadcast members keep their defaults and
  // the dialog still opens.
  if (CComputerList* list = frame.ComputerList(); list && list->Cache()) {
    context.thumbnail = MaskThumbnails(tiles, *list->Cache());
    context.broadcast = &list->Broadcast();
  }
  // An empty string means no choice, whether the chooser was cancelled or there is no settings
  // store to open it with. The frame is captured by reference, which holds because the command
  // runs to its end inside this handler.
  context.choosePath = [&frame](QWidget* parent, const std::string& title, const std::string& start) {
    if (!frame.Services().settings) return std::string();
    CGetPath chooser(parent, *frame.Services().settings, frame.Favorites().Items());
    chooser.title = title;
    chooser.path = start;
    if (chooser.exec() != QDialog::Accepted) return std::string();
    return chooser.path;
  };
  DoMaskImage(*view, e.dialog, context, e.worker, &frame);
}

void RunBrightnessGradient(CToolFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  if (!view) return;
  const CommandEnv e = MakeEnv(frame, view);
  DoBrightnessGradient(*view, e.dialog, e.worker, &frame);
}

void RunCopyright(CToolFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  if (!view) return;
  const CommandEnv e = MakeEnv(frame, view);
  DoCopyright(*view, e.dialog, e.worker, &frame);
}
}  // namespace

void RegisterOverlayCommands() {
  RegisterFrameCommand<CToolFrame>("maskimage", &RunMaskImage);
  RegisterFrameCommand<CToolFrame>("brightnessgradient", &RunBrightnessGradient);
  RegisterFrameCommand<CToolFrame>("copyright", &RunCopyright);
}
