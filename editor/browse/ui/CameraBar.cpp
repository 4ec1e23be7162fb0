#include "editor/browse/ui/CameraBar.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "editor/browse/CameraPreviews.h"
#include "editor/browse/CameraTreeCopy.h"
#include "editor/browse/FolderWatch.h"
#include "editor/browse/CardReader.h"
#include "editor/browse/MountList.h"
#include "editor/browse/OlympusSource.h"
#include "editor/browse/ThumbCache.h"
#include "editor/browse/ui/CameraListView.h"
#include "editor/browse/ui/CameraTreeView.h"
#include "editor/browse/ui/PreviewFeed.h"
#include "editor/browse/ui/RunAside.h"
#include "editor/browse/ui/ReplaceBox.h"
#include "editor/browse/ui/ThumbTiles.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/IWaitCursor.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/WindowBroadcast.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DragLabel.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/MenuLogo.h"
#include "imagelib/ui/SectionImage.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

namespace {

enum : int {
  IDS_CAMERA = 112,
  IDS_COPY_FILE = 114,
  IDS_COPY_FILES = 115,
  IDS_MOVE_FILE = 116,
  IDS_MOVE_FILES = 117,
  IDS_DELETE_FILE = 118,
  IDS_DELETE_FILES = 119,
  IDS_COPY_FROM_CAMERA = 122,
  IDS_MOVE_FROM_CAMERA = 123,
  IDS_DELETE_FROM_CAMERA = 128,
  IDS_NO_CAMERA_ON = 67211,
  IDS_NO_CARD = 67212,
};
constexpr int kListedNames = 20;

// Menu 148, the list's context menu (0: a separator), with the strings of
// its texts.
const struct {
  int id;
  int text;
} kContextMenu[] = {{CCameraBar::kSelectAll, 67228},
                    {CCameraBar::kDeselectAll, 67229},
                    {0, 0},
                    {CCameraBar::kLoad, 67230},
                    {CCameraBar::kCopy, 67231},
                    {CCameraBar::kMove, 67232},
                    {CCameraBar::kDelete, 67233}};

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

const char kDockSection[] = "Settings";
const char kDockKey[] = "SizingBars";

bool Within(QWidget* target, QWidget* widget) { return widget && (target == widget || widget->isAncestorOf(target)); }

}  // namespace

CCameraBar::CCameraBar() : CCameraBar(Env{}) {}

CCameraBar::CCameraBar(Env env, QWidget* parent) : QDockWidget(parent), env_(std::move(env)) {
  setObjectName("CameraBar");
  setAttribute(Qt::WA_DeleteOnClose);  // the close button ends the pane as the command does
  setWindowTitle(QString::fromStdString(LanguageStrings().Get(IDS_CAMERA)));
  SetHelpTopic(this, "KameraKontext.htm", "");
  // Made away from the frame's top-left corner: what the pane paints there
  // before DockIn places it stays on the menu bar.
  if (parent) move(-10000, -10000);
}

CCameraBar::~CCameraBar() {
  StopPreviews();
  if (env_.broadcast) env_.broadcast->Remove(this);
  if (env_.settings && tree_) env_.settings->WriteInt("Options", "KTreeHeight", TreeHeight());
  // Still in its frame's layout here.
  if (auto* frame = qobject_cast<QMainWindow*>(parentWidget()); frame && env_.settings) {
    const QRect at = geometry();
    env_.settings->WriteString(kDockSection, kDockKey,
                               QString::asprintf("%d %d %d %d %d %d", int(frame->dockWidgetArea(this)),
                                                 isFloating() ? 1 : 0, at.x(), at.y(), at.width(), at.height())
                                   .toStdString());
  }
}

