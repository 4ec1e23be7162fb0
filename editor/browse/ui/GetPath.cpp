#include "editor/browse/ui/GetPath.h"

#include <QComboBox>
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

// A folder name the user typed: one path component.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}
}  // namespace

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
  SetControlId(tree_, IDC_TREE);
  SetControlId(newFolder_, IDC_NEW_FOLDER);
  SetControlId(ok_, 1);
  SetControlId(cancel_, 2);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setRootPath(QStringLiteral("/"));
  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  tree_->setUniformRowHeights(true);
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
  // A folder may also be typed (or pasted) as a full path.
  combo_->setEditable(true);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  connect(combo_->lineEdit(), &QLineEdit::textEdited, this, [this] { typed_ = true; });
  connect(combo_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    if (typed_) OnOK();
  });
  connect(newFolder_, &QPushButton::clicked, this, &CGetPath::OnNewFolder);
  // Folders load in the background: the folder selected at the start stays
  // in view as they come, until the user works in the tree.
  connect(tree_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
    // After the view has finished its own geometry update.
    QTimer::singleShot(0, tree_, [this] {
      if (keepInView_ && tree_->currentIndex().isValid())
        tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
  });
  const auto userWorks = [this] { keepInView_ = false; };
  connect(tree_, &QTreeView::pressed, this, userWorks);
  connect(tree_, &QTreeView::expanded, this, userWorks);
  connect(tree_, &QTreeView::collapsed, this, userWorks);
}

bool CGetPath::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  CreateRoot(LAYOUT_VERTICAL, 5, 0) << Item(IDC_FOLDERS, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                                    << Item(IDC_TREE, 0, 0, 0, -1, -1)
                                    << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
                                        << Item(IDC_NEW_FOLDER, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1))
                                    << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
                                        << Item(1, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                                        << Item(2, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1));
  UpdateLayout();
  FillFolders();
  CenterWindowAtCursor(this);
  RestoreDlgPlacement(this, kPlacementKey, store_);
  SelectInTree(path);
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
  combo_->setCurrentIndex(FindFolderChoice(entries, path));
}

std::string CGetPath::SelectedPath() const {
  const QModelIndex current = tree_->currentIndex();
  return current.isValid() ? model_->filePath(current).toStdString() : std::string();
}

void CGetPath::SelectInTree(const std::string& folder) {
  const QModelIndex index = folder.empty() ? QModelIndex() : model_->index(QString::fromStdString(folder));
  if (!index.isValid()) return;
  tree_->setCurrentIndex(index);
  tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
  keepInView_ = true;
}

void CGetPath::OnChooseFolder(int index) {
  const std::string chosen = combo_->itemText(index).toStdString();
  if (IsCtrlDown()) {
    const int recent = recent_.Find(chosen);
    if (recent >= 0) {
      combo_->removeItem(index);
      recent_.Remove(recent);
    }
    recent_.Write(store_);
    return;
  }
  if (chosen.empty() || !QFileInfo::exists(QString::fromStdString(chosen))) return;
  SelectInTree(chosen);
  OnOK();
}

void CGetPath::OnOK() {
  const QString typed = combo_->currentText().trimmed();
  if (typed_ && QFileInfo(typed).isDir()) SelectInTree(QFileInfo(typed).absoluteFilePath().toStdString());
  typed_ = false;
  path = SelectedPath();
  if (!path.empty() && QFileInfo::exists(QString::fromStdString(path))) {
    recent_.Add(path);
    recent_.Write(store_);
  }
  accept();
}

void CGetPath::OnNewFolder() {
  CGetTextInput ask(KalveroStrings().Get(IDS_NEW_DIRECTORY_IN) + " " + path, "", false, this);
  if (ask.exec() != QDialog::Accepted || !IsPlainName(ask.text)) return;
  const std::string parent = SelectedPath();
  if (parent.empty() || !QDir(QString::fromStdString(parent)).mkdir(QString::fromStdString(ask.text))) return;
  const std::string created = parent == "/" ? "/" + ask.text : parent + "/" + ask.text;
  SelectInTree(created);
  path = created;
  if (CComputerTree* folders = GetComputerTree()) folders->SelectPath(GetCurrentFolder());
}
