/*
 * Lets the user pick a folder from a tree, from a line to type in, or from a list of favourite and
 * recent folders. shown_ is the folder that line and tree have in common: typing moves the tree
 * through SelectInTree, a move in the tree writes the line through OnTreeCurrent, and selecting_
 * keeps the first from setting off the second. The member path is the starting folder before the
 * dialog runs and the result afterwards, which OnOK takes from the line and not from the tree.
 */
#include "editor/browse/ui/GetPath.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include "editor/browse/ui/ComputerTree.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/browse/ui/BrowseFrame.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/PointerState.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {
const char kPlacementKey[] = "Path";
constexpr int kFolderCaption = 66962;

// A folder name the user typed: one path component.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// A folder as typed, cleaned; a relative one is taken below base.
std::string FieldPathOf(const QString& text, const std::string& base) {
  const QString typed = text.trimmed();
  if (typed.isEmpty()) return {};
  const QString full = QDir::isAbsolutePath(typed) || base.empty() ? typed : QString::fromStdString(base) + "/" + typed;
  return QDir::cleanPath(full).toStdString();
}
}  // namespace

// The store is kept by reference and must outlive the dialog, which writes to it on closing; the
// favourites are the dialog's own copy.
CGetPath::CGetPath(QWidget* parent, plat::SettingsStore& store, std::vector<std::string> favorites)
    : CResizableDialog(parent, true),
      store_(store),
      favorites_(std::move(favorites)),
      combo_(new QComboBox(this)),
      model_(new QFileSystemModel(this)),
      tree_(new QTreeView(this)),
      newFolder_(new QPushButton(tr("Create new folder"), this)),
      ok_(new QPushButton(tr("OK"), this)),
      cancel_(new QPushButton(tr("Cancel"), this)) {
  InheritHelpTopic(this);
  SetControlId(combo_, IDC_FOLDERS);
  QLabel* caption = NewCaption(this, tr("Folder"), kFolderCaption);
  caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  caption->adjustSize();
  SetControlId(tree_, IDC_TREE);
  SetControlId(newFolder_, IDC_NEW_FOLDER);
  SetControlId(ok_, 1);
  SetControlId(cancel_, 2);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setRootPath(QStringLiteral("/"));
  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  tree_->setUniformRowHeights(true);
  // Column 0 is the folder's name; the model's size, type and date columns are hidden.
  for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
  ok_->setDefault(true);
  // Decorated before the layout reads their sizes.
  DecorateButton(*newFolder_, 441);
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  resize(360, 420);
  connect(ok_, &QPushButton::clicked, this, &CGetPath::OnOK);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(tree_, &QTreeView::doubleClicked, this, &CGetPath::OnOK);
  connect(combo_, &QComboBox::activated, this, &CGetPath::OnChooseFolder);
  // A folder may also be typed (or pasted); the tree follows what is typed
  // and the line follows the tree. No completion writes into the line
  // behind the user's back.
  MakeTypedCombo(*combo_);
  MakePathCombo(*combo_);
  combo_->lineEdit()->installEventFilter(this);
  // The combo box would take a listed folder matching the line when it loses
  // the focus, closing the dialog; only a choice in its list chooses.
  QObject::disconnect(combo_->lineEdit(), SIGNAL(editingFinished()), combo_, nullptr);
  connect(combo_->lineEdit(), &QLineEdit::textEdited, this, [this] {
    shown_ = FieldPath();
    // Moving the tree changes its current item; without the flag OnTreeCurrent would rewrite the
    // line under the user's typing.
    selecting_ = true;
    SelectInTree(shown_);
    selecting_ = false;
  });
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, &CGetPath::OnTreeCurrent);
  connect(newFolder_, &QPushButton::clicked, this, &CGetPath::OnNewFolder);
  // Folders load in the background: the folder selected at the start stays
  // in view as they come, until the user works in the tree.
  connect(tree_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
    // After the view has finished its own geometry update.
    QTimer::singleShot(0, tree_, [this] {
      if (keepInView_ && inView_.isValid()) tree_->scrollTo(inView_, QAbstractItemView::PositionAtCenter);
    });
  });
  // Once the user works in the tree, folders that load late must no longer pull the view back to
  // the centred one.
  const auto userWorks = [this] { keepInView_ = false; };
  connect(tree_, &QTreeView::pressed, this, userWorks);
  connect(tree_, &QTreeView::expanded, this, userWorks);
  connect(tree_, &QTreeView::collapsed, this, userWorks);
}

bool CGetPath::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  CreateRoot(LAYOUT_VERTICAL, 5, 0) << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
                                        << Item(kFolderCaption, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                                        << Item(IDC_FOLDERS, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1))
                                    << Item(IDC_TREE, 0, 0, 0, -1, -1)
                                    << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
                                        << Item(IDC_NEW_FOLDER, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1))
                                    << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
                                        << Item(1, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                                        << Item(2, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1));
  UpdateLayout();
  // Fixed before FillFolders, which looks it up among the choices; it also stays the base for
  // relative folders typed later, whatever the tree shows by then.
  start_ = FieldPathOf(QString::fromStdString(path), "");
  FillFolders();
  // Centred first, so that a saved placement can override it.
  CenterWindowAtCursor(this);
  RestoreDlgPlacement(this, kPlacementKey, store_);
  // Comes after FillFolders, whose choice of an entry also writes into the line.
  ShowFolder(start_);
  setWindowTitle(QString::fromStdString(title));
  return true;
}

void CGetPath::OnDestroy() {
  SaveDlgPlacement(this, kPlacementKey, store_);
  CResizableDialog::OnDestroy();
}

