/*
 * Builds the main window and keeps its commands in step with the state of the document, the file
 * list, the open tools and the clipboard. Create turns the command table into one shared set of
 * actions, from which the menus, toolbars and shortcuts are made. A triggered action goes through
 * OnCommand, which checks the command's rule again, offers it to the view and then looks for a
 * handler. An application-wide event filter and two timers drive the refreshing of command states
 * and the delayed saving of the window layout. Once OnDestroy has set destroyed_, these paths do
 * nothing more.
 */
#include "editor/app/ui/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMimeData>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "editor/automation/ui/PluginsCommand.h"
#include "editor/automation/StuckPixelMap.h"
#include "editor/automation/ui/RepairCommandsUi.h"
#include "editor/browse/MountList.h"
#include "editor/browse/ui/ComputerList.h"
#include <QItemSelectionModel>
#include "editor/browse/ui/DiaShowCommand.h"
#include "editor/view/ui/AVIToolsCommand.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/ui/AboutDlg.h"
#include "editor/shell/ui/CommandIcons.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/SelectOnOpen.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/TransientOwner.h"
#include "editor/shell/ui/CommandHandlers.h"
#include "editor/shell/ui/KeyboardMapDlg.h"
#include "editor/shell/ui/Looks.h"
#include "editor/shell/ui/MainStatusBar.h"
#include "editor/shell/ui/MainToolBar.h"
#include "editor/shell/ui/MenuLogo.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/browse/ui/ThumbTiles.h"
#include "editor/tools_retouch/ui/OverlayCommands.h"
#include "editor/tools_retouch/ui/MaskEditCommands.h"
#include "editor/app/ui/ToolbarCustomize.h"
#include "editor/automation/ui/ScriptHostKit.h"
#include "editor/tools_tone/ui/Histogramm.h"
#include "editor/tools_tone/ui/ToneCommands.h"
#include "editor/view/ui/ViewCommands.h"
#include "editor/print/ui/PrinterOutputCommands.h"
#include "editor/tools_tone/ui/GeometryCommands.h"
// Logo and labelling.
#include "editor/tools_retouch/ui/LabelingCommand.h"
#include "editor/tools_retouch/ui/LogoCommand.h"
#include "editor/tools_retouch/ui/TouchUpCommands.h"
#include "editor/tools_retouch/ui/MosaicCommands.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/FrameBrowse.h"
#include "editor/automation/ui/AutomationCommands.h"
#include "editor/view/ui/FullScreenImage.h"
#include "editor/view/ui/HelpView.h"
#include "editor/view/ui/ImageInfo.h"
#include "editor/view/ui/SaveCommands.h"
#include "editor/view/ui/ViewFileCommands.h"
#include "editor/view/ui/ViewInput.h"
#include "editor/view/CommandRegistry.h"
#include "editor/view/Crop.h"
#include "editor/view/ViewModes.h"
#include "imagelib/core/Exif.h"
#include "platform/Clipboard.h"
#include "platform/Prompter.h"

namespace {

// The menu bar's menus with their mnemonics.
constexpr const char* kMainMenus[] = {"&File", "&Edit", "&View", "&Image", "&Transform", "Effe&cts", "E&xtras"};
// kLookFirst to kLookLast is the range RouteToView accepts as look commands, and only at even
// distances from the first: 33208, 33210, 33212 and 33214. kLookLast is also the look Create
// applies before the settings are read.
constexpr int kUndo = 32881, kRedo = 32882, kCrop = 32883, kZoomButton = 32879, kZoom11 = 517,
              kOptimizer = 33038, kCustomize = 33088, kToolbarList = 32863, kLookFirst = 33208, kLookLast = 33214;
const char kSection[] = "Settings";

// Menu 110: the toolbar context menu.
constexpr int kToolbarMenu[] = {32846, 32835, 32862, 33086, 32837, 33087, 33090, 33195, 0, kCustomize};

// Images of menu items (command, bitmap).
const std::map<int, int> kMenuImages = {
    {57665, 205}, {32894, 206}, {32895, 207}, {32919, 254}, {32892, 208}, {32897, 209}, {32896, 210},
    {59392, 211}, {33088, 212}, {57664, 213}, {32902, 214}, {517, 498},   {518, 499},   {519, 500},
    {520, 501},   {521, 502},   {522, 503},   {523, 504},   {524, 505},   {525, 506},   {32905, 223},
    {32906, 224}, {32907, 225}, {32908, 242}, {32922, 267}, {32903, 221}, {32904, 218}};

// Gives a null icon for an id of zero or less and for a missing resource, which lets Create try
// its next icon source. Pixels of the exact grey 192, 192, 192 become transparent through the
// mask.
QIcon BitmapIcon(int id) {
  const QString path = QStringLiteral(":/kalvero/%1").arg(id);
  if (id <= 0 || !QFile::exists(path)) return {};
  QPixmap pixmap(path);
  pixmap.setMask(pixmap.createMaskFromColor(QColor(192, 192, 192)));
  return QIcon(pixmap);
}

int CommandId(const QAction* action) { return action->data().toInt(); }

// Searches the whole table for an exact path. The result is 0 when no command has it, and the
// toolbar code then leaves that entry out.
int IdOfPath(const std::string& path) {
  for (const CommandInfo& info : CCommandTable::Program().All())
    if (info.path == path) return info.id;
  return 0;
}

}  // namespace

CMainFrame::CMainFrame(const CServices& services, CProgramSettings& settings, QWidget* parent)
    : CToolFrame(parent), services_(services), settings_(settings) {
  setWindowTitle(QStringLiteral("Kalvero"));
  setObjectName(QStringLiteral("MainFrame"));
  resize(1024, 768);
  RegisterToneCommands();
  RegisterOverlayCommands();
  RegisterViewCommands();
  RegisterGeometryCommands();
  RegisterPrinterOutputCommands();
  RegisterFileListCommands();
  RegisterTouchUpCommands();
  RegisterViewFileCommands();
  // Logo and labelling.
  RegisterLogoCommand();
  RegisterLabelingCommand();
  RegisterMosaicCommands();
  RegisterAutomationCommands();
  RegisterAviToolsCommands();
  RegisterMaskEditCommands();
  // These handlers belong to the frame itself. OnCommand finds them by name, after the names it
  // tests directly.
  RegisterFrameCommand<CMainFrame>("keymap", [](CMainFrame& frame, int) { frame.OnKeyboardMap(); });
  RegisterFrameCommand<CMainFrame>("toolbarlist", [](CMainFrame& frame, int) { frame.OnToolbarList(); });
  // The zoom button of the View toolbar stands for Zoom 1:1.
  RegisterFrameCommand<CMainFrame>("zoombutton", [](CMainFrame& frame, int) { frame.OnCommand(kZoom11); });
}