void CCameraBar::DockIn(QMainWindow& frame) {
  int area = Qt::LeftDockWidgetArea, floating = 0, x = 0, y = 0, w = 0, h = 0;
  const std::string state = env_.settings ? env_.settings->GetString(kDockSection, kDockKey, "") : "";
  if (std::sscanf(state.c_str(), "%d %d %d %d %d %d", &area, &floating, &x, &y, &w, &h) != 6) {
    area = Qt::LeftDockWidgetArea;
    floating = 0;
  }
  const Qt::DockWidgetArea where = static_cast<Qt::DockWidgetArea>(area);
  const bool known = where == Qt::LeftDockWidgetArea || where == Qt::RightDockWidgetArea ||
                     where == Qt::TopDockWidgetArea || where == Qt::BottomDockWidgetArea;
  frame.addDockWidget(known ? where : Qt::LeftDockWidgetArea, this);
  if (floating && w > 0 && h > 0) {
    setFloating(true);
    setGeometry(OpenPlace(this, QRect(x, y, w, h)));
  } else {
    frame.resizeDocks({this}, {PreferredHeight()}, Qt::Vertical);
    // Again once the frame laid the new pane out: before, the docks above
    // keep their heights and the list gets a sliver.
    QTimer::singleShot(0, this, [this, &frame] { frame.resizeDocks({this}, {PreferredHeight()}, Qt::Vertical); });
  }
}

int CCameraBar::TreeHeight() const {
  if (!splitter_ || !splitter_->isVisible()) return treeHeight_;
  return splitter_->sizes().value(0, treeHeight_);
}

int CCameraBar::ListRowHeight() const {
  return list_ ? list_->gridSize().height() + 2 * list_->frameWidth() : 0;
}

void CCameraBar::GiveListARow() {
  if (!splitter_ || !splitter_->isVisible()) return;
  const QList<int> sizes = splitter_->sizes();
  if (sizes.size() < 2 || sizes[1] >= ListRowHeight()) return;
  // What the tree's items need.
  int items = 2 * tree_->frameWidth();
  for (QTreeWidgetItemIterator it(tree_); *it; ++it)
    if (!(*it)->isHidden() && (!(*it)->parent() || (*it)->parent()->isExpanded()))
      items += tree_->visualItemRect(*it).height();
  const int total = sizes[0] + sizes[1];
  const int tree = std::clamp(total - ListRowHeight(), std::max(kMinTreeHeight, items), sizes[0]);
  if (tree < sizes[0]) splitter_->setSizes({tree, total - tree});
}

bool CCameraBar::eventFilter(QObject* watched, QEvent* e) {
  // A new height of the pane, not a drag of the tree's edge; once the
  // splitter has laid its parts out.
  if (watched == splitter_ && e->type() == QEvent::Resize)
    QMetaObject::invokeMethod(this, [this] { GiveListARow(); }, Qt::QueuedConnection);
  return QDockWidget::eventFilter(watched, e);
}

int CCameraBar::PreferredHeight() const {
  const int row = list_ ? list_->gridSize().height() : 0;
  return treeHeight_ + 2 + 2 * row + (list_ ? 2 * list_->frameWidth() : 0) + 8;
}

bool CCameraBar::Create() {
  kind_ = env_.settings ? env_.settings->GetInt("Options", "Camera", 0) : 0;
  treeHeight_ = env_.settings ? env_.settings->GetInt("Options", "KTreeHeight", 200) : 200;
  CCameraEnv cameraEnv;
  cameraEnv.settings = env_.settings;
  cameraEnv.prompter = env_.prompter;
  cameraEnv.status = env_.status;
  cameraEnv.script = env_.script;
  cameraEnv.wait = env_.wait;
  cameraEnv.askReplace = [this](const std::string& question) {
    return AskReplaceBox(this, question, env_.runQuestion);
  };
  if (env_.program) cameraEnv.thumbWidth = env_.program->ThumbWidth;
  if (env_.makeSource) {
    source_ = env_.makeSource(kind_, cameraEnv);
  } else if (kind_ == 0) {
    mounts_ = std::make_unique<CMountList>();
    source_ = std::make_unique<CCardReader>(cameraEnv, *mounts_);
  } else if (kind_ == 2) {
    source_ = std::make_unique<COlympusSource>(cameraEnv);
  }
  if (!source_) return false;
  if (env_.broadcast) env_.broadcast->Add(this);

  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter_ = new QSplitter(Qt::Vertical, body);
  splitter_->setChildrenCollapsible(false);
  splitter_->setHandleWidth(2);
  tree_ = new CCameraTreeView(splitter_);
  tree_->setMinimumHeight(kMinTreeHeight);
  list_ = new CCameraListView(splitter_);
  list_->setMinimumHeight(kListReserve - splitter_->handleWidth());
  splitter_->installEventFilter(this);
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({treeHeight_, 1 << 20});
  connect(splitter_, &QSplitter::splitterMoved, this, [this] { treeHeight_ = splitter_->sizes().value(0, treeHeight_); });
  layout->addWidget(splitter_);
  setWidget(body);

  const int side = env_.program ? env_.program->ThumbWidth : 160;
  if (env_.program) {
    tiles_ = std::make_unique<CThumbTiles>(*env_.program);
    tiles_->BuildThumbnailTile();
    if (tiles_->Background().m_hBitmap) {
      QPalette palette = list_->palette();
      palette.setBrush(QPalette::Base, QBrush(SectionToImage(tiles_->Background().m_hBitmap)));
      list_->setPalette(palette);
    }
  }
  list_->setIconSize(QSize(side, side));
  list_->setGridSize(QSize(side + 8, side + list_->fontMetrics().height() + 8));
  list_->Model().text = [this](int index) { return QString::fromStdString(source_->GetFileName(index)); };
  list_->Model().image = [this](int index) { return Cell(index); };
  list_->onBeginDrag = [this](int index) { BeginDrag(index); };
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { ShowContextMenu(list_->viewport()->mapToGlobal(p)); });
  connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) LoadIntoView();
  });
  feed_ = new CPreviewFeed(
      list_, [this](CCameraPreviews::Result& r) { ShowPreview(r.row, std::move(r.image)); },
      [this] { return WantedPreviews(); });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] {
    source_->FillList(*tree_, *list_);
    StartPreviews();
  });
  return true;
}

