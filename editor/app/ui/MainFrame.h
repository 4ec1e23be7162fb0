#pragma once
// The main window of Kalvero. It holds the parts the layers below reach
// through the frame classes they declare (CFrameWindow up to CToolFrame): the active image view (the
// document and the widget showing it), the folder-tree and file-list panes,
// the current folder, the path favourites and the main status bar. Create()
// builds the menu bar, the six toolbars, the status bar and the four panes
// from the command table, reads the program-wide settings and the
// favourites; closing writes the workspace state and the settings back.
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/AppFolders.h"
#include "editor/shell/CommandTable.h"
#include "editor/shell/PathFavorites.h"
#include "editor/app/PopupFill.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/shell/VolumeWatch.h"
#include "editor/tools_retouch/RetouchWindows.h"
#include "editor/tools_retouch/ui/ToolFrame.h"
#include "editor/tools_tone/LensCalibration.h"
#include "editor/view/CommandContext.h"
#include "imagelib/core/Dib.h"

class CChildView;
class CComputerList;
class CComputerTree;
class CFrameBrowse;
class IViewBrowse;
class CHelpKey;
class CHelpView;
class CHistogramm;
class CMainStatusBar;
class CMainToolBar;
class CToolbarCustomize;
class QAction;
class QSocketNotifier;
#include <QDockWidget>
class QMenu;

class CMainFrame : public CToolFrame {
  Q_OBJECT
 public:
  static constexpr int kMenuBarId = 59398;
  static constexpr int kFirstPaneId = 59648;