// Works whether or not the window was closed first: closeEvent has normally run OnDestroy already,
// and destroyed_ keeps the settings from being written a second time.
CMainFrame::~CMainFrame() {
  // qApp is null when the application object is already gone.
  if (qApp) qApp->removeEventFilter(this);
  if (ownView_ && !destroyed_) OnDestroy();
  // The notifier goes before its descriptor is closed, so it never watches a closed or reused
  // number.
  delete mounts_;
  mounts_ = nullptr;
  if (mountsFd_ >= 0) ::close(mountsFd_);
  // The view's widget goes before the document it shows.
  delete takeCentralWidget();
  // The document is a member and dies after this body, while the panes are child widgets that the
  // base class deletes later still. Its links to them are cut here, before either goes.
  if (ownView_) ownView_->m_pAux = nullptr;
  if (ownView_) ownView_->m_pHistogram = nullptr;
}

// Must run once, before LoadWorkspace. The order inside matters: settings come before whatever
// reads them, and actions before menus and toolbars, which only refer to them. A false result
// makes InitInstance drop the frame and end the program.
bool CMainFrame::Create(const CAppFolders& folders) {
  folders_ = folders;
  ApplyLook(kLookLast);
  if (services_.settings) settings_.Read(*services_.settings, folders_.ThumbnailFolder());
  lens_.SetFolder(folders_.CalibrationFolder());
  if (!settings_.CalFile.empty()) lens_.ReadCalCurve(settings_.CalFile.c_str());
  if (!settings_.CCalFile.empty()) lens_.ReadCalTable(settings_.CCalFile.c_str());
  favorites_.Load(folders_.KalveroIni());

  smallFont_ = std::make_unique<QFont>(QStringLiteral("Small Fonts"));
  smallFont_->setPixelSize(14);
  smallFont_->setWeight(QFont::Normal);

  CThumbTiles tiles(settings_);
  tiles.BuildThumbnailTile();
  const std::string back = folders_.ProgramFile("kxback.bmp");
  // The file serves only if it exists, loads and converts to 24 bits. If one of these steps fails,
  // the background drawn by the tiles is used instead.
  if (!(std::filesystem::exists(back) && background_.LoadFile(back.c_str()) && background_.Convert(24)))
    background_.Copy(tiles.Background());

  // The view: the document and the widget that shows it.
  ownView_ = std::make_unique<CChildView>(services_, settings_);
  browse_ = std::make_unique<CFrameBrowse>(*this);
  ownView_->m_pBrowse = browse_.get();
  auto* client = new CChildViewWidget(*ownView_, &background_, this);
  client->setObjectName(QStringLiteral("View%1").arg(kFirstPaneId));
  client->referenceToolOpen = [this] { return !refPoints_.isNull(); };
  client->Input().contextMenu = [this](const ViewEvent&) {
    // The states are refreshed before the menu is built, and the menu is deleted once exec
    // returns.
    UpdateCommandUI();
    std::unique_ptr<QMenu> menu(BuildViewContextMenu(*this));
    menu->exec(QCursor::pos());
  };

  setCentralWidget(client);
  SetActiveView(ownView_.get(), client);
  // A new image, an undo step or a tool's result: the rules may answer anew.
  ownView_->onChanged = [this, shown = std::move(ownView_->onChanged)](bool relayout) {
    // The callback that was on the document before is kept and runs first, so replacing it loses
    // nothing. It may be empty, hence the test.
    if (shown) shown(relayout);
    RequestCommandUI();
  };

  LoadMacroNames();

  // Commands, then the menu bar from their paths.
  for (const CommandInfo& info : CCommandTable::Program().All()) {
    auto* action = new QAction(QString::fromStdString(info.label), this);
    action->setData(info.id);
    if (!info.shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(info.shortcut)));
    QIcon icon = BitmapIcon(info.bitmap);
    // The icon sources are tried in order: the command's own bitmap, the table above, then
    // CommandIcon. Command 33088, for example, gets bitmap 212 if its own entry yields no icon.
    if (icon.isNull() && kMenuImages.count(info.id)) icon = BitmapIcon(kMenuImages.at(info.id));
    if (icon.isNull()) icon = CommandIcon(info.id);
    if (!icon.isNull()) action->setIcon(icon);
    const CommandRow* row = CCommandRegistry::Program().Find(info.id);
    // Only a command with a registry row that has a check rule can show a tick. UpdateCommandUI
    // sets ticks on the same condition.
    action->setCheckable(row && row->Checkable());
    action->setEnabled(info.Available());
    connect(action, &QAction::triggered, this, [this, id = info.id] { OnCommand(id); });
    // Adding the action to the window itself lets its shortcut work even when no menu or toolbar
    // shows it.
    addAction(action);
    actions_[info.id] = action;
  }
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MenuBar%1").arg(kMenuBarId));
  for (const char* root : kMainMenus) {
    // Menus are keyed by path without the mnemonic: "&File" is looked up as "File" and then gets
    // its title with the ampersand back.
    QMenu* menu = SubmenuOf(StripMnemonic(root));
    menu->setTitle(QString::fromUtf8(root));
    bar->addMenu(menu);
  }

  CreateToolbars();
  auto* status = new CMainStatusBar(this);
  setStatusBar(status);
  CreatePanes();

  UpdateStatusBar(STATUS_ALL, 0);
  // The default look is already in place from the top of this method, so only a different stored
  // one needs applying.
  if (settings_.UILook != kLookLast) ApplyVisualManager(settings_.UILook);
  ReadClipboard();
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    ReadClipboard();
    RequestCommandUI();
  });
  placementSave_.setObjectName(QStringLiteral("placementSave"));
  placementSave_.setSingleShot(true);
  // Each start() sets the half second going again, so a drag with hundreds of move events leads to
  // one save, 500 ms after the last of them. A minimised window is skipped, which leaves the last
  // useful placement in the settings.
  placementSave_.setInterval(500);
  connect(&placementSave_, &QTimer::timeout, this, [this] {
    if (!destroyed_ && !isMinimized()) SaveWorkspace();
  });
  uiUpdate_.setObjectName(QStringLiteral("commandUI"));
  uiUpdate_.setSingleShot(true);
  // With an interval of 0 the timeout comes when control is back in the event loop, so many
  // requests made during one event end in a single pass.
  uiUpdate_.setInterval(0);
  connect(&uiUpdate_, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
  UpdateCommandUI();

  // Qt calls the filter installed last first. The frame's own filter therefore sees an event after
  // the four installed below, and only if none of them swallowed it.
  qApp->installEventFilter(this);
  helpKey_ = new CHelpKey(services_.help, this);
  qApp->installEventFilter(helpKey_);
  qApp->installEventFilter(new CSelectOnOpen(this));
  // Every dialog shown without an owner gets the window it is asked for.
  qApp->installEventFilter(new COwnedWindows(this));
  // Every window's first place by the one rule.
  qApp->installEventFilter(new COpenPlaces(this));
  // The first poll gives volumes_ the volumes present at the start. Later ones are triggered by
  // the mount notifier.
  PollDevices();
  WatchMounts();
  // The count has to match the table of program toolbars: with a seventh entry there, Create would
  // report failure until this number is changed too.
  return menuBar() && statusBar() && toolbars_.size() == 6 && histogram_ && helpView_;
}