void CGetPath::FillFolders() {
  combo_->clear();
  recent_.Read(store_);
  const std::vector<std::string> entries = FolderChoices(favorites_, recent_);
  for (const std::string& e : entries) combo_->addItem(QString::fromStdString(e));
  // Setting the index from code does not emit activated, so filling the list never counts as the
  // user's choice.
  combo_->setCurrentIndex(FindFolderChoice(entries, start_));
}

std::string CGetPath::SelectedPath() const {
  const QModelIndex current = tree_->currentIndex();
  return current.isValid() ? model_->filePath(current).toStdString() : std::string();
}

// With a starting folder of "/home/x", a typed "sub/../b" gives "/home/x/b".
std::string CGetPath::FieldPath() const { return FieldPathOf(combo_->currentText(), start_); }

// Setting the line from code emits no textEdited, so the tree is moved here explicitly, with
// selecting_ set against the way back.
void CGetPath::ShowFolder(const std::string& folder) {
  shown_ = folder;
  selecting_ = true;
  combo_->setEditText(QString::fromStdString(folder));
  SelectInTree(folder);
  selecting_ = false;
}

bool CGetPath::SelectInTree(const std::string& folder) {
  const QString dir = QString::fromStdString(folder);
  QModelIndex index = folder.empty() ? QModelIndex() : model_->index(dir);
  // Only an exact match counts: for "/a/b/" the model answers "/a/b" and the item is dropped,
  // which is why folders are cleaned before they get here.
  if (index.isValid() && model_->filePath(index) != dir) index = QModelIndex();
  if (index.isValid()) {
    tree_->setCurrentIndex(index);
  } else {
    // This drops the current item as well as the selection, so SelectedPath gives "" from here on.
    tree_->selectionModel()->clear();
    // In view: the nearest folder above that the tree holds.
    for (QString up = QFileInfo(dir).path(); !folder.empty() && !index.isValid(); up = QFileInfo(up).path()) {
      // For "/a/b/c" where only "/a" exists, the walk tries "/a/b", then "/a", and stops there.
      index = model_->index(up);
      // "/" and "." are their own parents, so without this the walk could go on forever.
      if (up == "/" || up == ".") break;
    }
    if (index.isValid()) tree_->expand(index);
  }
  inView_ = index;
  if (index.isValid()) {
    tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Set last, because the expand above can emit the signal that clears it.
    keepInView_ = true;
  }
  // The nearest folder above is brought into view but never made current, so that case gives
  // false.
  return index.isValid() && tree_->currentIndex() == index;
}

void CGetPath::OnTreeCurrent() {
  // An invalid current item comes from clearing the selection; the line then keeps the folder it
  // names.
  if (selecting_ || !tree_->currentIndex().isValid()) return;
  inView_ = tree_->currentIndex();
  shown_ = SelectedPath();
  combo_->setEditText(QString::fromStdString(shown_));
}

bool CGetPath::eventFilter(QObject* watched, QEvent* e) {
  // Enter in the line is OK with what it shows (not the combo box's own
  // look-up of a matching entry).
  if (watched == combo_->lineEdit() && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The event is consumed here, so neither the combo box nor the default button handles the
      // same Enter again.
      OnOK();
      return true;
    }
  }
  return CResizableDialog::eventFilter(watched, e);
}

// A plain choice shows the folder and closes the dialog; with Ctrl held it removes the entry from
// the recent folders instead, and a favourite that is not among them stays.
void CGetPath::OnChooseFolder(int index) {
  const std::string chosen = combo_->itemText(index).toStdString();
  if (IsCtrlDown()) {
    const int recent = recent_.Find(chosen);
    if (recent >= 0) {
      combo_->removeItem(index);
      recent_.Remove(recent);
    }
    recent_.Write(store_);
    ShowFolder(shown_);  // the combo box wrote an entry into the line
    return;
  }
  // An entry without text or with a folder that is gone cannot be chosen; the line returns to the
  // folder shown before.
  if (chosen.empty() || !QFileInfo::exists(QString::fromStdString(chosen))) {
    ShowFolder(shown_);
    return;
  }
  // The line has to be set first, since OnOK reads its result from there.
  ShowFolder(FieldPathOf(QString::fromStdString(chosen), start_));
  OnOK();
}

// The dialog closes with whatever the line holds, an empty one included, so callers test path
// themselves; only an existing folder enters the recent list.
void CGetPath::OnOK() {
  path = FieldPath();
  if (!path.empty() && QFileInfo::exists(QString::fromStdString(path))) {
    recent_.Add(path);
    recent_.Write(store_);
  }
  accept();
}

void CGetPath::OnNewFolder() {
  const std::string parent = FieldPath();
  CGetTextInput ask(KalveroStrings().Get(IDS_NEW_DIRECTORY_IN) + " " + parent, "", false, this);
  if (ask.exec() != QDialog::Accepted || !IsPlainName(ask.text)) return;
  // mkdir makes a single level, so the parent must exist already; on failure the line, the tree
  // and path stay as they were.
  if (parent.empty() || !QDir(QString::fromStdString(parent)).mkdir(QString::fromStdString(ask.text))) return;
  // Below the root no second slash is added: "/" and "new" give "/new", "/a" and "new" give
  // "/a/new".
  const std::string created = parent == "/" ? "/" + ask.text : parent + "/" + ask.text;
  ShowFolder(created);
  // Set at once, so path names the new folder even if the dialog is cancelled afterwards.
  path = created;
  if (CComputerTree* folders = GetComputerTree()) folders->SelectPath(GetCurrentFolder());
}