  CMainFrame(const CServices& services, CProgramSettings& settings, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // The creation steps; false when a bar, pane or font can't be made.
  bool Create(const CAppFolders& folders);
  // Before Create: the folder tree lists nothing until a folder is selected
  // (the start that opens a picture selects its folder after the first paint).
  void ListFoldersLater() { listFoldersLater_ = true; }

  const CServices& Services() const override { return services_; }
  const CAppFolders& Folders() const override { return folders_; }
  CProgramSettings& Settings() override { return settings_; }
  CPathFavorites& Favorites() override { return favorites_; }

  // The view document and its widget (not owned; the widget may be null).
  void SetActiveView(CChildView* view, QWidget* widget);
  CChildView* ActiveView() const override { return view_; }
  QWidget* ViewWidget() const override { return viewWidget_; }

  void SetComputerTree(CComputerTree* tree);
  void SetComputerList(CComputerList* list);
  CComputerTree* ComputerTree() const override;
  CComputerList* ComputerList() const override;
  // The camera script's runner: a fresh script host per picture.
  ICameraScript* CameraScript() const override;
  CHistogramm* Histogram() const override { return histogram_; }
  CHelpView* HelpView() const override { return helpView_; }
  // The folder tree and file list as the view's commands reach them.
  IViewBrowse* Browse() const override;
  int OpenInImageView(const std::string& path) override;
  void ShowImageInfo(const std::string& path, QWidget* parent, bool quick) override;
  void ImageViewFitRequest() override;
  void FitImageView() override;
  void BeginLosslessCut() override;
  void ShowInAuxPane(const std::string& path) override;
  bool IsEditToolOpen() const override;
  // The folder last read from the folder tree.
  std::string& CurrentFolder() override { return currentFolder_; }

  // The status bar installed with setStatusBar, when it is the main one.
  CMainStatusBar* MainStatusBar() const override;

  // The toolbars in creation order (File, View, Edit, Image, Transform,
  // Effects); null for an unknown id.
  const std::vector<CMainToolBar*>& Toolbars() const { return toolbars_; }
  CMainToolBar* Toolbar(int controlId) const;
  // The command's action, shared by menus, toolbars and context menus.
  QAction* Action(int id) const override;
  // Runs a command: the view first, then the frame.
  void OnCommand(int id) override;
  // Enables and ticks the actions by their rules and sets the Undo/Redo
  // tooltips, now.
  void UpdateCommandUI() override;
  // The same once the events in hand are handled; what changes a rule's
  // answer asks for it (input, windows shown or hidden, the clipboard, the
  // file list, the image), so a program left alone evaluates nothing.
  void RequestCommandUI();
  // How many times the rules were evaluated so far.
  int CommandUIPasses() const { return commandUIPasses_; }
  // The state the command rules read, now.
  CommandContext MakeCommandContext() const;
  bool IsCommandEnabled(int id) const;
  // The status panes from the active image view (UpdateStatusBar of the view).
  void UpdateStatusBar(int flags, plat::ColorRef colour) override;
  // The types of the loaded extensions (the Extensions menu's rule).
  void SetExtensionTypes(std::vector<int> types) {
    extensionTypes_ = std::move(types);
    RequestCommandUI();
  }

  // Rebuilds a toolbar's widgets from its button list.
  void RebuildToolbar(CMainToolBar* bar);
  // Back to the resource buttons, then the special buttons of that toolbar.
  void ResetToolbar(CMainToolBar* bar);
  void OnToolbarReset(CMainToolBar* bar);

  // Fills a popup's run-time items before it shows; parentButton is the
  // toolbar button whose drop-down it is (0 for none).
  void OnShowPopupMenu(QMenu* menu, int parentButton = 0);
  // The toolbar context menu (menu 110) with its logo strip.
  QMenu* createPopupMenu() override;

  void ApplyVisualManager(int lookCommand);
  void LoadMacroNames() override;
  const std::vector<std::string>& MacroNames() const override { return macroNames_; }
  // True while a retouch tool, a registered tool window or the
  // reference-point window is open.
  bool IsToolWindowActive() const override;
  CRetouchWindows& RetouchWindows() override { return retouch_; }
  // Registers or forgets another modeless tool window (slide show, stuck
  // pixels).
  void SetToolWindow(QWidget* window, bool open) override;
  void OnHelpManual();
  void OnCustomize();
  void OnAppAbout();
  // Extras/Help/Keyboard-Mapping: the keyboard map of the command table.
  void OnKeyboardMap();
  // View/Toolbars/Toolbar list (shown while customising): the toolbar menu
  // at the cursor.
  void OnToolbarList();
  // File/Settings: the settings dialog; OK refreshes the image view.
  void OnFileSettings();

  // The camera pane while the view's camera command keeps one open.
  void SetCameraPane(QDockWidget* pane) override { camera_ = pane; }
  QDockWidget* CameraPane() const override { return camera_; }
  void SetReferencePointWindow(QWidget* window) override { refPoints_ = window; }
  QWidget* ReferencePointWindow() const override { return refPoints_; }
  // The program's current lens curve and colour-border table.
  CLensCalibration& LensCalibration() override { return lens_; }
  // The view's camera command (the device poll runs it).
  std::function<void()> cameraCommand;
  // One device poll with the mounted volumes.
  void OnVolumes(const std::vector<std::string>& volumes);
  // The extension names of the Extensions menu.
  void SetExtensionNames(std::vector<std::string> names) { extensionNames_ = std::move(names); }

  // The workspace state under "Settings": window state, bars, docks and
  // button lists. Load is false when nothing was stored.
  void SaveWorkspace();
  bool LoadWorkspace();
  // The panes' first arrangement (no stored workspace): the folder tree over
  // the histogram in a narrow column, the file list beside it wide enough
  // for three columns of thumbnail cells. Run once the window has its size;
  // SaveWorkspace keeps it from then on.
  void FirstLayout();
  static void CleanState(plat::SettingsStore& store);

  CDib& BackgroundImage() override { return background_; }
  const QFont& SmallFont() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  bool RouteToView(int id);
  bool SingleSelectedExifJpeg() const;
  QMenu* BuildMenu(const QString& title, const std::vector<const CommandInfo*>& rows, size_t depth);
  QMenu* SubmenuOf(const std::string& path);
  void OnDestroy();
  void ToggleBar(int id);
  void CreateToolbars();
  void CreatePanes();
  void PollDevices();
  void WatchMounts();
  void ReadClipboard();
  // Input and window changes that can change a rule's answer.
  void CommandStateEvent(QObject* watched, const QEvent* event);
  void PlacementEvent(QObject* watched, const QEvent* event);
  PopupContext MakePopupContext(int parentButton) const;

  CServices services_;
  // Opens the declared topic of any window on F1.
  CHelpKey* helpKey_ = nullptr;
  CLensCalibration lens_;
  CProgramSettings& settings_;
  CAppFolders folders_{std::string(), std::string()};
  CPathFavorites favorites_;
  std::unique_ptr<CChildView> ownView_;
  std::unique_ptr<CFrameBrowse> browse_;
  CChildView* view_ = nullptr;
  QPointer<QWidget> viewWidget_;
  QPointer<CComputerTree> tree_;
  QPointer<CComputerList> list_;
  CHistogramm* histogram_ = nullptr;
  CHelpView* helpView_ = nullptr;
  QPointer<QDockWidget> camera_;
  QPointer<QWidget> refPoints_;
  std::vector<QPointer<QWidget>> toolWindows_;
  CRetouchWindows retouch_;
  std::string currentFolder_;
  std::map<int, QAction*> actions_;
  std::map<std::string, QMenu*> menus_;  // by path
  std::vector<CMainToolBar*> toolbars_;
  QPointer<CToolbarCustomize> customize_;
  std::unique_ptr<QFont> smallFont_;
  mutable std::unique_ptr<ICameraScript> cameraScript_;
  CDib background_;
  std::vector<std::string> macroNames_;
  std::vector<std::string> extensionNames_;
  std::vector<int> extensionTypes_;
  // Rule O's answer for the one selected file, kept until it changes.
  struct ExifProbe {
    std::string path;
    std::filesystem::file_time_type stamp;
    bool answer = false;
  };
  mutable ExifProbe exifProbe_;
  CVolumeWatch volumes_;
  QTimer uiUpdate_;
  // The workspace is stored a moment after the window, a bar or a pane
  // moved, so a killed program comes back as it was left.
  QTimer placementSave_;
  int commandUIPasses_ = 0;
  // The clipboard holds an image: asked when it changes, not per pass.
  bool clipboardDib_ = false;
  // The mount table's change notice (a priority event on its file).
  int mountsFd_ = -1;
  QSocketNotifier* mounts_ = nullptr;
  bool destroyed_ = false;
  bool listFoldersLater_ = false;
};