// Each bar starts with its default buttons. LoadWorkspace later replaces them where the settings
// hold a usable list for that bar.
void CMainFrame::CreateToolbars() {
  for (const ToolbarInfo& info : CCommandTable::ProgramToolbars()) {
    auto* bar = new CMainToolBar(info, this);
    toolbars_.push_back(bar);
    addToolBar(Qt::TopToolBarArea, bar);
    ResetToolbar(bar);
  }
}

// Makes the four dock panes, links them to the document and lays them out. The tree takes
// listFoldersLater_ in its constructor, so ListFoldersLater has an effect only when called before
// Create.
void CMainFrame::CreatePanes() {
  setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
  auto* list = new CComputerList(this);
  auto* tree = new CComputerTree(this, listFoldersLater_);
  histogram_ = new CHistogramm(this);
  helpView_ = new CHelpView(this);
  if (ownView_) ownView_->m_pAux = helpView_;
  if (ownView_) ownView_->m_pHistogram = histogram_;
  // This array and the next run in parallel: the caption at index i belongs to the pane at index
  // i.
  const int captions[] = {113, 458, 496, 521};
  QDockWidget* panes[] = {list, tree, histogram_, helpView_};
  for (int i = 0; i < 4; ++i) {
    panes[i]->setWindowTitle(QString::fromStdString(KalveroStrings().Get(captions[i])));
    // BarOf finds a pane by this name, and Qt's saveState and restoreState identify docks by it. A
    // changed name would make saved layouts miss the pane.
    panes[i]->setObjectName(QStringLiteral("Pane%1").arg(static_cast<CDockPane*>(panes[i])->Id()));
    panes[i]->setMinimumSize(200, 200);
    panes[i]->setAllowedAreas(Qt::AllDockWidgetAreas);
  }
  SetComputerList(list);
  SetComputerTree(tree);
  // The list's items and selection feed rules D, G, K, L, O, P, Q and R.
  QAbstractItemModel* items = list->List()->model();
  connect(items, &QAbstractItemModel::modelReset, this, &CMainFrame::RequestCommandUI);
  connect(items, &QAbstractItemModel::layoutChanged, this, &CMainFrame::RequestCommandUI);
  connect(items, &QAbstractItemModel::rowsInserted, this, &CMainFrame::RequestCommandUI);
  connect(items, &QAbstractItemModel::rowsRemoved, this, &CMainFrame::RequestCommandUI);
  connect(list->List()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &CMainFrame::RequestCommandUI);
  list->List()->SetThumbWidth(settings_.ThumbWidth);
  list->List()->settings = &settings_;
  tree->Attach(&services_, &favorites_.Items(), list->List());
  tree->Start();
  addDockWidget(Qt::LeftDockWidgetArea, tree);
  // The list goes to the right of the tree, then the histogram below the tree and the help pane
  // below the histogram. Each split needs its first dock to be placed already.
  splitDockWidget(tree, list, Qt::Horizontal);
  splitDockWidget(tree, histogram_, Qt::Vertical);
  splitDockWidget(histogram_, helpView_, Qt::Vertical);
  helpView_->hide();
}

// Sizes the panes for a start without a saved layout. InitInstance calls it right after showing
// the window and again from the event loop, because the window may get its final size only then;
// the result depends on the current sizes alone, so repeating it is harmless.
void CMainFrame::FirstLayout() {
  CComputerList* list = ComputerList();
  CComputerTree* tree = ComputerTree();
  if (!list || !tree || !histogram_) return;
  constexpr int kColumns = 3;
  constexpr int kTreeWidth = 240;
  CPaneFileList* files = list->List();
  const int cell = files->ThumbWidth() + 8;
  const int scroll = files->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, files);
  // The pane's edges around the list, its frame, the scroll bar and a few
  // pixels of slack for the icon layout.
  const int edges = std::max(0, list->width() - files->width()) + 2 * files->frameWidth() + scroll + 8;
  // With thumbnails 120 wide a cell is 128 and three columns take 384; with edges of 36 the list
  // wants 420. In a window 1024 wide the limit is 512, so 420 stands; at 800 the limit is 400 and
  // the list gets that.
  const int wanted = std::min(kColumns * cell + edges, std::max(kTreeWidth, width() / 2));
  resizeDocks({tree, list}, {kTreeWidth, wanted}, Qt::Horizontal);
  const int column = tree->height() + histogram_->height();
  // Subtracting the third keeps the rounding remainder in the tree: a column of 100 splits into 67
  // and 33. A height of 0 means the docks have no size yet.
  if (column > 0) resizeDocks({tree, histogram_}, {column - column / 3, column / 3}, Qt::Vertical);
}

// Returns the one menu for a path and builds it on first use. The menu bar and the toolbar buttons
// thus share the same QMenu, which the frame owns as parent. The depth is the number of path
// parts: "View/Zoom" has one slash and so depth 2.
QMenu* CMainFrame::SubmenuOf(const std::string& path) {
  if (auto it = menus_.find(path); it != menus_.end()) return it->second;
  const size_t depth = size_t(std::count(path.begin(), path.end(), '/'));
  QMenu* menu = BuildMenu(QString::fromStdString(CCommandTable::Program().Label(path)),
                          CCommandTable::Program().Under(path), depth + 1);
  menus_[path] = menu;
  return menu;
}