CCameraBar::CameraUse::CameraUse(CCameraBar& bar) : bar_(bar) {
  if (bar_.cameraUse_++ == 0) bar_.StopPreviews();
}

CCameraBar::CameraUse::~CameraUse() {
  if (--bar_.cameraUse_ == 0) bar_.StartPreviews();
}

void CCameraBar::StopPreviews() {
  if (feed_) feed_->Feed(nullptr);
  // The camera is free once Stop returns; the decoders below the window's
  // priority are not waited for.
  std::erase_if(retired_, [](const std::unique_ptr<CCameraPreviews>& p) { return p->Finished(); });
  if (!previews_) return;
  previews_->Stop();
  retired_.push_back(std::move(previews_));
}

void CCameraBar::StartPreviews() {
  StopPreviews();
  if (cameraUse_ > 0 || !source_ || !list_) return;
  previewIndex_.clear();
  previewRow_.assign(source_->Files().size(), -1);
  for (int row = 0; row < list_->Count(); ++row) {
    const int index = list_->Model().IndexAt(row);
    bool none = false;
    if (index < 0 || size_t(index) >= previewRow_.size() || previewRow_[size_t(index)] >= 0 ||
        source_->KnownThumbnail(index, &none) || none)
      continue;
    previewRow_[size_t(index)] = int(previewIndex_.size());
    previewIndex_.push_back(index);
  }
  if (previewIndex_.empty()) return;
  previews_ = source_->MakePreviews(previewIndex_);
  aside_ = aside_ || previews_;
  if (previews_) feed_->Feed(previews_.get());
}

std::vector<int> CCameraBar::WantedPreviews() const {
  std::vector<int> rows;
  for (int row : CPreviewFeed::RowsInView(*list_)) {
    const int index = list_->Model().IndexAt(row);
    if (index >= 0 && size_t(index) < previewRow_.size() && previewRow_[size_t(index)] >= 0)
      rows.push_back(previewRow_[size_t(index)]);
  }
  return rows;
}

void CCameraBar::ShowPreview(int row, std::unique_ptr<CDib> image) {
  if (row < 0 || size_t(row) >= previewIndex_.size()) return;
  const int index = previewIndex_[size_t(row)];
  source_->KeepThumbnail(index, std::move(image));
  for (int r = 0; r < list_->Count(); ++r)
    if (list_->Model().IndexAt(r) == index) list_->update(list_->Model().index(r, 0));
  emit thumbnailShown(index);
}

CDib* CCameraBar::Thumbnail(int index, bool* none) {
  if (aside_) return source_->KnownThumbnail(index, none);
  CDib* thumb = source_->GetCachedThumbnail(index);
  if (none) *none = !thumb;
  return thumb;
}

