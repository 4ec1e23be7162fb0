#include "editor/browse/ui/ComputerList.h"

#include <strings.h>

#include <QApplication>
#include <map>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeView>

#include "editor/browse/FolderWatch.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/CopyMove.h"
#include "editor/browse/ui/FileFinder.h"
#include "editor/browse/ui/FullScreenView.h"
#include "editor/browse/ui/MultiView.h"
#include "editor/browse/ui/PaneListView.h"
#include "editor/browse/ui/ThumbCellDelegate.h"
#include "editor/browse/ui/VideoDlg.h"
#include "editor/shell/ExifTexts.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/AskAllDlg.h"
#include "editor/shell/ui/CommandHandlers.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DragLabel.h"
#include "editor/browse/ClipboardImage.h"
#include "editor/browse/ui/BrowseFrame.h"
#include "editor/browse/ui/GetPath.h"
#include "editor/shell/ui/MainStatusPanes.h"
#include "editor/shell/ui/MenuLogo.h"
#include "editor/browse/ui/ThumbTiles.h"
#include "imagelib/ui/SectionImage.h"

namespace {

// Menu 142 in menu order; sub is the submenu, sep a separator before.
struct MenuEntry {
  int id;
  const char* text;
  const char* sub;
  bool sep;
  bool own;  // the pane's command; else the view's
};
constexpr MenuEntry kMenuEntries[] = {
    {33085, "Change directory", nullptr, false, true},
    {32866, "Select all", nullptr, false, true},
    {32867, "Deselect all", nullptr, false, true},
    {555, "Invert selection", nullptr, false, true},
    {32869, "Copy to...", nullptr, false, false},
    {32870, "Move to...", nullptr, false, false},
    {32891, "Print", nullptr, false, false},
    {33019, "Unsorted", "Sort", false, true},
    {33017, "Name ascending", "Sort", false, true},
    {33018, "Name descending", "Sort", false, true},
    {33020, "(Exif-)Date ascending", "Sort", false, true},
    {33021, "(Exif-)Date descending", "Sort", false, true},
    {33022, "Presort Extension", "Sort", true, true},
    {33092, "Rotate 90\u00b0 left (lossless)", nullptr, true, false},
    {33093, "Rotate 90\u00b0 right (lossless)", nullptr, false, false},
    {33094, "Rotate 180\u00b0 (lossless)", nullptr, false, false},
    {33239, "Cut (lossless)", nullptr, false, true},
    {32822, "Restore exif-preview", "Exif", false, false},
    {1092, "Export exif-data", "Exif", false, false},
    {1093, "Import exif-data", "Exif", false, false},
    {1094, "Insert exif-date", "Exif", false, false},
    {33276, "Create empty exif-data", "Exif", false, false},
    {1102, "KXScript", nullptr, false, false},
    {32909, "Image information", nullptr, false, false},
    {32876, "Rename", nullptr, false, false},
    {32871, "Delete", nullptr, false, false},
    {32901, "Copy to clipboard", nullptr, false, true},
    {562, "Fullscreen View", nullptr, true, true},
    {32958, "Multiple-View", nullptr, false, true},
    {1100, "Auxiliary view", nullptr, false, true},
    {32899, "Use external viewer", nullptr, false, true},
    {32900, "Use external editor", nullptr, false, true},
};

const MenuEntry* FindEntry(int id) {
  for (const MenuEntry& e : kMenuEntries)
    if (e.id == id) return &e;
  return nullptr;
}

// Sort commands and their modes.
int SortModeOf(int id) {
  switch (id) {
    case 33019: return 0;
    case 33017: return 1;
    case 33018: return 2;
    case 33020: return 3;
    case 33021: return 4;
    default: return -1;
  }
}

bool IsJpegName(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  for (const char* ext : {".jpg", ".jpeg", ".jpe", ".jps"})
    if (strcasecmp(path.c_str() + dot, ext) == 0) return true;
  return false;
}

std::vector<CComputerList::DropHook>& DropHooks() {
  static std::vector<CComputerList::DropHook> hooks;
  return hooks;
}

std::vector<CComputerList::DragHook>& DragHooks() {
  static std::vector<CComputerList::DragHook> hooks;
  return hooks;
}

QEvent::Type OpenEvent() {
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}

}  // namespace

