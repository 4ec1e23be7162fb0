#include "editor/view/ui/ViewFileCommands.h"

#include <QApplication>
#include <QDockWidget>
#include <QLayout>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "editor/browse/ui/FullScreenView.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/NameInput.h"
#include "editor/shell/CommandTable.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/Wallpaper.h"
#include "editor/shell/ui/StatusPrompt.h"
#include "editor/shell/ui/CommandHandlers.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/browse/ui/GetPath.h"
#include "editor/view/ui/ViewCamera.h"
#include "editor/view/ui/ViewFrame.h"
#include "editor/shell/ui/MainStatusPanes.h"
#include "editor/shell/ui/MenuLogo.h"
#include "editor/shell/ui/PointerState.h"
#include "editor/shell/ui/QtWaitCursor.h"
#include "editor/view/ChildView.h"
#include "editor/view/CommandRegistry.h"
#include "editor/view/Crop.h"
#include "editor/view/ExifCommands.h"
#include "editor/view/ViewFileCommands.h"
#include "editor/view/ViewTransforms.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/HelpView.h"
#include "editor/view/ui/PolyTracker.h"
#include "platform/Prompter.h"

namespace {
SizeQuestion& Question() {
  static SizeQuestion ask;
  return ask;
}

bool AskSize(const CServices& services, CProgramSettings* program, QWidget* parent, int& width, int& height) {
  return Question() && Question()(services, program, parent, width, height);
}

// The status-bar lines while the command waits for the mouse.
constexpr int kWhiteBalancePrompt = 66926;


constexpr int kNewFolder = 32877, kCopyTitle = 304, kMoveTitle = 305, kNotEmpty = 538, kMove = 32870,
              kViewImageFullScreen = 564, kEditor = 32900,
              kUndoText = 387, kRedoText = 389, kUndo = 32881, kRedo = 32882, kFirstUndo = 33039,
              kFirstRedo = 33059, kRotateLeft = 33092, kRotateRight = 33093, kRotate180 = 33094,
              kRestorePreview = 32822, kFind = 33159, kImportExif = 1093, kCreateExif = 33276,
              kNoMailProgram = 66501;

viewfile::CMailFolder& MailFolder() {
  static viewfile::CMailFolder folder;
  return folder;
}

void Tell(CViewFrame& frame, int textId, unsigned icon = plat::MB_ICONINFORMATION) {
  plat::MessageBox(frame.Services().prompter, KalveroStrings().Get(textId), "Kalvero", plat::MB_OK | icon);
}

ToolWorkerEnv WorkerEnv(CChildView& view) {
  static CQtWaitCursor wait;
  ToolWorkerEnv env;
  env.wait = &wait;
  env.refresh = [&view] { view.RefreshOrFit(); };
  env.refreshOrFit = [&view] { view.RefreshOrFit(); };
  return env;
}

void RunFolder(CViewFrame& frame, int id) {
  CComputerTree* tree = frame.ComputerTree();
  if (!tree) return;
  if (id == kNewFolder) {
    tree->NewFolder();
    return;
  }
  const std::string folder = tree->CurrentPath();
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return;
  if (!std::filesystem::is_empty(folder, ec) || ec) {
    Tell(frame, kNotEmpty, plat::MB_ICONERROR);
    return;
  }
  tree->DeleteFolder();
}

void RunExif(CViewFrame& frame, int id) {
  IViewBrowse* browse = frame.Browse();
  if (!browse) return;
  auto run = [&] { RunExifCommand(id, *browse, frame.Services().prompter, MainStatusPanes()); };
  // Import and creation rewrite the files; export and dates leave their contents.
  CChildView* view = frame.ActiveView();
  if (view && (id == kImportExif || id == kCreateExif))
    viewfile::RewriteFiles(*view, browse->SelectedFiles(), run);
  else
    run();
}

void RunCopyMove(CViewFrame& frame, int id) {
  IViewBrowse* browse = frame.Browse();
  plat::SettingsStore* store = frame.Services().settings;
  if (!browse || !store) return;
  CGetPath chooser(&frame, *store, frame.Favorites().Items());
  chooser.title = KalveroStrings().Get(id == kMove ? kMoveTitle : kCopyTitle);
  chooser.path = browse->CurrentFolder();
  SetHelpTopic(&chooser, "Datei.htm", "KopierenNach");
  if (chooser.exec() != QDialog::Accepted || chooser.path.empty()) return;
  CChildView* view = frame.ActiveView();
  if (id != kMove || !view) {
    browse->CopyMoveSelected(chooser.path, false);
    return;
  }
  const std::string folder = chooser.path;
  viewfile::MoveFiles(
      *view, browse->SelectedFiles(), [&] { browse->CopyMoveSelected(folder, true); },
      [&folder](const std::string& old) { return (std::filesystem::path(folder) / std::filesystem::path(old).filename()).string(); });
}

void RunDelete(CViewFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  IViewBrowse* browse = frame.Browse();
  if (view && browse) viewfile::DeleteSelected(*view, *browse);
}

void RunRename(CViewFrame& frame, int) {
  IViewBrowse* browse = frame.Browse();
  if (!browse) return;
  const std::vector<std::string> files = browse->SelectedFiles();
  if (files.empty()) return;
  const std::string& old = files.front();
  const std::string oldName = old.substr(old.rfind('/') + 1);
  std::string name = oldName;
  // A name another file has in some case is refused with that file's
  // name, and asked again.
  for (;;) {
    CNameInput input(&frame);
    input.m_UsedNames = browse->ListFiles();
    input.m_OldName = oldName;
    input.m_NewName = name;
    if (input.exec() != QDialog::Accepted) return;
    name = input.m_NewName;
    const std::string clash = viewfile::RenameClash(old, name);
    if (clash.empty()) break;
    plat::MessageBox(frame.Services().prompter, KalveroStrings().Format(viewfile::kRenameClash, {clash}), "Kalvero",
                     plat::MB_OK | plat::MB_ICONERROR);
  }
  std::string renamed;
  bool done = false;
  auto rename = [&] { done = viewfile::RenameFile(old, name, &renamed); };
  if (CChildView* view = frame.ActiveView())
    viewfile::MoveFiles(*view, {old}, rename, [&renamed](const std::string&) { return renamed; });
  else
    rename();
  if (!done) {
    Tell(frame, viewfile::kRenameError, plat::MB_ICONERROR);
    return;
  }
  browse->RefreshFileList();
}

void RunPaneCommand(CViewFrame& frame, int id) {
  IViewBrowse* browse = frame.Browse();
  if (!browse) return;
  auto run = [browse, id] {
    switch (id) {
      case kRotateLeft: browse->RotateSelected(270); break;
      case kRotateRight: browse->RotateSelected(90); break;
      case kRotate180: browse->RotateSelected(180); break;
      case kRestorePreview: browse->RestoreExifThumbnails(); break;
      case kFind: browse->FindFile(); break;
      default: break;
    }
  };
  // The turns and the new preview rewrite the files, the open picture's too.
  CChildView* view = frame.ActiveView();
  if (view && id != kFind)
    viewfile::RewriteFiles(*view, browse->SelectedFiles(), run);
  else
    run();
}

void RunEmail(CViewFrame& frame, int) {
  IViewBrowse* browse = frame.Browse();
  const CServices& services = frame.Services();
  if (!browse || !services.launcher) return;
  std::vector<std::string> images;
  for (const std::string& f : browse->SelectedFiles())
    if (IsImageFile(f)) images.push_back(f);
  if (images.empty()) return;
  int width = 640, height = 480;
  if (!AskSize(services, &frame.Settings(), &frame, width, height)) return;
  const std::string base = services.settings ? services.settings->GetString("Computer", "eMailDir", "") : "";
  if (!MailFolder().Fresh(base)) return;
  std::vector<std::string> attachments;
  CQtWaitCursor wait;
  wait.Begin();
  const bool made = viewfile::MakeMailAttachments(images, width, height,
                                                  frame.Settings().ThumbQual, MailFolder().Path(), MainStatusPanes(),
                                                  &attachments);
  wait.End();
  std::string why;
  if (made && !services.launcher->SendMail("", attachments, &why))
    plat::MessageBox(services.prompter, KalveroStrings().Format(kNoMailProgram, {why, MailFolder().Path()}), "",
                     plat::MB_OK | plat::MB_ICONWARNING);
}

void RunFullScreen(CViewFrame& frame, int id) {
  CChildView* view = frame.ActiveView();
  if (!view) return;
  if (id == kViewImageFullScreen) {
    auto* widget = qobject_cast<CChildViewWidget*>(frame.ViewWidget());
    if (widget && widget->fullScreen && view->HasImage()) widget->fullScreen->Show(view->m_Image);
    return;
  }
  IViewBrowse* browse = frame.Browse();
  if (!browse) return;
  CFullScreenView viewer(&frame);
  {
    CQtWaitCursor wait;
    wait.Begin();
    frame.update();
    viewer.m_Files = browse->ListFiles();
    viewer.m_Current = 0;
    wait.End();
  }
  if (!viewer.m_Files.empty() && viewer.DoModal() == plat::IDOK && viewer.m_Current >= 0 &&
      size_t(viewer.m_Current) < viewer.m_Files.size()) {
    frame.Settings().FitScreen = 1;
    const std::string shown = viewer.m_Files[size_t(viewer.m_Current)];
    view->OpenImage(shown.c_str());
    browse->SelectFile(shown);
  }
  browse->RefreshFileList();
}

void RunExternal(CViewFrame& frame, int id) {
  CChildView* view = frame.ActiveView();
  ILauncher* launcher = frame.Services().launcher;
  if (!view || !launcher) return;
  const std::string& program = id == kEditor ? frame.Settings().ExternEdit : frame.Settings().ExternView;
  if (!program.empty()) launcher->Start(program, viewfile::ExternalArgs(view->m_szPath));
}

void RunCamera(CViewFrame& frame, int) {
  const CServices& services = frame.Services();
  const int source = services.settings ? services.settings->GetInt("Options", "Camera", 0) : 0;
  if (source == 3) {
    const std::string program = services.settings->GetString("Options", "CameraExtern", "");
    const std::string parameters = services.settings->GetString("Options", "CameraExternPara", "");
    const std::string folder = frame.Browse() ? frame.Browse()->CurrentFolder() : std::string();
    const std::string image = frame.ActiveView() ? frame.ActiveView()->m_szPath : std::string();
    if (!program.empty() && services.launcher)
      services.launcher->Start(program, viewfile::CameraArgs(parameters, folder, image));
    return;
  }
  ConnectWithCamera(frame, source);
}

void RunWallpaper(CViewFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  std::string why;
  if (!SetWallpaper(view && view->HasImage() ? &view->m_Image : nullptr, frame.Folders(), frame.Settings(),
                    frame.Services().launcher, &why))
    plat::MessageBox(frame.Services().prompter, WallpaperFailureText(why), "", plat::MB_OK | plat::MB_ICONERROR);
}

void RunRefreshList(CViewFrame& frame, int) {
  if (IViewBrowse* browse = frame.Browse()) browse->RefreshFileList();
}

// The auxiliary pane shown beside the view, laid out, then given a copy of
// image, which it fits into its new size at once.
void ShowInAuxPane(CViewFrame& frame, CChildView& view, const CDib& image) {
  CHelpView* pane = frame.HelpView();
  if (!pane) return;
  pane->show();
  if (QLayout* layout = frame.layout()) layout->activate();
  if (frame.Settings().FitScreen) view.RefreshOrFit();
  pane->ShowImage(&image);
}

void RunAuxView(CViewFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  if (view && view->HasImage()) ShowInAuxPane(frame, *view, view->m_Image);
}

void RunWhiteBalance(CViewFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  auto* widget = qobject_cast<CChildViewWidget*>(frame.ViewWidget());
  if (!view || !view->HasImage() || !widget) return;
  frame.update();
  if (IsCtrlDown()) {
    DoWhiteBalanceArea(*view, nullptr, view->m_Wb, WorkerEnv(*view));
    return;
  }
  CPolyTracker tracker(*widget);
  const plat::Rect bounds = view->ImageRectOnScreen();
  {
    const CStatusPrompt prompt(widget, kWhiteBalancePrompt);
    if (!tracker.Track(nullptr, &bounds)) return;
  }
  CPoly2D polygon = tracker.m_poly;
  view->ScreenToImage(polygon);
  DoWhiteBalanceArea(*view, &polygon, view->m_Wb, WorkerEnv(*view));
}

void RunHistory(CViewFrame& frame, int id) {
  CChildView* view = frame.ActiveView();
  if (!view || !view->HasImage()) return;
  if (id == kUndo || id == kRedo) {
    if (id == kUndo)
      view->Undo();
    else
      view->Redo();
    return;
  }
  // With Ctrl the picture of that step goes to the auxiliary pane, and
  // nothing is undone or redone.
  if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) {
    const std::unique_ptr<CDib> step = id >= kFirstRedo ? view->m_Undo.PreviewRedo(view->m_Image, id - kFirstRedo)
                                                        : view->m_Undo.PreviewUndo(view->m_Image, id - kFirstUndo);
    if (step) ShowInAuxPane(frame, *view, *step);
    return;
  }
  if (id >= kFirstRedo)
    view->m_Undo.RedoSteps(view->m_Image, id - kFirstRedo);
  else
    view->m_Undo.UndoSteps(view->m_Image, id - kFirstUndo);
  view->RefreshOrFit();
}

