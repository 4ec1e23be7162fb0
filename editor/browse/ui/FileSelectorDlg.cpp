/*
 * Binds the selector model to two views of the file system: the list shows one folder's files, the
 * tree shows the folders, each through a sorting proxy over its own QFileSystemModel. View indexes
 * belong to the proxy and must be mapped to the source before a path is asked for. The caller
 * fills the model before exec; OnInitDialog then reads it and sets initialised_, from where on
 * path changes also reach the fields. The tree, the recent combo and a typed folder all change the
 * folder through ShowFolder, which keeps list, tree, model and path field together.
 */
#include "editor/browse/ui/FileSelectorDlg.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "editor/browse/FileTypeText.h"
#include "editor/browse/ui/FullScreenView.h"
#include "editor/browse/ui/NameSortProxy.h"
#include "platform/Prompter.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/PointerState.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "platform/SettingsStore.h"

namespace {
const char kPlacementKey[] = "FileSelector";
// The column number is appended, giving "FileSelectorCW0" to "FileSelectorCW3".
const char kColumnKey[] = "FileSelectorCW";
// Must not exceed the size of widthChosen_, which is indexed by these columns.
constexpr int kColumns = 4;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The list's Type column (FileTypeText). A child of the dialog made after
// the list's model, so it outlives the model's reading thread.
class SelectorTypes : public QObject, public QFileIconProvider {
 public:
  explicit SelectorTypes(QObject* parent) : QObject(parent) {}
  QString type(const QFileInfo& info) const override {
    return info.isDir() ? QFileIconProvider::type(info) : Q(FileTypeText(info.filePath().toStdString()));
  }
};
}  // namespace

// Members are built in the order the header declares them: files_ and folders_ must stay declared
// before the proxies that take them.
CFileSelectorDlg::CFileSelectorDlg(QWidget* parent, CFileSelectorEnv env)
    : CResizableDialog(parent, true, env.prompter),
      env_(std::move(env)),
      pathLabel_(new QLabel(tr("Current path:"), this)),
      path_(new QLineEdit(this)),
      nameLabel_(new QLabel(tr("Filename:"), this)),
      name_(new QLineEdit(this)),
      files_(new QFileSystemModel(this)),
      listed_(new CNameSortProxy(files_, this)),
      list_(new QTreeView(this)),
      favLabel_(new QLabel(tr("Favorites:"), this)),
      recent_(new QComboBox(this)),
      folders_(new QFileSystemModel(this)),
      treeRows_(new CNameSortProxy(folders_, this)),
      tree_(new QTreeView(this)),
      images_(new QPushButton(tr("Images"), this)),
      ok_(new QPushButton(tr("OK"), this)),
      cancel_(new QPushButton(tr("Cancel"), this)) {
  setWindowTitle(tr("File-selection"));
  SetControlId(pathLabel_, IDC_PATH_LABEL);
  SetControlId(path_, IDC_PATH);
  SetControlId(nameLabel_, IDC_NAME_LABEL);
  SetControlId(name_, IDC_NAME);
  SetControlId(list_, IDC_LIST);
  SetControlId(favLabel_, IDC_FAV_LABEL);
  SetControlId(recent_, IDC_RECENT);
  MakePathCombo(*recent_);
  SetControlId(tree_, IDC_TREE);
  SetControlId(images_, IDC_IMAGES);
  SetControlId(ok_, 1);
  SetControlId(cancel_, 2);

  files_->setIconProvider(new SelectorTypes(this));
  files_->setFilter(QDir::Files | QDir::NoDotAndDotDot);
  // Files that fail the name filter are hidden instead of shown greyed.
  files_->setNameFilterDisables(false);
  list_->setModel(listed_);
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSortingEnabled(true);
  list_->sortByColumn(0, Qt::AscendingOrder);

  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  folders_->setRootPath(QStringLiteral("/"));
  tree_->setModel(treeRows_);
  tree_->setHeaderHidden(true);
  treeRows_->sort(0);
  tree_->setUniformRowHeights(true);
  // The tree needs the names only; size, type and date are hidden.
  for (int c = 1; c < folders_->columnCount(); ++c) tree_->hideColumn(c);

  ok_->setDefault(true);
  // An auto-default button would take the Enter key while it has the focus; with this off, Enter
  // stays with OK.
  images_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  resize(560, 420);

  connect(ok_, &QPushButton::clicked, this, &CFileSelectorDlg::OnOK);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(images_, &QPushButton::clicked, this, &CFileSelectorDlg::OnFullScreen);
  // activated comes from the user's choice only, also when the same line is chosen again.
  // Selecting a line from code, as SelectRecentLine does, doesn't come back here.
  connect(recent_, &QComboBox::activated, this, &CFileSelectorDlg::OnRecentSelected);
  connect(list_, &QTreeView::clicked, this, &CFileSelectorDlg::OnListClick);
  // A double click or Enter on a file counts as choosing it and pressing OK. SetPath comes first
  // because OnOK reads the fields.
  connect(list_, &QTreeView::activated, this, [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    SetPath(files_->filePath(listed_->mapToSource(index)).toStdString());
    OnOK();
  });
  // Folders load in the background: the shown folder stays in view as they
  // come, until the user works in the tree.
  connect(folders_, &QFileSystemModel::directoryLoaded, this, [this] {
    // The zero timer lets the view take in the new rows before it scrolls; the call is dropped if
    // the tree is destroyed first.
    QTimer::singleShot(0, tree_, [this] {
      if (keepInView_ && tree_->currentIndex().isValid())
        tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
  });
  // Without a width of its own the name column takes the longest name.
  connect(files_, &QFileSystemModel::directoryLoaded, this, [this] {
    if (!nameWidthKept_)
      QTimer::singleShot(0, list_, [this] {
        // Marks the resize as the dialog's own, so that the sectionResized handler doesn't take it
        // for a width the user chose.
        sizing_ = true;
        list_->resizeColumnToContents(0);
        sizing_ = false;
      });
  });
  connect(tree_, &QTreeView::expanded, this, [this] { keepInView_ = false; });
  connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    keepInView_ = false;
    if (!index.isValid()) return;
    ShowFolder(folders_->filePath(treeRows_->mapToSource(index)).toStdString());
    // If the folder has gone, ShowFolder returns without a change and the field goes back to the
    // path still in force.
    path_->setText(Q(model.path));
    SelectRecentLine();
  });
}