// Adds the commands at this level as items and nests deeper ones through SubmenuOf, which calls
// back here with a longer path, so the recursion ends with the path parts. The actions must exist
// beforehand, since actions_.at throws for an unknown id.
QMenu* CMainFrame::BuildMenu(const QString& title, const std::vector<const CommandInfo*>& rows, size_t depth) {
  auto* menu = new QMenu(title, this);
  std::vector<std::string> done;
  for (const CommandInfo* info : rows) {
    // The part of the path below this menu: an item, or a submenu's name.
    size_t start = 0;
    // For "Transform/Aspect Ratio/9:7" at depth 1, start becomes 10 and the next slash is at 22,
    // which gives the submenu "Transform/Aspect Ratio". At depth 2 start is 23, no slash follows,
    // and the command is an item.
    for (size_t d = 0; d < depth; ++d) start = info->path.find('/', start) + 1;
    const size_t slash = info->path.find('/', start);
    if (slash == std::string::npos) {
      menu->addAction(actions_.at(info->id));
      continue;
    }
    const std::string sub = info->path.substr(0, slash);
    // Several commands lie under one submenu, but it is added once, at the place of the first of
    // them.
    if (std::find(done.begin(), done.end(), sub) != done.end()) continue;
    done.push_back(sub);
    menu->addMenu(SubmenuOf(sub));
  }
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    // States are brought up to date first, then texts and visibility are filled in for this
    // opening.
    UpdateCommandUI();
    OnShowPopupMenu(menu);
  });
  return menu;
}

// Null when no toolbar has this id, which is how BarOf knows to go on to the panes.
CMainToolBar* CMainFrame::Toolbar(int controlId) const {
  for (CMainToolBar* bar : toolbars_)
    if (bar->Id() == controlId) return bar;
  return nullptr;
}

QAction* CMainFrame::Action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// Makes the bar's widgets anew from its button list, so a change to the list shows only after this
// call. Buttons whose id has no action are left out, and the drop-down that opens the customising
// dialog is added last on each bar.
void CMainFrame::RebuildToolbar(CMainToolBar* bar) {
  bar->clear();
  for (const CMainToolBar::Button& b : bar->Buttons()) {
    if (b.kind == CMainToolBar::Kind::Separator) {
      bar->addSeparator();
      continue;
    }
    QAction* action = Action(b.id);
    if (!action) continue;
    if (b.kind == CMainToolBar::Kind::Command) {
      bar->addAction(action);
      continue;
    }
    auto* button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("Button%1").arg(b.id));
    if (b.kind == CMainToolBar::Kind::Label) {
      // Shows as its text and never greyed; a click runs the command when it is enabled.
      button->setText(QStringLiteral("519"));
      button->setToolButtonStyle(Qt::ToolButtonTextOnly);
      button->setToolTip(action->toolTip());  // the command's, as on every other button
      connect(button, &QToolButton::clicked, this, [this, action] {
        if (action->isEnabled()) OnCommand(CommandId(action));
      });
    } else if (b.kind == CMainToolBar::Kind::Menu) {
      QMenu* menu = nullptr;
      QAction* click = action;
      // The zoom button opens the zoom menu, but a plain click runs Zoom 1:1 when that action
      // exists.
      if (b.id == kZoomButton) {
        menu = SubmenuOf("View/Zoom");
        if (QAction* zoom = Action(kZoom11)) click = zoom;
      } else {
        menu = new QMenu(button);  // menu 372: the crop ratios
        // The two null entries mark where the submenus go: the first stands for the landscape one,
        // the second for the portrait one. "1:1" therefore ends up after both.
        const char* const ratios[] = {"9:7", "4:3", "7:5", "3:2", "16:9", nullptr, "7:9",
                                      "3:4", "5:7", "2:3", "9:16", nullptr, "1:1"};
        bool landscape = true;
        for (const char* r : ratios) {
          if (!r) {
            menu->addMenu(SubmenuOf(landscape ? "Transform/Aspect Ratio/PrintService landscape"
                                              : "Transform/Aspect Ratio/PrintService portrait"));
            landscape = false;
          } else if (QAction* a = Action(IdOfPath(std::string("Transform/Aspect Ratio/") + r))) {
            menu->addAction(a);
          }
        }
      }
      button->setDefaultAction(click);
      // setDefaultAction copies the icon of the action it is given. The button's own icon is set
      // afterwards, or the zoom button would show that of Zoom 1:1.
      button->setIcon(action->icon());
      button->setMenu(menu);
      button->setPopupMode(QToolButton::MenuButtonPopup);
    } else {  // History
      QMenu* menu = SubmenuOf(b.id == kUndo ? "UndoHistory" : "RedoHistory");
      button->setDefaultAction(action);
      button->setMenu(menu);
      button->setPopupMode(QToolButton::MenuButtonPopup);
      // BuildMenu has already connected this menu to a filling without a button id. That one runs
      // first; this one then fills the entries again with the undo or redo button named as the
      // parent.
      connect(menu, &QMenu::aboutToShow, this, [this, menu, id = b.id] { OnShowPopupMenu(menu, id); });
    }
    bar->addWidget(button);
  }
  auto* customize = new QToolButton(bar);
  customize->setObjectName(QStringLiteral("Customize"));
  customize->setArrowType(Qt::DownArrow);
  customize->setAutoRaise(true);
  customize->setToolTip(QString::fromStdString(ToolbarText(472)));
  connect(customize, &QToolButton::clicked, this, [this] { OnCommand(kCustomize); });
  bar->addWidget(customize);
}

// The three steps depend on each other: the default list, then the special kinds set on it, then
// the widgets made from both.
void CMainFrame::ResetToolbar(CMainToolBar* bar) {
  bar->SetButtons(bar->DefaultButtons());
  OnToolbarReset(bar);
  RebuildToolbar(bar);
}

// Gives certain buttons of a toolbar a special kind, chosen by the bar's resource number. It
// changes only the list; RebuildToolbar has to follow before anything is seen. An id that is not
// on the bar is passed over.
void CMainFrame::OnToolbarReset(CMainToolBar* bar) {
  std::vector<CMainToolBar::Button> buttons = bar->Buttons();
  auto make = [&](int id, CMainToolBar::Kind kind) {
    for (CMainToolBar::Button& b : buttons)
      if (b.id == id) b.kind = kind;
  };
  switch (bar->Resource()) {
    case 512: make(kOptimizer, CMainToolBar::Kind::Label); break;
    case 507: make(kCrop, CMainToolBar::Kind::Menu); break;
    case 508: make(kZoomButton, CMainToolBar::Kind::Menu); break;
    case 509:
      make(kUndo, CMainToolBar::Kind::History);
      make(kRedo, CMainToolBar::Kind::History);
      break;
    default: break;
  }
  bar->SetButtons(std::move(buttons));
}

// Collects what the menu texts depend on. Without a view the histories stay empty, and with an
// empty history the matching top text is an empty string.
PopupContext CMainFrame::MakePopupContext(int parentButton) const {
  PopupContext context;
  context.parentButton = parentButton;
  if (view_) {
    const CImageUndo& undo = view_->m_Undo;
    for (int i = 0; i < undo.UndoCount(); ++i) context.undo.push_back(undo.UndoHistoryText(i));  // newest first
    for (int i = 0; i < undo.RedoCount(); ++i) context.redo.push_back(undo.RedoHistoryText(i));
    context.undoTop = context.undo.empty() ? std::string() : context.undo.front();
    context.redoTop = context.redo.empty() ? std::string() : context.redo.front();
    context.cropWidth = view_->m_CropWidth;
    context.cropHeight = view_->m_CropHeight;
  }
  context.extensions = extensionNames_;
  return context;
}