// The resize dialog with the remembered size: OK keeps the size and
// switches the scaling after a crop on, Cancel switches it off.
void RunAfterCropScale(CViewFrame& frame, int) {
  CChildView* view = frame.ActiveView();
  if (!view) return;
  int width = view->m_CropWidth, height = view->m_CropHeight;
  const bool ok = AskSize(frame.Services(), &frame.Settings(), &frame, width, height) && width > 0 && height > 0;
  if (ok) {
    view->m_CropWidth = width;
    view->m_CropHeight = height;
  }
  AfterCropScaling().on = ok;
}

}  // namespace

void SetSizeQuestion(SizeQuestion ask) { Question() = std::move(ask); }

void RegisterViewFileCommands() {
  RegisterFrameCommand<CViewFrame>("folder", &RunFolder);
  RegisterFrameCommand<CViewFrame>("exif", &RunExif);
  RegisterFrameCommand<CViewFrame>("filecopy", &RunCopyMove);
  RegisterFrameCommand<CViewFrame>("filedelete", &RunDelete);
  RegisterFrameCommand<CViewFrame>("rename", &RunRename);
  RegisterFrameCommand<CViewFrame>("filelistops", &RunPaneCommand);
  RegisterFrameCommand<CViewFrame>("email", &RunEmail);
  RegisterFrameCommand<CViewFrame>("fullscreen", &RunFullScreen);
  RegisterFrameCommand<CViewFrame>("external", &RunExternal);
  RegisterFrameCommand<CViewFrame>("camera", &RunCamera);
  RegisterFrameCommand<CViewFrame>("wallpaper", &RunWallpaper);
  RegisterFrameCommand<CViewFrame>("refreshlist", &RunRefreshList);
  RegisterFrameCommand<CViewFrame>("auxview", &RunAuxView);
  RegisterFrameCommand<CViewFrame>("whitebalance", &RunWhiteBalance);
  RegisterFrameCommand<CViewFrame>("history", &RunHistory);
  RegisterFrameCommand<CViewFrame>("aftercrop", &RunAfterCropScale);
}