CComputerList::CComputerList(QWidget* parent)
    : CDockPane(QStringLiteral("Computer"), kId, parent),
      list_(new CPaneFileList),
      view_(std::make_unique<CPaneListView>(*list_)),
      ops_(std::make_unique<CFileListOps>(*view_, FileListOpsContext{})),
      cells_(new CThumbCellDelegate(*list_, [this](const std::string& path) { return RenderCell(path); })) {
  SetControlId(list_, IDC_LIST);
  setWidget(list_);
  list_->setItemDelegate(cells_);
  list_->setSpacing(0);
  list_->setDragEnabled(false);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->installEventFilter(this);
  list_->viewport()->installEventFilter(this);
  broadcast_.Add(this);
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    std::unique_ptr<QMenu> menu(BuildContextMenu(this));
    menu->exec(list_->viewport()->mapToGlobal(at));
  });
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection&) {
            const QModelIndexList rows = selected.indexes();
            if (!rows.isEmpty()) OnItemSelected(rows.front().row());
          });
  connect(list_, &CFileShellList::refreshRequested, this, &CComputerList::FollowDisk);
  connect(list_->model(), &QAbstractItemModel::modelReset, this, [this] {
    // Cells are keyed by the files' thumbnail keys: those of a look at the
    // disk stay good but for the files rewritten within their second.
    if (!followingDisk_) cells_->Clear();
    UpdateCaption();
  });
}

CComputerList::~CComputerList() {
  broadcast_.Remove(this);
  // The cache stops its worker before the broadcast goes.
  cache_.reset();
}

void CComputerList::Attach(Env env) {
  env_ = std::move(env);
  attached_ = true;
  FileListOpsContext& c = ops_->Context();
  c.prompter = env_.services.prompter;
  c.settings = env_.settings;
  c.status = env_.status;
  c.launcher = env_.services.launcher;
  c.askAll = [this](const std::string& text) {
    CAskAllDlg dlg(text, this);
    return dlg.exec();
  };
  c.currentFolder = env_.currentFolder;
  c.openImage = env_.openImage;
  c.playVideo = env_.playVideo;
  c.editToolOpen = env_.editToolOpen;
  static const CProgramSettings defaults;
  const CProgramSettings& s = env_.settings ? *env_.settings : defaults;
  list_->SetThumbWidth(s.ThumbWidth);
  list_->settings = env_.settings;
  tiles_ = std::make_unique<CThumbTiles>(s);
  tiles_->BuildThumbnailTile();
  cache_.reset();
  if (!env_.thumbBase.empty()) {
    cache_ = std::make_unique<CThumbCache>(CThumbCache::Config::Kalvero(s.ThumbQual, s.NoExifThumb, &broadcast_));
    cache_->m_BoxWidth = s.ThumbWidth;
    cache_->m_BoxHeight = s.ThumbWidth * 3 / 4;
    if (!cache_->Open(env_.thumbBase.c_str())) cache_.reset();
  }
  c.cache = cache_.get();
  cells_->Clear();
}