// Adapts a menu just before it opens. The entries are copied to plain items, FillPopupItems
// rewrites that list, and the result is carried back to the actions by position.
void CMainFrame::OnShowPopupMenu(QMenu* menu, int parentButton) {
  if (!menu) return;
  QList<QAction*> entries = menu->actions();
  if (std::any_of(entries.begin(), entries.end(), [](QAction* a) { return CommandId(a) == kToolbarList; })) {
    // An entry for the toolbar list is a placeholder for the bars themselves. The new content does
    // not contain that entry, so the swap happens once per menu. clear() deletes only actions the
    // menu owns; the shared ones belong to the frame and survive.
    menu->clear();
    for (int id : kToolbarMenu) {
      if (id == 0)
        menu->addSeparator();
      else if (QAction* a = Action(id))
        menu->addAction(a);
    }
    return;
  }
  std::vector<PopupItem> items;
  for (QAction* a : entries) {
    const CommandInfo* info = CCommandTable::Program().Find(CommandId(a));
    // The text starts from the command table, not from the action, whose text an earlier opening
    // may have changed. Entries without a command, such as submenus and separators, get id 0.
    items.push_back({info ? info->id : 0, info ? info->label : a->text().toStdString()});
  }
  PopupContext context = MakePopupContext(parentButton);
  if (!items.empty()) {
    // The first entry tells which menu this is, so the lists of formats and files are gathered
    // only for the menus that show them.
    if (items[0].id == 32781 || items[0].id == 32802)
      context.providerFormats = ProviderFormatNames(folders_.KalveroIni(), settings_.Provider);
    if (items[0].id == 535) context.stuckPixelFiles = StuckPixelMenuNames(folders_);
  }
  FillPopupItems(items, context);
  for (int i = 0; i < entries.size(); ++i) {
    QAction* a = entries[i];
    // Entries beyond the end of the filled list are hidden, not removed, so they can return next
    // time. With ten entries and three items, three are shown and seven hidden.
    const bool shown = size_t(i) < items.size();
    a->setVisible(shown);
    if (shown && !a->menu() && !a->isSeparator()) a->setText(QString::fromStdString(items[size_t(i)].text));
  }
}

// Qt calls this for a right click on the bars and docks and leaves the new menu to the caller.
// OnToolbarList follows the same rule and deletes it after use.
QMenu* CMainFrame::createPopupMenu() {
  auto* menu = new CLogoMenu(this);
  for (int id : kToolbarMenu) {
    if (id == 0)
      menu->addSeparator();
    else if (QAction* a = Action(id))
      menu->addAction(a);
  }
  UpdateCommandUI();
  return menu;
}

// Turns a control id into its widget: the menu bar, the status bar, a toolbar, or else the pane
// with the matching object name. Null when nothing has the id.
static QWidget* BarOf(CMainFrame* frame, int id) {
  if (id == CMainFrame::kMenuBarId) return frame->menuBar();
  if (id == CMainStatusBar::kId) return frame->statusBar();
  if (CMainToolBar* bar = frame->Toolbar(id)) return bar;
  return frame->findChild<QDockWidget*>(QStringLiteral("Pane%1").arg(id));
}

// Takes a snapshot of everything the command rules ask about. Its two callbacks hold this frame's
// pointer, so the context must not outlive the frame.
CommandContext CMainFrame::MakeCommandContext() const {
  CommandContext c;
  const CModelessRegistry& tools = CModelessRegistry::Instance();
  c.image = view_ && view_->HasImage();
  c.touchUpOpen = retouch_.touchUp || tools.m_pTouchUp;
  c.measuringOpen = retouch_.measuring || tools.m_pMeasure;
  c.markerOpen = retouch_.marker || tools.m_pMarker;
  c.maskEditOpen = retouch_.maskEdit() || tools.m_pMaskEdit;
  // The slide show also counts as open while its command reports itself disabled.
  c.slideShowOpen = !DiaShowCommandEnabled() || tools.m_pSlideShow;
  c.refPointOpen = !refPoints_.isNull() || tools.m_pRefPoint;
  c.defStuckOpen = tools.m_pDefStuck != nullptr;
  // This sum uses the single flags set above it, so a new tool flag has to be set before this line
  // and added here.
  c.toolOpen = IsModelessToolOpen() || IsToolWindowActive() || c.touchUpOpen || c.measuringOpen || c.markerOpen ||
               c.maskEditOpen || c.slideShowOpen || c.refPointOpen || c.defStuckOpen;
  if (list_ && list_->List()) {
    c.listItems = list_->List()->ItemCount();
    if (QItemSelectionModel* selection = list_->List()->selectionModel())
      c.selectedFiles = int(selection->selectedIndexes().size());
  }
  c.folderSelected = tree_ && !tree_->CurrentPath().empty();
  c.clipboardDib = clipboardDib_;
  // Passed as a function and not as a value, because the answer may need the file read; it is
  // worked out only when a rule asks.
  c.singleExifJpeg = [this] { return SingleSelectedExifJpeg(); };
  c.lensCurve = !lens_.curve.empty();
  c.hotPixelReference = HotPixelReferenceMeasured();
  c.externView = !settings_.ExternView.empty();
  c.externEdit = !settings_.ExternEdit.empty();
  // Both measurements must be non-zero.
  c.screenSize = settings_.ScreenXmm && settings_.ScreenYmm;
  if (view_) {
    c.undoCount = view_->m_Undo.UndoCount();
    c.redoCount = view_->m_Undo.RedoCount();
    c.canUndo = view_->m_Undo.CanUndo(nullptr, nullptr);
    c.canRedo = view_->m_Undo.CanRedo(nullptr, nullptr);
    c.mode = view_->m_nMode;
  }
  c.cropScale = AfterCropScaling().on;
  c.look = settings_.UILook;
  c.cameraConnected = !camera_.isNull();
  c.extensionTypes = extensionTypes_;
  c.visible = [this](int id) {
    // isHidden, unlike !isVisible, is false for a bar that merely waits for its window to be
    // shown, so the ticks are right even before the first show. The const_cast is needed because
    // menuBar and statusBar are not const.
    QWidget* w = BarOf(const_cast<CMainFrame*>(this), id);
    return w && !w->isHidden();
  };
  return c;
}