bool CCameraBar::Connect() {
  if (!source_ || !tree_) return false;
  CameraUse use(*this);
  bool opened = false;
  {
    WaitCursorScope wait(env_.wait);
    // The camera is opened and scanned aside; the window paints and answers
    // meanwhile, and the user's input waits. No cell reads the source then.
    list_->DeleteAllItems();
    CCameraTreeCopy scanned;
    opened = RunAside([&] { return source_->Open(scanned); }, QEventLoop::ExcludeUserInputEvents);
    scanned.CopyInto(*tree_);
  }
  if (!opened) {
    // Our own word for what the user would otherwise not see.
    std::string port = env_.settings ? env_.settings->GetString("Options", "CameraPort", "") : "";
    port = port.substr(0, port.rfind('|'));  // "port|model"
    const std::string text = kind_ == 0 ? LanguageStrings().Get(IDS_NO_CARD)
                                        : LanguageStrings().Format(IDS_NO_CAMERA_ON, {port.empty() ? "USB" : port});
    LanguageMessageBox(env_.prompter, text, "", plat::MB_OK | plat::MB_ICONINFORMATION);
    return false;
  }
  // The first folder that holds pictures is shown at once.
  for (QTreeWidgetItemIterator it(tree_); *it; ++it)
    if (CCameraTreeView::ImageOf(*it) == 1) {
      tree_->setCurrentItem(*it);
      break;
    }
  source_->FillList(*tree_, *list_);
  GiveListARow();  // the tree's items are known now
  return true;
}

QImage CCameraBar::Cell(int index) {
  bool none = false;
  CDib* thumb = Thumbnail(index, &none);
  // A picture that gave no thumbnail shows the program's "cannot be read"
  // picture; one still being made the empty cell.
  static const std::unique_ptr<CDib> unreadable = CThumbCache::Unreadable();
  if (!thumb && none) thumb = unreadable.get();
  if (!thumb) return tiles_ ? SectionToImage(tiles_->Tile().m_hBitmap) : QImage();
  if (!tiles_) return thumb ? SectionToImage(thumb->m_hBitmap) : QImage();
  std::unique_ptr<CDib> cell = thumb ? tiles_->MakeThumbnailTile(*thumb) : nullptr;
  return SectionToImage(cell ? cell->m_hBitmap : tiles_->Tile().m_hBitmap);
}

bool CCameraBar::IsCommandEnabled(int id) const {
  if (!list_) return false;
  switch (id) {
    case kSelectAll:
    case kDeselectAll: return list_->Count() > 0;
    case kLoad:
    case kCopy:
    case kMove:
    case kDelete: return list_->SelectedCount() > 0;
    default: return false;
  }
}

void CCameraBar::OnCommand(int id) {
  if (!IsCommandEnabled(id)) return;
  switch (id) {
    case kSelectAll: SelectAllListItems(*list_, true); break;
    case kDeselectAll: SelectAllListItems(*list_, false); break;
    case kLoad: LoadIntoView(); break;
    case kCopy: OnCopyOrMove(false); break;
    case kMove: OnCopyOrMove(true); break;
    case kDelete: DeleteSelected(); break;
    default: break;
  }
}

void CCameraBar::OnCopyOrMove(bool move) {
  std::string target;
  const std::string current = env_.currentFolder ? env_.currentFolder() : std::string();
  if (env_.fileListVisible && env_.fileListVisible()) {
    target = current;
  } else {
    target = BrowseForFolder(env_.files, LanguageStrings().Get(move ? IDS_MOVE_FROM_CAMERA : IDS_COPY_FROM_CAMERA),
                             current);
    if (target.empty()) return;
    if (env_.selectFolder) env_.selectFolder(target);
  }
  CopyOrMoveTo(target, move);
}

void CCameraBar::CopyOrMoveTo(const std::string& folder, bool move) {
  if (!IsFolder(folder)) return;
  CameraUse use(*this);
  {
    // A list showing the folder looks once, after the run, not beside it.
    const CFolderWatch::Hold hold;
    source_->CopyOrMoveTo(*list_, folder, move);
  }
  if (env_.refreshFileList) env_.refreshFileList();
  if (move) Reopen();
}

void CCameraBar::Reopen() {
  const std::string folder = source_->GetSelectedFolder(*tree_);
  Connect();
  source_->SelectPath(*tree_, folder);
}

