#include "editor/app/ui/EditorApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWindow>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>

#include "editor/browse/ui/FullScreenView.h"
#include "editor/browse/ui/BrowseFrame.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/shell/ScriptCatalog.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/ReducedJpeg.h"
#include "platform/Prompter.h"
#include "platform/WriterTemp.h"

namespace {
const char kOptions[] = "Options";
// How long the start waits for the window to be on the screen before it
// opens the image to edit.
constexpr int kExposeWaitMs = 500;
}

CEditorApp::CEditorApp(const CServices& services, CAppFolders folders)
    : services_(services), folders_(std::move(folders)), settings_(folders_.ThumbnailFolder()) {
  runFullScreen = [](std::vector<std::string>& files, int& current) {
    CFullScreenView viewer;
    viewer.m_Files = files;
    if (current >= 0) viewer.m_Current = current;
    const int result = viewer.DoModal();
    current = viewer.m_Current;
    return result;
  };
}

CEditorApp::~CEditorApp() = default;

int CEditorApp::DefaultLanguage() { return QLocale::system().language() == QLocale::German ? 7 : 9; }

void CEditorApp::LoadLanguageModule(int language) {
  SelectToolbarLanguage(language);
  if (translatorInstalled_) {
    QCoreApplication::removeTranslator(&translator_);
    translatorInstalled_ = false;
  }
  // Qt's own texts (its dialogs' buttons and columns, the file types'
  // names) in the program's language: the system's locale only where it
  // speaks that language.
  const QLocale::Language wanted = language == 7 ? QLocale::German : QLocale::English;
  QLocale::setDefault(QLocale::system().language() == wanted ? QLocale::system() : QLocale(wanted));
  if (language == 7 && translator_.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    translatorInstalled_ = QCoreApplication::installTranslator(&translator_);
}

bool CEditorApp::InitInstance(const std::vector<std::string>& arguments) {
  plat::SettingsStore* store = services_.settings;
  if (!store) return false;
  CCmdLineArgs args;
  args.Parse(CCmdLineArgs::Join(arguments).c_str());
  // The picture to edit is decoded, reduced, while the window is made.
  if (const char* file = args.FindValue("/edit:"); file && *file) earlyPreview_ = std::make_unique<CReducedJpeg>(file);
  // The picture's folder is selected once the window is painted.
  const bool editStart = earlyPreview_ != nullptr;
  if (store->GetInt(kOptions, "DeleteRegistry", 0)) store->DeleteTree();

  const int language = store->GetInt(kOptions, "Language", DefaultLanguage());
  LoadLanguageModule(language);
  std::vector<std::string> refusedPackages;
  if (store->GetInt(kOptions, "ResetMenu", 0)) {
    CMainFrame::CleanState(*store);
    RebuildScriptCatalog(folders_.ScriptFolder(), folders_.KXScriptIni(), &refusedPackages);
  }
  store->WriteInt(kOptions, "ResetMenu", 0);
  store->WriteInt(kOptions, "Language", language);
  // The camera control's registration flag is kept as it is; no module is loaded.
  store->GetInt(kOptions, "OlympusOCX", 0);

  frame_ = std::make_unique<CMainFrame>(services_, settings_);
  if (editStart) frame_->ListFoldersLater();
  if (!frame_->Create(folders_)) {
    frame_.reset();
    return false;
  }
  frame_->RetouchWindows().stampPath.clear();
  for (const std::string& why : refusedPackages)
    plat::MessageBox(services_.prompter, why, "Kalvero", plat::MB_OK | plat::MB_ICONERROR);
  const bool restored = frame_->LoadWorkspace();
  const CommandLineStart start = PlanCommandLine(args, settings_);
  // The file to edit is gone: the tree shows its start folder after all.
  if (editStart && start.kind != CommandLineStart::Edit)
    if (CComputerTree* tree = frame_->ComputerTree()) tree->ShowStartFolder();
  // An image to edit opens once the window is on the screen.
  if (start.kind != CommandLineStart::Edit) ApplyCommandLine(start);
  if (quit_) {
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return true;
  }
  if (restored && !store->GetInt("Settings", "Maximized", 1))
    frame_->show();
  else {
    if (QScreen* screen = frame_->screen()) frame_->setGeometry(screen->availableGeometry());
    frame_->showMaximized();
  }
  if (!restored) {
    // Once the window has its size (the maximising may come later).
    frame_->FirstLayout();
    QTimer::singleShot(0, frame_.get(), [frame = frame_.get()] { frame->FirstLayout(); });
  }
  if (start.kind == CommandLineStart::Edit) {
    ShowFirstPaint(start.file);
    ApplyCommandLine(start);
  }
  earlyPreview_.reset();
  // What writers killed before they finished left in the data folder, in
  // every folder the journal of unfinished writes names and in the one the
  // browser shows now (an edit start's is the picture's).
  plat::SweepTemps(folders_.DataFolder());
  plat::SweepJournalFolders();
  if (const std::string current = GetCurrentFolder(); !current.empty()) plat::SweepTemps(current);
  if (frame_->ActiveView() && frame_->ActiveView()->HasImage()) frame_->ActiveView()->RefreshOrFit();
  Extensions().Scan(folders_.ProgramFolder());
  std::vector<std::string> names;
  std::vector<int> types;
  for (const ExtEntry& e : Extensions().Entries()) {
    names.push_back(e.Caption);
    types.push_back(e.Type);
  }
  frame_->SetExtensionNames(std::move(names));
  frame_->SetExtensionTypes(std::move(types));
  return true;
}

void CEditorApp::ShowFirstPaint(const std::string& file) {
  // The picture fitted from a reduced decode goes into the window's first
  // paint, while the whole image is still to come; when the view has no
  // size yet, it follows that paint.
  auto* view = qobject_cast<CChildViewWidget*>(frame_->ViewWidget());
  const std::unique_ptr<CReducedJpeg> early = std::move(earlyPreview_);
  const bool shown = view && !file.empty() && view->ShowPreview(file, early.get());
  QWindow* window = frame_->windowHandle();
  if (window && !window->isExposed()) {
    // Waits in the event loop, not spinning, until the window is exposed.
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (window->isExposed() || waited.elapsed() >= kExposeWaitMs) loop.quit();
    });
    poll.start(2);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (view && !file.empty() && !shown) view->ShowPreview(file, early.get());
}

void CEditorApp::ApplyCommandLine(const CommandLineStart& start) {
  CChildView* view = frame_->ActiveView();
  CComputerTree* tree = frame_->ComputerTree();
  if (start.kind == CommandLineStart::Edit) {
    if (tree) tree->SelectPath(start.folder.c_str());
    if (view && view->OpenImage(start.file.c_str()) && view->m_pBrowse)
      view->m_pBrowse->SelectFile(start.path);
    if (auto* widget = qobject_cast<CChildViewWidget*>(frame_->ViewWidget())) widget->ClearPreview();
  } else if (start.kind == CommandLineStart::FullScreen) {
    int current = start.start;
    std::vector<std::string> files = start.files;
    if (runFullScreen(files, current) != plat::IDOK) {
      quit_ = true;
      return;
    }
    if (tree) tree->SelectPath(start.folder.c_str());
    if (view && current >= 0 && current < int(files.size()) && view->OpenImage(files[size_t(current)].c_str()) &&
        view->m_pBrowse)
      view->m_pBrowse->SelectFile(files[size_t(current)]);
  }
}

int CEditorApp::ExitInstance(int result) {
  frame_.reset();
  if (translatorInstalled_) QCoreApplication::removeTranslator(&translator_);
  translatorInstalled_ = false;
  return result;
}