// Runs in a fixed order: layout and placement, column widths, filter, then the model's start
// folder and the controls that depend on it. initialised_ is set last, so the steps before it fill
// the fields themselves.
bool CFileSelectorDlg::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  constexpr unsigned kFixedH = LAYOUT_FIXED_HEIGHT;
  CreateRoot(LAYOUT_VERTICAL, 5, 0)
      << Item(IDC_PATH_LABEL, kFixedH, 0, 0, -1, -1) << Item(IDC_PATH, kFixedH, 0, 0, -1, -1)
      << (Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0)
          << (Pane(LAYOUT_VERTICAL, 0, 5, 0, 0) << Item(IDC_NAME_LABEL, kFixedH, 0, 0, -1, -1)
                                                << Item(IDC_NAME, kFixedH, 0, 0, -1, -1)
                                                << Item(IDC_LIST, 0, 0, 0, -1, -1))
          << (Pane(LAYOUT_VERTICAL, 0, 5, 0, 0) << Item(IDC_FAV_LABEL, kFixedH, 0, 0, -1, -1)
                                                << Item(IDC_RECENT, kFixedH, 0, 0, -1, -1)
                                                << Item(IDC_TREE, 0, 0, 0, -1, -1)))
      << (Pane(LAYOUT_HORIZONTAL, kFixedH, 5, 0, 0) << Item(IDC_IMAGES, LAYOUT_ALIGN_LEFT, 0, 0, -1, -1)
                                                    << Item(1, LAYOUT_ALIGN_HCENTER | LAYOUT_ALIGN_VCENTER, 0, 0, -1, -1)
                                                    << Item(2, LAYOUT_ALIGN_RIGHT, 0, 0, -1, -1));
  UpdateLayout();
  if (env_.store) RestoreDlgPlacement(this, kPlacementKey, *env_.store);

  for (int c = 0; c < kColumns && env_.store; ++c) {
    // Only the low 16 bits count: 65736 is read as 200. A 0 means that no width was chosen, and
    // the column keeps its automatic one.
    const int w = env_.store->GetInt("Options", kColumnKey + std::to_string(c), 0) & 0xFFFF;
    if (w) list_->setColumnWidth(c, w);
    if (w && c == 0) nameWidthKept_ = true;
    widthChosen_[size_t(c)] = w != 0;
  }
  QHeaderView* header = list_->header();
  connect(header, &QHeaderView::sectionResized, this, [this, header](int column, int, int) {
    // The last visible column is stretched to fill the view and changes with the window, so its
    // resizing is no choice of the user. The visual index is compared because columns can be
    // moved.
    const bool stretched = header->stretchLastSection() && header->visualIndex(column) == header->count() - 1;
    if (!sizing_ && !stretched && column >= 0 && column < kColumns) widthChosen_[size_t(column)] = true;
  });
  list_->setSelectionMode(model.multiple ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);

  QStringList patterns;
  // ".jpg" becomes "*.jpg"; an empty list of patterns filters nothing.
  for (const std::string& e : model.Extensions()) patterns << QStringLiteral("*") + Q(e);
  files_->setNameFilters(patterns);

  // Open comes before the calls below: the combo's lines, the shown folder and the fields are all
  // taken from the model.
  model.Open(env_.store, env_.programFolder);
  FillRecentCombo();
  ShowFolder(model.path);
  // ShowFolder leaves the fields alone until initialised_ is set, so they are filled here.
  RefreshFields();
  if (!model.title.empty()) setWindowTitle(Q(model.title));
  // With a fixed folder each control that leads elsewhere is switched off; the name stays
  // editable.
  if (!model.folderChangeable) {
    tree_->setEnabled(false);
    recent_->setEnabled(false);
    path_->setEnabled(false);
  }
  // The proposed name is selected, so typing replaces it.
  name_->selectAll();
  name_->setFocus();
  images_->setEnabled(model.HasImages());
  initialised_ = true;
  return true;
}

