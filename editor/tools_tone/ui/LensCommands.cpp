#include "editor/tools_tone/ui/LensCommands.h"

#include <QApplication>
#include <QItemSelectionModel>

#include "editor/browse/ui/ComputerList.h"
#include "editor/shell/ExifTexts.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/TextIO.h"
#include "editor/shell/ui/CommandHandlers.h"
#include "editor/tools_tone/ui/ToneFrame.h"
#include "editor/shell/ui/QtWaitCursor.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/tools_tone/CBorderModel.h"
#include "editor/tools_tone/RefPointCalc.h"
#include "editor/tools_tone/ui/GetCBorder.h"
#include "editor/tools_tone/ui/GetPinCushion.h"
#include "editor/tools_tone/ui/GetRefPoints.h"
#include "editor/tools_tone/ui/GetSaum.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ViewSurface.h"
#include "platform/Prompter.h"

namespace {
constexpr int kIncompleteData = 311;

double FocalLengthOf(const std::string& path, const CProgramSettings& settings) {
  ImageInfoText info;
  GetImageFileInfo(path.c_str(), info, settings);
  return textio::TextToDouble(info.focalLength.c_str());
}

int Calc(const CServices& services, bool ok) {
  if (!ok) plat::MessageBox(services.prompter, KalveroStrings().Get(kIncompleteData), "", plat::MB_OK);
  return ok ? 1 : 0;
}
}  // namespace

int DoPinCushion(CChildView& view, const AdjustDialogEnv& dialog, const ToolWorkerEnv& worker,
                 CLensCalibration& calibration, CProgramSettings& settings, QWidget* parent) {
  AdjustDialogEnv env = dialog;
  env.image = &view.m_Image;
  CGetPinCushion::AutoKind autoKind = CGetPinCushion::kNoAuto;
  const ToolWorkerRow<PinCushionValues> row{kPinCushion, [&](PinCushionValues& values) {
                                              CGetPinCushion dlg(env, calibration, parent);
                                              const int answer = dlg.exec();
                                              settings.CalFile = dlg.Model().curveName;
                                              settings.CCalFile = dlg.Model().tableName;
                                              autoKind = dlg.AutoRequest();
                                              if (answer != QDialog::Accepted) return 0;
                                              values = dlg.Values();
                                              values.autoCut = settings.PAutoCut;
                                              return 1;
                                            }};
  const int applied = RunToolWorker(view, row, worker);
  if (autoKind == CGetPinCushion::kNoAuto) return applied;
  const bool withColor = autoKind == CGetPinCushion::kAutoLensColor;
  const double focal = FocalLengthOf(view.m_szPath, settings);
  const CToolInfo tool("PinCushionAuto", kPinCushion.command, false, withColor ? 434 : 432, ToolInstall::Copy,
                       ToolEnd::RefreshOrFit, false, -1, "");
  return RunToolSteps(
      view, tool, [] { return true; },
      [&](CDib24Work&, CDib& image) { return AutoLensCorrect(image, calibration, focal, withColor, settings.PAutoCut); },
      worker);
}

int DoCBorder(CChildView& view, const AdjustDialogEnv& dialog, const ToolWorkerEnv& worker,
              std::function<plat::Rect()> visibleRegion, QWidget* parent) {
  AdjustDialogEnv env = dialog;
  env.image = &view.m_Image;
  const int autoCut = env.program ? env.program->PAutoCut : 0;
  const ToolWorkerRow<CBorderValues> row{kCBorder, [&](CBorderValues& values) {
                                           CGetCBorder dlg(env, visibleRegion, parent);
                                           if (dlg.exec() != QDialog::Accepted) return 0;
                                           values = dlg.Values();
                                           values.autoCut = autoCut;
                                           return 1;
                                         }};
  return RunToolWorker(view, row, worker);
}

int DoCalcLens(CLensCalibration& calibration, const CServices& services, const std::vector<std::string>& files) {
  CQtWaitCursor wait;
  wait.Begin();
  CRefPointCalc calc(calibration, services.files);
  const bool ok = calc.CalcLens(files) != 0;
  wait.End();
  return Calc(services, ok);
}