void CComputerList::EnsureEnv() {
  if (attached_) return;
  CBrowseFrame* frame = GetBrowseFrame();
  if (!frame) return;
  Env env;
  env.services = frame->Services();
  env.settings = &frame->Settings();
  env.status = MainStatusPanes();
  if (frame->Services().settings)
    env.thumbBase = CThumbCache::BasePath(*frame->Services().settings, frame->Folders().ThumbnailFolder());
  env.programFolder = frame->Folders().ProgramFolder();
  env.openImage = [frame](const std::string& path) { return frame->OpenInImageView(path); };
  env.playVideo = [this](const std::string& path) {
    CVideoDlg dlg(this);
    dlg.m_Path = QString::fromStdString(path);
    dlg.exec();
  };
  env.showImageInfo = [this, frame](const std::string& path, bool quick) {
    // Over the window it was asked from: the list, or a full-screen view over it.
    QWidget* over = QApplication::activeWindow();
    frame->ShowImageInfo(path, over ? over : this, quick);
  };
  env.currentFolder = [] { return std::string(GetCurrentFolder()); };
  env.selectFolder = [frame](const std::string& folder) {
    if (CComputerTree* tree = frame->ComputerTree()) tree->SelectPath(folder.c_str());
  };
  env.toolWindowOpen = [frame] { return frame->IsToolWindowActive(); };
  env.editToolOpen = [frame] { return frame->IsEditToolOpen(); };
  env.imageView = [frame] { return frame->ViewWidget(); };
  env.tree = [frame] { return frame->ComputerTree(); };
  env.viewCommand = [frame](int id) { frame->OnCommand(id); };
  env.viewCommandEnabled = [frame](int id) {
    frame->UpdateCommandUI();
    QAction* a = frame->Action(id);
    return a && a->isEnabled();
  };
  Attach(std::move(env));
}

const CComputerList::Env& CComputerList::Environment() {
  EnsureEnv();
  return env_;
}

IFileListView& CComputerList::View() { return *view_; }

CFileListOps& CComputerList::Ops() {
  EnsureEnv();
  return *ops_;
}

void CComputerList::FollowDisk() {
  QScrollBar* bar = list_->verticalScrollBar();
  const int scroll = bar->value();
  const SavedSelection before = ::SaveSelection(*view_);
  // A file written over within the second keeps its thumbnail key: its entry goes.
  for (const std::string& path : list_->Watch().TakeRewritten()) {
    if (cache_) cache_->Remove(path.c_str());
    cells_->Forget(path);
  }
  followingDisk_ = true;
  Refresh();
  followingDisk_ = false;
  if (before.top.empty() || FindItemByName(*view_, before.top) < 0) {
    list_->LayoutNow();
    bar->setValue(std::min(scroll, bar->maximum()));
  }
  emit folderFollowed();
}

void CComputerList::SaveSelection() { saved_ = ::SaveSelection(*view_); }

void CComputerList::RestoreSelection() {
  list_->setUpdatesEnabled(false);
  ops_->Restore(saved_);
  list_->setUpdatesEnabled(true);
  list_->setFocus();
}

QImage CComputerList::RenderCell(const std::string& path) {
  EnsureEnv();
  return cache_ && tiles_ ? RenderCaptionCell(*tiles_, *cache_, path) : QImage();
}

QImage CComputerList::ListThumbnail(const std::string& path) {
  EnsureEnv();
  if (!cache_ || !tiles_) return {};
  CDib tile;
  int w = 0, h = 0;
  if (!tiles_->MakeListThumbnail(tile, path.c_str(), *cache_, &w, &h)) return {};
  return SectionToImage(tile.m_hBitmap);
}

void CComputerList::UpdateCaption() {
  const QFontMetrics metrics(font());
  const int width = contentsRect().width();
  const std::string text = CFileListOps::CaptionText(
      Environment().currentFolder ? env_.currentFolder() : list_->Folder(), list_->ItemCount(),
      [&](const std::string& s) { return width <= 0 || metrics.horizontalAdvance(QString::fromStdString(s)) <= width; });
  setWindowTitle(QString::fromStdString(text));
}

void CComputerList::resizeEvent(QResizeEvent* e) {
  CDockPane::resizeEvent(e);
  if (CBrowseFrame* frame = GetBrowseFrame()) frame->ImageViewFitRequest();
}