// Keeps its last answer, since command updates can ask after each click or key. A different path
// or a new write time makes it read the file again. When the time cannot be read the answer is
// false and the kept one stays as it was.
bool CMainFrame::SingleSelectedExifJpeg() const {
  const std::vector<std::string> files = browse_ ? browse_->SelectedFiles() : std::vector<std::string>();
  if (files.size() != 1) return false;
  const std::string& path = files[0];
  std::error_code ec;
  const auto stamp = std::filesystem::last_write_time(path, ec);
  if (ec) return false;
  if (path != exifProbe_.path || stamp != exifProbe_.stamp) {
    exifProbe_.path = path;
    exifProbe_.stamp = stamp;
    CExif exif;
    exifProbe_.answer = CDib::Identify(path.c_str()) == 2 && exif.Read(path.c_str()) && exif.HasExif();
  }
  return exifProbe_.answer;
}

// False for an id without a registry row, so OnCommand ignores such a command.
bool CMainFrame::IsCommandEnabled(int id) const {
  const CommandRow* row = CCommandRegistry::Program().Find(id);
  return row && CCommandRegistry::Enabled(*row, MakeCommandContext());
}

// The result is kept in clipboardDib_ and renewed when the clipboard reports a change, which
// spares each command update a look at the clipboard.
void CMainFrame::ReadClipboard() {
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  clipboardDib_ = mime && (mime->hasFormat(QString::fromLatin1(plat::kDibMimeType)) || mime->hasImage());
}

// While a refresh is pending, further requests change nothing; after OnDestroy none is accepted.
void CMainFrame::RequestCommandUI() {
  if (!destroyed_ && !uiUpdate_.isActive()) uiUpdate_.start();
}

// Sees the events of every object in the application. Before an action the states are updated at
// once; after one the refresh is only requested, so that it runs when the event has been handled.
void CMainFrame::CommandStateEvent(QObject* watched, const QEvent* event) {
  if (destroyed_) return;
  switch (event->type()) {
    // Before a click or a shortcut acts: a disabled button or action would
    // swallow it.
    case QEvent::MouseButtonPress:
    case QEvent::ShortcutOverride: UpdateCommandUI(); return;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Drop:
    case QEvent::WindowActivate: RequestCommandUI(); return;
    case QEvent::Show:
    case QEvent::Hide:
      // Tool windows, dialogs, panes and bars coming and going.
      if (auto* w = qobject_cast<QWidget*>(watched);
          w && (w->isWindow() || qobject_cast<QDockWidget*>(w) || qobject_cast<QToolBar*>(w)))
        RequestCommandUI();
      return;
    default: return;
  }
}

// Starts the delayed save when the frame, or a dock or toolbar directly below it, moves, resizes,
// appears or vanishes. Nothing is saved while the frame is invisible, so the layout work before
// the first show leaves the stored placement alone.
void CMainFrame::PlacementEvent(QObject* watched, const QEvent* event) {
  if (destroyed_ || !isVisible()) return;
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide: break;
    default: return;
  }
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w) return;
  const bool bar = (qobject_cast<QDockWidget*>(w) || qobject_cast<QToolBar*>(w)) && w->parentWidget() == this;
  if (w == this || bar) placementSave_.start();
}

// Applies the rules to every registered command at once. Handlers and menus call it directly when
// the states must be right immediately; other places go through RequestCommandUI.
void CMainFrame::UpdateCommandUI() {
  // This pass answers any pending request, so the timer need not fire for it.
  uiUpdate_.stop();
  ++commandUIPasses_;
  const CommandContext context = MakeCommandContext();
  for (const CommandRow& row : CCommandRegistry::Program().Rows()) {
    QAction* a = Action(row.info->id);
    if (!a) continue;
    a->setEnabled(CCommandRegistry::Enabled(row, context));
    // setChecked does not emit triggered, so showing a tick does not run the command.
    if (row.Checkable()) a->setChecked(CCommandRegistry::Checked(row, context));
  }
  // CanUndo and CanRedo write the name of the step into this buffer as part of the condition,
  // before the tip is formatted from it. Without a step the tip falls back to the action's plain
  // text.
  char text[256] = "";
  if (QAction* undo = Action(kUndo))
    undo->setToolTip(view_ && view_->m_Undo.CanUndo(nullptr, text)
                         ? QString::fromStdString(KalveroStrings().Format(387, {std::string(text)}))
                         : undo->iconText());
  if (QAction* redo = Action(kRedo))
    redo->setToolTip(view_ && view_->m_Undo.CanRedo(nullptr, text)
                         ? QString::fromStdString(KalveroStrings().Format(389, {std::string(text)}))
                         : redo->iconText());
}

// Offers a command to the parts that work on the current view, in a fixed order, and returns true
// at the first that takes it. Without a view nothing is taken, not even a look command.
bool CMainFrame::RouteToView(int id) {
  if (!view_) return false;
  if (RouteSaveCommand(*view_, id, settings_, services_, favorites_.Items())) return true;
  if (auto* widget = qobject_cast<CChildViewWidget*>(viewWidget_.data()); widget && widget->OnCommand(id)) return true;
  if (id == 32823) {
    view_->OnResetView();
    return true;
  }
  // Only even distances count: 33210 is 2 from the first and is applied, while 33209 falls through
  // to the other handlers.
  if (id >= kLookFirst && id <= kLookLast && (id - kLookFirst) % 2 == 0) {
    ApplyVisualManager(id);
    return true;
  }
  return false;
}

// The single way to run a command, for actions as well as for code. The rule is tested afresh,
// because the state may have changed since the action was last enabled. Unknown and disabled ids
// are dropped silently.
void CMainFrame::OnCommand(int id) {
  const CommandInfo* info = CCommandTable::Program().Find(id);
  if (!info || !IsCommandEnabled(id)) return;
  if (RouteToView(id)) return;
  const CommandRow* row = CCommandRegistry::Program().Find(id);
  // A command with the Visible rule needs no handler: its row's argument names the bar to show or
  // hide.
  if (row && row->check == CheckRule::Visible) {
    ToggleBar(row->arg);
  } else if (info->handler == "exit") {
    close();
  } else if (info->handler == "about") {
    OnAppAbout();
  } else if (info->handler == "manual") {
    OnHelpManual();
  } else if (info->handler == "customize") {
    OnCustomize();
  } else if (info->handler == "settings") {
    OnFileSettings();
  } else if (info->handler == "plugins") {
    // From here the conditions do the work themselves: RunRepairCommand tries the command and
    // returns whether it was one of its own. The general lookup by handler name comes last.
    if (view_) RunPluginsCommand(this, *view_, services_, settings_);
  } else if (RunRepairCommand(*this, *info)) {
    // optimiser, hot and stuck pixels
  } else if (info->handler == "diashow") {
    OnDiaShowCommand(*this);
  } else if (const CommandHandler* handler = FindCommandHandler(info->handler)) {
    (*handler)(*this, id);
  }
  UpdateCommandUI();
}