void CCameraBar::DeleteSelected() {
  WaitCursorScope wait(env_.wait);
  CameraUse use(*this);
  const std::vector<int> selected = list_->SelectedIndexes();
  std::vector<std::string> sources, targets;
  if (source_->GetSelection(*list_, "", sources, targets) == 0) return;
  std::string question = LanguageStrings().Get(IDS_DELETE_FROM_CAMERA);
  question.push_back('\n');
  for (size_t i = 0; i < selected.size() && i < size_t(kListedNames); ++i) {
    question.push_back('\n');
    question.append(source_->GetFileName(selected[i]));
  }
  if (selected.size() > size_t(kListedNames)) question.append("\n...");
  if (LanguageMessageBox(env_.prompter, question, "", plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES) return;
  source_->DeleteFiles(sources);
  Reopen();
}

void CCameraBar::LoadIntoView() {
  WaitCursorScope wait(env_.wait);
  CameraUse use(*this);
  QTemporaryDir copies;
  if (!copies.isValid()) return;
  std::vector<std::string> sources, targets;
  if (source_->GetSelection(*list_, copies.path().toStdString(), sources, targets) == 0) return;
  const std::vector<int> selected = list_->SelectedIndexes();
  const std::string named = selected.empty() ? std::string() : source_->Files().at(size_t(selected.front()));
  // Only the picture the view opens is copied.
  sources.resize(1);
  targets.resize(1);
  source_->PrepareTransfer(sources);
  if (!source_->Transfer(sources, targets, false)) {
    if (!source_->Report().failed.empty())
      LanguageMessageBox(env_.prompter, source_->Report().Text(""), "", plat::MB_OK | plat::MB_ICONWARNING);
    return;
  }
  const std::string name = std::filesystem::path(targets[0]).filename().string();
  const std::string current = env_.currentFolder ? env_.currentFolder() : std::string();
  const std::string folder = IsFolder(current) ? current : env_.fallbackFolder;
  const std::string copy = source_->Targets().at(0);
  if (env_.openInView) env_.openInView(copy, folder.empty() ? name : CCameraSource::JoinPath(folder, name), named);
}

std::vector<std::string> CCameraBar::DropMenuTexts(int n) {
  const plat::StringTable& s = LanguageStrings();
  if (n < 2) return {s.Get(IDS_COPY_FILE), s.Get(IDS_MOVE_FILE), s.Get(IDS_DELETE_FILE)};
  return {s.Format(IDS_COPY_FILES, {n}), s.Format(IDS_MOVE_FILES, {n}), s.Format(IDS_DELETE_FILES, {n})};
}

void CCameraBar::OnDrop(QWidget* target, QPoint point) {
  if (!target || !list_) return;
  const int selected = list_->SelectedCount();
  if (Within(target, env_.fileList ? env_.fileList() : nullptr)) {
    QMenu menu(this);
    const std::vector<std::string> texts = DropMenuTexts(selected);
    const int ids[] = {kCopy, kMove, kDelete};
    for (int i = 0; i < 3; ++i) menu.addAction(QString::fromStdString(texts[size_t(i)]))->setData(ids[i]);
    if (QAction* chosen = Run(menu, point)) OnCommand(chosen->data().toInt());
    return;
  }
  if (Within(target, env_.imageView ? env_.imageView() : nullptr) && selected == 1) LoadIntoView();
}

void CCameraBar::BeginDrag(int index) {
  CDragLabel label;
  if (CDib* thumb = Thumbnail(index)) label.CreateFromImage(SectionToImage(thumb->m_hBitmap));
  QPoint point = QCursor::pos();
  QWidget* target = label.Drag(list_, point);
  if (target) OnDrop(target, point);
}

void CCameraBar::ShowContextMenu(QPoint at) {
  CLogoMenu menu(this);
  for (const auto& entry : kContextMenu) {
    if (!entry.id) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromStdString(LanguageStrings().Get(entry.text)));
    action->setData(entry.id);
    action->setEnabled(IsCommandEnabled(entry.id));
  }
  const QAction* chosen = Run(menu, at);
  if (const int id = chosen ? chosen->data().toInt() : 0) OnCommand(id);
}

QAction* CCameraBar::Run(QMenu& menu, QPoint at) { return env_.runMenu ? env_.runMenu(menu, at) : menu.exec(at); }

bool CCameraBar::event(QEvent* e) {
  if (e->type() == WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs)) {
    if (list_) list_->viewport()->update();
    return true;
  }
  return QDockWidget::event(e);
}