bool CComputerList::event(QEvent* e) {
  static const QEvent::Type newThumbs = WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs);
  if (e->type() == newThumbs) {
    cells_->Clear();
    list_->viewport()->update();
    return true;
  }
  if (e->type() == OpenEvent()) {
    OpenSelected();
    return true;
  }
  if (e->type() == QEvent::FocusIn) list_->setFocus();
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
    CHelpTopic(Environment().services.help, "ComputerKontext.htm", "");
    return true;
  }
  return CDockPane::event(e);
}

void CComputerList::PostOpen() { QApplication::postEvent(this, new QEvent(OpenEvent())); }

bool CComputerList::eventFilter(QObject* watched, QEvent* e) {
  if (watched == list_ && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    pressModifiers_ = k->modifiers();
    if (k->key() == Qt::Key_A && (k->modifiers() & Qt::ControlModifier)) {
      SelectAllItems(true);
      return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      PostOpen();
      return true;
    }
    if (k->key() == Qt::Key_Delete) {
      // Through the view's File/Delete, which minds the open picture.
      if (env_.viewCommand)
        env_.viewCommand(32871);
      else
        DeleteSelected();
      return true;
    }
    if (k->key() == Qt::Key_Space) {
      std::vector<std::string> files;
      if (GetSelectedFiles(files) && env_.showImageInfo) env_.showImageInfo(files.front(), false);
      list_->setFocus();
      return true;
    }
  }
  if (watched == list_->viewport()) {
    if (e->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(e);
      pressModifiers_ = m->modifiers();
      pressPoint_ = m->position().toPoint();
      const QModelIndex index = list_->indexAt(pressPoint_);
      pressItem_ = m->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
    } else if (e->type() == QEvent::MouseButtonDblClick) {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::LeftButton && list_->indexAt(m->position().toPoint()).isValid()) PostOpen();
    } else if (e->type() == QEvent::MouseButtonRelease) {
      pressItem_ = -1;
    } else if (e->type() == QEvent::MouseMove && pressItem_ >= 0) {
      auto* m = static_cast<QMouseEvent*>(e);
      if ((m->buttons() & Qt::LeftButton) &&
          (m->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        const int item = pressItem_;
        pressItem_ = -1;
        BeginDrag(item);
        return true;
      }
    }
  }
  return CDockPane::eventFilter(watched, e);
}

void CComputerList::OnItemSelected(int item) {
  const Env& env = Environment();
  if (!env.settings || !env.settings->ThumbLoad || ops_->Busy()) return;
  if (pressModifiers_ & (Qt::ShiftModifier | Qt::ControlModifier)) return;
  if ((env.toolWindowOpen && env.toolWindowOpen()) || (env.printWindowOpen && env.printWindowOpen())) return;
  const std::string path = view_->Path(item);
  if (path.empty() || IsVideoFile(path) || !view_->IsSelected(item)) return;
  if (env.openImage) env.openImage(path);
}

void CComputerList::AddDropHook(DropHook hook) { DropHooks().push_back(std::move(hook)); }

void CComputerList::AddDragHook(DragHook hook) { DragHooks().push_back(std::move(hook)); }

void CComputerList::BeginDrag(int item) {
  const Env& env = Environment();
  if (env.editToolOpen && env.editToolOpen()) return;
  const std::string path = view_->Path(item);
  if (path.empty()) return;
  CDragLabel label;
  if (const QImage picture = ListThumbnail(path); !picture.isNull()) label.CreateFromImage(picture);
  for (const DragHook& hook : DragHooks()) hook(label);
  QPoint point = QCursor::pos();
  QWidget* target = label.Drag(list_, point);
  if (target) OnDrop(target, point, path, label.Label().size());
}