void CFileSelectorDlg::OnDestroy() {
  if (env_.store) {
    SaveDlgPlacement(this, kPlacementKey, *env_.store);
    // The 0 written for a column without a chosen width is what OnInitDialog reads as "not
    // chosen".
    for (int c = 0; c < kColumns; ++c)
      env_.store->WriteInt("Options", kColumnKey + std::to_string(c),
                           widthChosen_[size_t(c)] ? list_->columnWidth(c) : 0);
  }
  CResizableDialog::OnDestroy();
}

void CFileSelectorDlg::OnSize(int cx, int cy) {
  CResizableDialog::OnSize(cx, cy);
  // The drop-down list as high as the file list.
  const int row = std::max(1, recent_->fontMetrics().height() + 2);
  // A list 300 pixels high with rows of 18 gives 16 lines. Both lower bounds of 1 matter: one
  // prevents a division by zero, the other an empty drop-down.
  recent_->setMaxVisibleItems(std::max(1, list_->height() / row));
}

void CFileSelectorDlg::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(env_.help, "Dateiauswahl.htm", "");
    return;
  }
  CResizableDialog::keyPressEvent(e);
}

void CFileSelectorDlg::SetPath(const std::string& fullPath) {
  model.SetPath(fullPath);
  if (initialised_) RefreshFields();
}

std::string CFileSelectorDlg::ListedFolder() const {
  return files_->filePath(listed_->mapToSource(list_->rootIndex())).toStdString();
}

void CFileSelectorDlg::RefreshFields() {
  path_->setText(Q(model.path));
  name_->setText(Q(model.name));
}

// The one way to change the folder. It moves the list, the model and, where possible, the tree,
// and once the dialog is initialised also the path field, the combo line and the "Images" button.
void CFileSelectorDlg::ShowFolder(const std::string& folder) {
  const QString dir = Q(folder);
  // An empty name or something that isn't a folder changes nothing; callers then show the old path
  // again.
  if (folder.empty() || !QFileInfo(dir).isDir()) return;
  // Selected rows of the old folder could otherwise stay in the selection model and turn up in
  // SelectedPaths.
  list_->clearSelection();
  // setRootPath returns the folder's index at once, but its files arrive in the background. The
  // "Images" button is therefore set from the model, not from the rows of the list.
  list_->setRootIndex(listed_->mapFromSource(files_->setRootPath(dir)));
  model.path = folder;
  model.ListFolder(folder);
  const QModelIndex inTree = treeRows_->mapFromSource(folders_->index(dir));
  // A folder the tree doesn't show has no valid index; the tree then keeps its current item.
  if (inTree.isValid()) {
    tree_->setCurrentIndex(inTree);
    tree_->scrollTo(inTree, QAbstractItemView::PositionAtCenter);
    // Set after the scrolling: that may open parent folders, and the expanded signal clears this
    // flag.
    keepInView_ = true;
  }
  if (initialised_) {
    path_->setText(dir);
    SelectRecentLine();
    images_->setEnabled(model.HasImages());
  }
}

// Selects the combo line that belongs to the text of the path field, so the field must be set
// before the call. The lines are read back from the combo to make the returned number fit its
// rows.
void CFileSelectorDlg::SelectRecentLine() {
  std::vector<std::string> lines;
  for (int i = 0; i < recent_->count(); ++i) lines.push_back(recent_->itemText(i).toStdString());
  recent_->setCurrentIndex(FindFolderChoice(lines, path_->text().toStdString()));
}