// Shows or hides one bar or pane. The view's area changes with it, so in fit mode the picture is
// fitted again.
void CMainFrame::ToggleBar(int id) {
  QWidget* w = BarOf(this, id);
  if (!w) return;
  const bool show = w->isHidden();
  w->setVisible(show);
  if (show && qobject_cast<QDockWidget*>(w)) {
    w->setFocus();
    // The histogram is given the current picture whenever its pane is opened here.
    if (w == histogram_ && view_ && view_->HasImage()) histogram_->SetImage(&view_->m_Image, true);
  }
  if (settings_.FitScreen && view_) view_->RefreshOrFit();
}

void CMainFrame::ApplyVisualManager(int lookCommand) {
  // The choice reaches the stored settings only with the write-back in OnDestroy.
  settings_.UILook = lookCommand;
  ApplyLook(lookCommand);
}

// Collects the macro names without folder and ending. The program folder is searched first, and a
// name found again in the data folder is not listed twice; the data folder is skipped when both
// are the same.
void CMainFrame::LoadMacroNames() {
  macroNames_.clear();
  std::vector<std::string> files;
  FindFiles(files, {"*.kxm"}, folders_.ProgramFolder());
  if (folders_.DataFolder() != folders_.ProgramFolder()) FindFiles(files, {"*.kxm"}, folders_.DataFolder());
  for (const std::string& file : files) {
    std::string name = file.substr(file.rfind('/') + 1);
    // Only the last ending is cut: "Sepia.v2.kxm" becomes "Sepia.v2".
    name = name.substr(0, name.rfind('.'));
    if (std::find(macroNames_.begin(), macroNames_.end(), name) == macroNames_.end()) macroNames_.push_back(name);
  }
}

// The entries are QPointers, which turn null when their window is deleted, so a window that never
// signed off does not count as open.
bool CMainFrame::IsToolWindowActive() const {
  if (refPoints_ || retouch_.AnyOpen()) return true;
  return std::any_of(toolWindows_.begin(), toolWindows_.end(), [](const QPointer<QWidget>& w) { return !w.isNull(); });
}

// The window's old entry and those of deleted windows are removed first. Opening the same window
// twice therefore leaves one entry, and closing an unknown one does no harm.
void CMainFrame::SetToolWindow(QWidget* window, bool open) {
  std::erase_if(toolWindows_, [window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
  if (open && window) toolWindows_.emplace_back(window);
}

void CMainFrame::OnHelpManual() {
  CHelpTopic(services_.help, "index.htm", "");
}

void CMainFrame::OnCustomize() {
  // A dialog that is already open is only brought to the front.
  if (!customize_) {
    customize_ = new CToolbarCustomize(this);
    customize_->setAttribute(Qt::WA_DeleteOnClose);
  }
  customize_->show();
  customize_->raise();
}

void CMainFrame::OnKeyboardMap() {
  CKeyboardMapDlg map(CCommandTable::Program(), services_.help, this);
  map.exec();
}

void CMainFrame::OnToolbarList() {
  std::unique_ptr<QMenu> menu(createPopupMenu());
  menu->exec(QCursor::pos());
}

void CMainFrame::OnAppAbout() {
  CAboutDlg about(folders_.ProgramFolder(), this, services_.help);
  about.exec();
}

// volumes_ compares the list with the one before and reports the change. Whether the camera
// command runs also depends on a camera window being open already, and on cameraCommand having
// been set at all.
void CMainFrame::OnVolumes(const std::vector<std::string>& volumes) {
  const CVolumeWatch::Change change = volumes_.Update(volumes);
  if (CVolumeWatch::RunsCameraCommand(change, !camera_.isNull()) && cameraCommand) cameraCommand();
}

void CMainFrame::WatchMounts() {
  // The kernel flags the mount table's file when a file system comes or goes.
  mountsFd_ = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
  // Without the mount table the program runs on; volumes that come or go later are then not
  // noticed.
  if (mountsFd_ < 0) return;
  // Linux reports a changed mount table as an exceptional condition, not as new data to read, so a
  // notifier for reading would not do.
  mounts_ = new QSocketNotifier(mountsFd_, QSocketNotifier::Exception, this);
  connect(mounts_, &QSocketNotifier::activated, this, &CMainFrame::PollDevices);
}

void CMainFrame::PollDevices() {
  OnVolumes(CMountList::VolumeRoots(CMountList().Mounts()));
}

// Qt hands over the layout and geometry as binary data; base64 makes them text the settings can
// hold. Runs from the placement timer and once more on closing.
void CMainFrame::SaveWorkspace() {
  plat::SettingsStore* store = services_.settings;
  if (!store) return;
  store->WriteString(kSection, "State", saveState().toBase64().toStdString());
  store->WriteString(kSection, "Geometry", saveGeometry().toBase64().toStdString());
  store->WriteInt(kSection, "Maximized", isMaximized() ? 1 : 0);
  for (CMainToolBar* bar : toolbars_)
    store->WriteString(kSection, "Toolbar" + std::to_string(bar->Id()), bar->ButtonsText().toStdString());
}

// The result tells whether a saved dock layout was there. On false InitInstance maximises the
// window and calls FirstLayout, even if toolbars or geometry were restored. A button list that
// SetButtonsText refuses leaves the default buttons.
bool CMainFrame::LoadWorkspace() {
  plat::SettingsStore* store = services_.settings;
  if (!store) return false;
  for (CMainToolBar* bar : toolbars_) {
    const std::string text = store->GetString(kSection, "Toolbar" + std::to_string(bar->Id()), "");
    if (!text.empty() && bar->SetButtonsText(QString::fromStdString(text))) RebuildToolbar(bar);
  }
  const std::string geometry = store->GetString(kSection, "Geometry", "");
  // The geometry comes before the state, so that the dock sizes are restored into a window of the
  // right size.
  if (!geometry.empty()) restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(geometry)));
  const std::string state = store->GetString(kSection, "State", "");
  if (state.empty()) return false;
  restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
  return true;
}

void CMainFrame::CleanState(plat::SettingsStore& store) {
  // LoadWorkspace treats an empty text as absent, so blanking the entries brings back the
  // defaults. It has to happen before the frame loads them, as InitInstance does.
  for (const char* key : {"State", "Geometry", "Maximized"}) store.WriteString(kSection, key, "");
  for (const ToolbarInfo& info : CCommandTable::ProgramToolbars())
    store.WriteString(kSection, "Toolbar" + std::to_string(info.controlId), "");
}