void CComputerList::OnDrop(QWidget* target, QPoint point, const std::string& dragged, QSize picture) {
  if (!target) return;
  const Env& env = Environment();
  std::vector<std::string> selected;
  ops_->GetSelectedFiles(selected);
  for (const DropHook& hook : DropHooks())
    if (hook(target, point, dragged, selected, picture)) return;
  QWidget* view = env.imageView ? env.imageView() : nullptr;
  if (view && (view == target || view->isAncestorOf(target))) {
    if (!IsVideoFile(dragged) && env.openImage) env.openImage(dragged);
    return;
  }
  CComputerTree* tree = env.tree ? env.tree() : nullptr;
  if (tree && (tree == target || tree->isAncestorOf(target))) {
    std::string folder;
    if (!tree->FolderAt(tree->Tree()->viewport()->mapFromGlobal(point), folder)) return;
    CCopyMove dlg(this);
    dlg.m_Files = selected;
    dlg.m_Target = folder;
    dlg.run = [this](const std::string& f, bool move) { CopyMoveSelected(f, move); };
    dlg.exec();
  }
}

int CComputerList::SelectedCount() { return int(SelectedItems(*view_).size()); }

bool CComputerList::IsCommandEnabled(int id) {
  const MenuEntry* entry = FindEntry(id);
  if (!entry) return false;
  const Env& env = Environment();
  if (!entry->own) return env.viewCommandEnabled && env.viewCommandEnabled(id);
  const int selected = SelectedCount();
  if (SortModeOf(id) >= 0 || id == 33022 || id == 33085) return true;
  switch (id) {
    case 32866:
    case 32867: return view_->Count() > 0;
    case 555:
    case 562:
    case 1100: return selected >= 1;
    case 32958: return selected > 1;
    case 32901: return selected == 1;
    case 33239: {
      std::vector<std::string> files;
      ops_->GetSelectedFiles(files);
      return files.size() == 1 && IsJpegName(files.front());
    }
    case 32899:
    case 32900: {
      if (!env.settings || selected != 1) return false;
      return !(id == 32899 ? env.settings->ExternView : env.settings->ExternEdit).empty();
    }
    default: return false;
  }
}

bool CComputerList::IsCommandChecked(int id) {
  if (id == 33022) return list_->PreSort();
  const int mode = SortModeOf(id);
  return mode >= 0 && list_->SortMode() == mode;
}

void CComputerList::OnCommand(int id) {
  const MenuEntry* entry = FindEntry(id);
  if (!entry || !IsCommandEnabled(id)) return;
  const Env& env = Environment();
  if (!entry->own) {
    if (env.viewCommand) env.viewCommand(id);
    return;
  }
  if (const int mode = SortModeOf(id); mode >= 0) {
    list_->SetSort(mode, mode == 0 ? false : list_->PreSort());
    Refresh();
    return;
  }
  std::vector<std::string> files;
  ops_->GetSelectedFiles(files);
  switch (id) {
    case 33022:
      list_->SetSort(list_->SortMode(), !list_->PreSort());
      Refresh();
      break;
    case 33085: ChangeDirectory(); break;
    case 32866: SelectAllItems(true); break;
    case 32867: SelectAllItems(false); break;
    case 555: ops_->InvertSelection(); break;
    case 33239:
      if (OpenSelected())
        if (CBrowseFrame* frame = GetBrowseFrame()) frame->BeginLosslessCut();
      break;
    case 32901: CopyToClipboard(); break;
    case 562: OnFullScreen(); break;
    case 32958: OnMultiView(); break;
    case 1100:
      if (CBrowseFrame* frame = GetBrowseFrame()) {
        std::vector<std::string> images;
        if (GetSelectedImages(images)) frame->ShowInAuxPane(images.front());
      }
      break;
    case 32899: StartExternal(env.settings->ExternView); break;
    case 32900: StartExternal(env.settings->ExternEdit); break;
    default: break;
  }
}

void CComputerList::StartExternal(const std::string& program) {
  std::vector<std::string> files;
  if (GetSelectedFiles(files)) ops_->StartExternal(program, files.front());
}