void CFileSelectorDlg::FillRecentCombo() {
  // Without a key the combo is left as it is.
  if (model.recentKey.empty()) return;
  recent_->clear();
  int widest = 0;
  const QFontMetrics fm(recent_->font());
  for (const std::string& line : model.Choices(env_.favorites)) {
    recent_->addItem(Q(line));
    widest = std::max(widest, fm.horizontalAdvance(Q(line)));
  }
  const int edges = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  // The popup fits its longest line plus one character, the scroll bar and both frame edges: 300 +
  // 7 + 16 + 2 = 325 pixels.
  recent_->view()->setMinimumWidth(widest + fm.averageCharWidth() +
                                   style()->pixelMetric(QStyle::PM_ScrollBarExtent) + edges);
  path_->setText(Q(model.path));
  // Refilling the combo moved its current line, so the one for the present path is selected again.
  SelectRecentLine();
}

void CFileSelectorDlg::OnRecentSelected(int index) {
  const std::string line = recent_->itemText(index).toStdString();
  // With Ctrl held the chosen line is removed from the recent folders instead of opened; the shown
  // folder stays.
  if (IsCtrlDown()) {
    model.RemoveRecent(line, env_.store);
    FillRecentCombo();
    return;
  }
  // A folder that no longer exists can't be opened, and the combo returns to the line of the
  // current path.
  if (line.empty() || !QFileInfo(Q(line)).isDir()) {
    SelectRecentLine();
    return;
  }
  ShowFolder(line);
  path_->setText(Q(line));
  tree_->setFocus();
}

void CFileSelectorDlg::OnListClick() {
  const std::vector<std::string> selected = SelectedPaths();
  // A Ctrl click may have deselected the last file; the fields then keep their text.
  if (selected.empty()) return;
  SetPath(selected.front());
}

std::vector<std::string> CFileSelectorDlg::SelectedPaths() const {
  QModelIndexList rows = list_->selectionModel()->selectedRows(0);
  // The selection model gives the rows in no promised order. Sorted, row 7 chosen before row 2
  // still comes after it, and front() is the topmost file.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<std::string> out;
  for (const QModelIndex& i : rows) out.push_back(files_->filePath(listed_->mapToSource(i)).toStdString());
  return out;
}

// Gives the files in the order shown, after filter and sorting, as far as they have been loaded.
std::vector<std::string> CFileSelectorDlg::ListedPaths() const {
  std::vector<std::string> out;
  const QModelIndex root = list_->rootIndex();
  for (int r = 0; r < listed_->rowCount(root); ++r)
    out.push_back(files_->filePath(listed_->mapToSource(listed_->index(r, 0, root))).toStdString());
  return out;
}

void CFileSelectorDlg::OnOK() {
  // Enter in the path field triggers the default button without moving the focus, so this tells
  // the model that the path was being typed.
  const bool focusInPath = focusWidget() == path_;
  const CFileSelectorModel::Ok r = model.OnOK(path_->text().toStdString(), name_->text().toStdString(), focusInPath,
                                              SelectedPaths(), env_.prompter, env_.store);
  if (r == CFileSelectorModel::Ok::Accept) {
    accept();
    return;
  }
  // The input led to a folder: the dialog stays open and shows it. The combo is refilled from the
  // model as well.
  if (r == CFileSelectorModel::Ok::Navigate) {
    ShowFolder(model.path);
    FillRecentCombo();
    return;
  }
  // Neither accepted nor a folder: the fields are set back to what the model now holds.
  RefreshFields();
}

void CFileSelectorDlg::OnFullScreen() {
  FullScreenEnv screenEnv;
  screenEnv.settings = env_.fullScreen;
  CFullScreenView view(this, screenEnv);
  view.m_Files = ListedPaths();
  // Leaves before the shared settings are touched.
  if (view.m_Files.empty()) return;
  const std::vector<std::string> selected = SelectedPaths();
  if (!selected.empty()) {
    const auto it = std::find(view.m_Files.begin(), view.m_Files.end(), selected.front());
    // The view starts at the first selected file, or at its own default if nothing is selected.
    if (it != view.m_Files.end()) view.m_Current = int(it - view.m_Files.begin());
  }
  CProgramSettings* s = env_.fullScreen;
  const int text = s ? s->FullScreenText : 0, zoom = s ? s->ZoomFullScreen : 0;
  // These are the program's own settings, not a copy: text is switched on and zoom off for this
  // view only, and both old values are put back right after DoModal, before any return.
  if (s) {
    s->FullScreenText = 1;
    s->ZoomFullScreen = 0;
  }
  const int rc = view.DoModal();
  if (s) {
    s->FullScreenText = text;
    s->ZoomFullScreen = zoom;
  }
  if (rc != plat::IDOK || view.m_Current < 0 || size_t(view.m_Current) >= view.m_Files.size()) return;
  SetPath(view.m_Files[size_t(view.m_Current)]);
  // Takes the focus out of the path field, because OnOK tells the model whether it is there.
  ok_->setFocus();
  OnOK();
}