// Before Create has made the font, callers get a default one. It is static, so the returned
// reference stays valid.
const QFont& CMainFrame::SmallFont() const {
  static const QFont fallback;
  return smallFont_ ? *smallFont_ : fallback;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Otherwise SaveWorkspace below would store the minimised state.
  if (isMinimized()) setWindowState(Qt::WindowMaximized);
  if (helpView_) helpView_->hide();
  if (view_ && view_->HasImage() && view_->m_Modified) {
    const int answer = plat::MessageBox(services_.prompter, KalveroStrings().Get(134), "Kalvero",
                                        plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
    // Cancel, or Yes followed by a cancelled save, keeps the window open. No goes on without
    // saving.
    if (answer == plat::IDCANCEL || (answer == plat::IDYES && view_->SaveImage(1) == plat::IDCANCEL)) {
      event->ignore();
      return;
    }
  }
  // The camera and reference point windows go only after the question, so a cancelled close leaves
  // them as they were.
  if (camera_) delete camera_.data();
  if (refPoints_) refPoints_->close();
  if (ownView_) {
    // The layout is read from the live bars and panes, so it is saved here and not in the
    // destructor.
    SaveWorkspace();
    OnDestroy();
  }
  event->accept();
}

void CMainFrame::OnDestroy() {
  // The flag is set first: hiding and deleting widgets sends more events, and the handlers that
  // test it then leave the half-dismantled frame alone.
  destroyed_ = true;
  uiUpdate_.stop();
  placementSave_.stop();
  if (mounts_) mounts_->setEnabled(false);
  if (services_.settings) settings_.WriteBack(*services_.settings);
}

// Installed on the application, so it sees keys wherever the focus is. State and placement
// tracking only watch; the keys handled below are swallowed by returning true.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  CommandStateEvent(watched, event);
  PlacementEvent(watched, event);
  if (event->type() == QEvent::KeyPress && view_ && ownView_) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool plus = key == Qt::Key_Plus || key == Qt::Key_Equal;
    // Help on the image view: its page, without an anchor.
    if (key == Qt::Key_F1 && widget && viewWidget_ && (widget == viewWidget_ || viewWidget_->isAncestorOf(widget))) {
      CHelpTopic(services_.help, "Hauptfenster.htm", "");
      return true;
    }
    // Only keys for widgets inside this window zoom; dialogs and tool windows have a window of
    // their own and keep theirs.
    if (widget && widget->window() == this && (plus || key == Qt::Key_Minus)) {
      const double zoom = view_->m_Zoom;
      // Fit mode is switched off, or the next pane toggled would have the picture fitted again. A
      // step is a tenth of the current zoom, so plus and then minus do not quite cancel out: 1.0
      // goes to 1.1 and then to 0.99.
      settings_.FitScreen = 0;
      view_->SetZoom(plus ? zoom + zoom * 0.1 : zoom - zoom * 0.1);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::focusInEvent(QFocusEvent* event) {
  QMainWindow::focusInEvent(event);
  // The frame passes the focus on, so keys go to the picture.
  if (viewWidget_) viewWidget_->setFocus();
}

void CMainFrame::SetActiveView(CChildView* view, QWidget* widget) {
  view_ = view;
  viewWidget_ = widget;
  // The view's full-screen picture (its "Exact size" and grey preview).
  if (auto* w = qobject_cast<CChildViewWidget*>(widget); w && !w->fullScreen) {
    // One picture object serves each view widget that has none of its own. Being static, it
    // outlives the widgets that point to it.
    static CFullScreenImage image;
    w->fullScreen = &image;
  }
}

void CMainFrame::SetComputerTree(CComputerTree* tree) { tree_ = tree; }

void CMainFrame::SetComputerList(CComputerList* list) { list_ = list; }

CComputerTree* CMainFrame::ComputerTree() const { return tree_; }

IViewBrowse* CMainFrame::Browse() const { return browse_.get(); }

CComputerList* CMainFrame::ComputerList() const { return list_; }

ICameraScript* CMainFrame::CameraScript() const {
  // Made at the first request and kept from then on. The method is const, but the script object
  // needs the frame itself, hence the cast.
  if (!cameraScript_) cameraScript_ = NewCameraScript(*const_cast<CMainFrame*>(this));
  return cameraScript_.get();
}

CMainStatusBar* CMainFrame::MainStatusBar() const {
  // Found by type among the direct children, so it is null until Create has set the status bar.
  // Unlike statusBar(), it does not create one.
  return findChild<CMainStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
}

// The leading colons pick the free function; without them the method would call itself.
void CMainFrame::UpdateStatusBar(int flags, plat::ColorRef colour) { ::UpdateStatusBar(flags, colour); }

namespace {
// The information dialog's quick mode: the first key press or mouse-button
// release anywhere closes it with 0 and is swallowed.
class CQuickClose : public QObject {
 public:
  // As a child of the dialog this object is deleted with it, and Qt then drops the filter by
  // itself.
  explicit CQuickClose(QDialog* dialog) : QObject(dialog), dialog_(dialog) { qApp->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::MouseButtonRelease) return false;
    // Input that arrives before the dialog is on the screen, such as the release of the click that
    // opened it, passes through and does not close it.
    if (!dialog_->isVisible()) return false;
    dialog_->done(0);
    return true;
  }

 private:
  QDialog* dialog_;
};
}  // namespace

// Returns 0 when there is no view to open the picture in.
int CMainFrame::OpenInImageView(const std::string& path) { return view_ ? view_->OpenImage(path.c_str()) : 0; }

void CMainFrame::ShowImageInfo(const std::string& path, QWidget* parent, bool quick) {
  CImageInfo info(path.c_str(), parent, settings_, services_.prompter, folders_.ProgramFolder(), view_);
  // The dialog owns the filter as its parent, so nothing needs to keep the pointer.
  if (quick) new CQuickClose(&info);
  info.exec();
}

void CMainFrame::ImageViewFitRequest() {
  if (view_) view_->OnFitRequest();
}

void CMainFrame::FitImageView() {
  if (view_) view_->FitZoom();
}

void CMainFrame::BeginLosslessCut() {
  if (auto* widget = qobject_cast<CChildViewWidget*>(viewWidget_.data())) ::BeginLosslessCut(*widget);
}

void CMainFrame::ShowInAuxPane(const std::string& path) {
  if (!helpView_) return;
  helpView_->show();
  helpView_->ShowFile(path.c_str());
  // Showing the pane can take room from the view, so a fitted picture is fitted again.
  if (settings_.FitScreen && view_) view_->RefreshOrFit();
}

// Looks at two tools of the modeless registry only, and so is much narrower than
// IsToolWindowActive.
bool CMainFrame::IsEditToolOpen() const {
  const CModelessRegistry& r = CModelessRegistry::Instance();
  return r.m_pTouchUp || r.m_pMaskEdit;
}