void CComputerList::ChangeDirectory() {
  const Env& env = Environment();
  if (!env.services.settings) return;
  std::vector<std::string> favorites;
  if (CBrowseFrame* frame = GetBrowseFrame()) favorites = frame->Favorites().Items();
  CGetPath dlg(this, *env.services.settings, favorites);
  dlg.title = KalveroStrings().Get(113);
  dlg.path = env.currentFolder ? env.currentFolder() : list_->Folder();
  if (dlg.exec() == QDialog::Accepted && env.selectFolder) env.selectFolder(dlg.path);
}

void CComputerList::CopyToClipboard() {
  const Env& env = Environment();
  std::vector<std::string> files;
  if (!GetSelectedFiles(files) || !env.services.clipboard) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CDib image;
  if (image.LoadFile(files.front().c_str())) CopyImageToClipboard(*env.services.clipboard, image);
  QApplication::restoreOverrideCursor();
}

QMenu* CComputerList::BuildContextMenu(QWidget* parent) {
  auto* menu = new CLogoMenu(parent);
  std::map<std::string, QMenu*> subs;
  for (const MenuEntry& e : kMenuEntries) {
    QMenu* into = menu;
    if (e.sub) {
      QMenu*& sub = subs[e.sub];
      if (!sub) {
        sub = menu->addMenu(QString::fromLatin1(e.sub));
      }
      into = sub;
    }
    if (e.sep) into->addSeparator();
    QAction* a = into->addAction(QString::fromUtf8(e.text));
    a->setData(e.id);
    a->setEnabled(IsCommandEnabled(e.id));
    if (SortModeOf(e.id) >= 0 || e.id == 33022) {
      a->setCheckable(true);
      a->setChecked(IsCommandChecked(e.id));
    }
    connect(a, &QAction::triggered, this, [this, id = e.id] { OnCommand(id); });
    if (e.id == 1102) menu->addSeparator();
  }
  return menu;
}

FullScreenEnv CComputerList::ScreenEnv() {
  const Env& env = Environment();
  FullScreenEnv s;
  s.settings = env.settings;
  s.store = env.services.settings;
  s.prompter = env.services.prompter;
  s.help = env.services.help;
  s.cache = cache_.get();
  s.openImage = env.openImage;
  s.showImageInfo = env.showImageInfo;
  return s;
}

void CComputerList::OnFullScreen() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<std::string> files;
  int start = 0;
  const bool any = ops_->FullScreenList(files, start);
  QApplication::restoreOverrideCursor();
  if (!any) return;
  CFullScreenView view(this, ScreenEnv());
  view.m_Files = files;
  view.m_Current = start;
  if (runFullScreen ? runFullScreen(view) == plat::IDOK : view.DoModal() == plat::IDOK) {
    if (view.m_Current >= 0 && view.m_Current < int(view.m_Files.size())) {
      const std::string shown = view.m_Files[size_t(view.m_Current)];
      const Env& env = Environment();
      if (env.openImage && env.openImage(shown))
        if (CBrowseFrame* frame = GetBrowseFrame()) frame->FitImageView();
      Refresh();
      const int item = FindItemByName(*view_, DisplayName(shown));
      if (item >= 0) {
        view_->SetFocus(item);
        view_->ScrollToTop(item);
      }
      return;
    }
  }
  Refresh();
}

void CComputerList::OpenFinder() {
  CFileFinder dlg(this);
  dlg.list = view_.get();
  dlg.openSelected = [this] { OpenSelected(); };
  dlg.exec();
}

void CComputerList::OnMultiView() {
  std::vector<std::string> files;
  if (GetSelectedFiles(files) < 2) return;
  CMultiView dlg(this, ScreenEnv());
  dlg.m_Paths = files;
  if (runMultiView)
    runMultiView(dlg);
  else
    dlg.exec();
}

void RegisterFileListCommands() {
  RegisterFrameCommand<CBrowseFrame>("filelist", [](CBrowseFrame&, int id) {
    if (CComputerList* pane = GetComputerList()) pane->OnCommand(id);
  });
}