QMenu* BuildViewContextMenu(CViewFrame& frame) {
  auto* menu = new CLogoMenu(&frame);
  std::map<std::string, QMenu*> submenus;
  frame.UpdateCommandUI();
  CChildView* view = frame.ActiveView();
  char text[256] = "";
  for (const ContextMenuEntry& entry : CCommandRegistry::ContextMenu()) {
    QMenu* into = menu;
    if (*entry.submenu) {
      QMenu*& sub = submenus[entry.submenu];
      if (!sub) sub = menu->addMenu(QString::fromUtf8(entry.submenu));
      into = sub;
    }
    if (entry.id == 0) {
      into->addSeparator();
      continue;
    }
    QAction* shared = frame.Action(entry.id);
    if (!shared) continue;
    // Undo and Redo get their own items here, labelled with the newest step.
    if ((entry.id == kUndo || entry.id == kRedo) && view) {
      const bool has = entry.id == kUndo ? view->m_Undo.CanUndo(nullptr, text) : view->m_Undo.CanRedo(nullptr, text);
      if (has) {
        QAction* own = into->addAction(
            QString::fromStdString(KalveroStrings().Format(entry.id == kUndo ? kUndoText : kRedoText, {MenuLiteral(text)})));
        own->setData(entry.id);
        own->setEnabled(shared->isEnabled());
        QObject::connect(own, &QAction::triggered, &frame, [&frame, id = entry.id] { frame.OnCommand(id); });
        continue;
      }
    }
    into->addAction(shared);
  }
  return menu;
}