int DoCalcColorBorder(CLensCalibration& calibration, const CServices& services,
                      const std::vector<std::string>& files) {
  CRefPointCalc calc(calibration, services.files);
  return Calc(services, calc.CalcColorBorder(files) != 0);
}

namespace {
ToolWorkerEnv WorkerEnv(CChildView* view) {
  static CQtWaitCursor wait;
  ToolWorkerEnv worker;
  worker.wait = &wait;
  worker.refresh = [] { RefreshImageView(nullptr, true, false, true); };
  worker.refreshOrFit = [view] { view->RefreshOrFit(); };
  return worker;
}

AdjustDialogEnv DialogEnv(CToneFrame& frame) {
  AdjustDialogEnv dialog;
  dialog.services = frame.Services();
  dialog.program = &frame.Settings();
  return dialog;
}

// The view's viewport (the widget itself when it is no view surface).
QWidget* ViewportOf(CToneFrame& frame) {
  if (auto* surface = dynamic_cast<IViewSurface*>(frame.ViewWidget())) return surface->Viewport();
  return frame.ViewWidget();
}

std::function<plat::Rect()> VisibleRegion(CToneFrame& frame, CChildView* view) {
  return [&frame, view] {
    QWidget* w = ViewportOf(frame);
    return VisibleImageRect(view->m_Geom, w ? w->width() : 0, w ? w->height() : 0);
  };
}

std::vector<std::string> SelectedFiles(CToneFrame& frame) {
  std::vector<std::string> files;
  CComputerList* pane = frame.ComputerList();
  if (!pane || !pane->List()->selectionModel()) return files;
  for (const QModelIndex& index : pane->List()->selectionModel()->selectedIndexes()) {
    std::string path;
    if (pane->List()->GetItemPath(path, index.row())) files.push_back(path);
  }
  return files;
}

void RunPinCushion(CToneFrame& frame, int) {
  if (CChildView* view = frame.ActiveView())
    DoPinCushion(*view, DialogEnv(frame), WorkerEnv(view), frame.LensCalibration(), frame.Settings(), &frame);
}

void RunCBorder(CToneFrame& frame, int) {
  if (CChildView* view = frame.ActiveView())
    DoCBorder(*view, DialogEnv(frame), WorkerEnv(view), VisibleRegion(frame, view), &frame);
}

void RunSaum(CToneFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  if (!view || !view->HasImage()) return;
  CGetSaum dlg(frame.Services(), frame.LensCalibration(), view->m_Image, view->m_szPath,
               FocalLengthOf(view->m_szPath, frame.Settings()), VisibleRegion(frame, view), &frame);
  dlg.exec();
}

void RunRefPoints(CToneFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  if (!view || !view->HasImage() || frame.ReferencePointWindow()) return;
  auto* dlg = new CGetRefPoints(frame.Services(), frame.Settings(), *view, ViewportOf(frame), &frame);
  frame.SetReferencePointWindow(dlg);
  dlg->show();
}

void RunCalcLens(CToneFrame& frame, int) { DoCalcLens(frame.LensCalibration(), frame.Services(), SelectedFiles(frame)); }
void RunCalcColor(CToneFrame& frame, int) {
  DoCalcColorBorder(frame.LensCalibration(), frame.Services(), SelectedFiles(frame));
}
}  // namespace

void RegisterLensCommands() {
  RegisterFrameCommand<CToneFrame>("pincushion", &RunPinCushion);
  RegisterFrameCommand<CToneFrame>("cborder", &RunCBorder);
  RegisterFrameCommand<CToneFrame>("saum", &RunSaum);
  RegisterFrameCommand<CToneFrame>("refpoints", &RunRefPoints);
  RegisterFrameCommand<CToneFrame>("calclens", &RunCalcLens);
  RegisterFrameCommand<CToneFrame>("calccolor", &RunCalcColor);
}
