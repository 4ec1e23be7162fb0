/*
 * Shows a folder tree with a box of recent folders above it and keeps one current folder,
 * history_.current, in step between tree, box and file list. A choice in the tree or the box sets
 * that folder and asks the list to display it; the list's onFolderShown callback then refills the
 * box and stores the state. Changes made by code go through SelectPath, which moves the tree with
 * selecting_ set so that the tree's own signal does not start a second round. Attach must come
 * before Start, because Start reads the stored history and passes the sort to the list.
 */
#include "editor/browse/ui/ComputerTree.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "editor/browse/ui/FileShellList.h"
#include "editor/browse/ui/FolderTreeModel.h"
#include "editor/browse/ui/FolderTreeView.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/Services.h"
#include "editor/browse/ui/GetPath.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {

constexpr int kIdsComputer = 113;

// Refuses bad folder names while staying open.
class CNewFolderInput : public CGetTextInput {
 public:
  CNewFolderInput(std::string prompt, plat::Prompter* prompter, QWidget* parent)
      : CGetTextInput(std::move(prompt), std::string(), true, parent), prompter_(prompter) {}
  // CheckNewFolderName gives an empty string for a usable name and otherwise the reason to show.
  // Returning before the base accept() is what keeps the dialog open with the typed text.
  void accept() override {
    const std::string why = CheckNewFolderName(Edit()->text().toStdString());
    if (!why.empty()) {
      plat::MessageBox(prompter_, why, KalveroStrings().Get(kIdsComputer), plat::MB_OK);
      return;
    }
    CGetTextInput::accept();
  }

 private:
  plat::Prompter* prompter_;
};

// Ties the cursor to a scope, so every return restores it. Qt stacks override cursors, so nested
// scopes are fine as long as the calls stay paired.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// With listLater the tree stays unexpanded and unselected until the first SelectInTree. fs_ is
// taken from tree_, so tree_ has to be initialised before it.
CComputerTree::CComputerTree(QWidget* parent, bool listLater)
    : CDockPane(QStringLiteral("Computer-Path"), kId, parent),
      box_(new QComboBox),
      tree_(new CFolderTreeView),
      fs_(tree_->Folders()),
      listLater_(listLater) {
  SetHelpTopic(this, "Hauptfenster.htm", "ComputerVerzeichnis");
  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  box_->setObjectName(QString::number(IDC_RECENT));
  box_->setFont(tree_->font());
  MakePathCombo(*box_);
  tree_->setObjectName(QString::number(IDC_TREE));
  layout->addWidget(box_);
  layout->addWidget(tree_, 1);
  setWidget(body);
  setFocusProxy(tree_);

  if (!listLater_) ListFolders();
  tree_->setContextMenuPolicy(Qt::NoContextMenu);
  // Two filters are needed: key presses arrive at the view, mouse and context menu events at its
  // viewport.
  tree_->installEventFilter(this);
  tree_->viewport()->installEventFilter(this);
  if (!listLater_) SelectInTree(QDir::homePath().toStdString());
  // Connected after the home folder is selected above, so that first selection does not reach
  // OnTreeCurrentChanged.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { OnTreeCurrentChanged(); });
  // activated fires on a user's choice, not on setCurrentIndex, so refilling the box cannot change
  // the folder.
  connect(box_, &QComboBox::activated, this,
          [this](int i) { OnRecentChosen(i, QGuiApplication::keyboardModifiers() & Qt::ControlModifier); });
}

CComputerTree::~CComputerTree() { SaveState(); }

// The settings and favorites are kept as pointers, not copied. The settings must outlive this
// pane, since the destructor still saves through them.
void CComputerTree::Attach(const CServices* services, const std::vector<std::string>* favorites,
                           CFileShellList* list) {
  store_ = services ? services->settings : nullptr;
  prompter_ = services ? services->prompter : nullptr;
  tree_->SetClock(services ? services->clock : nullptr);
  favorites_ = favorites;
  if (list_) {
    // The old list's callback captures this pane; it is cleared so that a replaced list no longer
    // changes the box or the stored state.
    list_->onFolderShown = nullptr;
    disconnect(list_, nullptr, this, nullptr);
  }
  list_ = list;
  if (!list_) return;
  // The folder and the sort are stored as they change, so a program that
  // is killed starts again where it was.
  list_->onFolderShown = [this](const std::string&) {
    FillRecentCombo();
    SaveState();
  };
  connect(list_, &CFileShellList::SortChanged, this, [this](int mode, bool presort) {
    history_.sort = mode;
    history_.presort = presort ? 1 : 0;
    SaveState();
  });
}

void CComputerTree::Start() {
  if (store_) history_.ReadStart(*store_);
  if (list_) list_->SetSort(history_.sort, history_.presort != 0);
  // The zero timer lets ShowStartFolder run once the event loop is reached, and Qt drops it if the
  // pane is destroyed first. With listLater_ nothing is scheduled here.
  if (!listLater_) QTimer::singleShot(0, this, [this] { ShowStartFolder(); });
}

void CComputerTree::ListFolders() {
  if (listed_) return;
  listed_ = true;
  tree_->expand(fs_->index(0, 0));
}

// The list is hidden while it is filled and scrolled to the top. If the stored folder is gone, the
// tree's current item becomes the current folder, with home selected first when the tree was never
// listed.
void CComputerTree::ShowStartFolder() {
  if (list_) list_->hide();
  if (IsFolder(history_.current)) {
    SelectInTree(history_.current);
  } else {
    if (!listed_) SelectInTree(QDir::homePath().toStdString());
    history_.current = fs_->FilePath(tree_->currentIndex());
  }
  ShowInList(history_.current);
  if (list_) {
    list_->scrollToTop();
    list_->show();
  }
  FillRecentCombo();
}

void CComputerTree::SaveState() {
  if (store_) history_.WriteEnd(*store_, history_.current);
}

void CComputerTree::SelectInTree(const std::string& folder) {
  ListFolders();
  const QModelIndex index = fs_->IndexOf(folder);
  if (!index.isValid()) return;
  // setCurrentIndex emits currentChanged at once; the flag makes OnTreeCurrentChanged return,
  // leaving history and list to the caller.
  selecting_ = true;
  tree_->setCurrentIndex(index);
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) tree_->expand(up);
  tree_->scrollTo(index);
  selecting_ = false;
}

void CComputerTree::ShowInList(const std::string& folder) {
  if (list_) {
    list_->DisplayFolder(folder.c_str());
  } else {
    // Without a list there is no onFolderShown callback, so the box is filled directly.
    FillRecentCombo();
  }
}

void CComputerTree::OnTreeCurrentChanged() {
  if (selecting_) return;
  const std::string path = fs_->FilePath(tree_->currentIndex());
  if (path.empty() || path == history_.current) return;
  history_.current = path;
  ShowInList(path);
}

void CComputerTree::SelectPath(const char* folder) {
  WaitCursor wait;
  // "/a/b/" is the folder "/a/b", as the tree and the list name it.
  std::string path = folder ? folder : "";
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Set before the tree and list are updated, because the list's callback refills the box and
  // saves from this value.
  history_.current = path;
  SelectInTree(history_.current);
  ShowInList(history_.current);
}

void CComputerTree::FillRecentCombo() {
  if (!store_) return;
  static const std::vector<std::string> none;
  int selected = -1;
  // RefillChoices also sets selected, the row to show; -1 leaves the box without a selection.
  const std::vector<std::string> entries = history_.RefillChoices(*store_, favorites_ ? *favorites_ : none, selected);
  // The same entries (a folder shown again): the box stays as it is.
  if (entries == boxEntries_ && selected == box_->currentIndex() && box_->count() == int(entries.size())) return;
  boxEntries_ = entries;
  box_->blockSignals(true);
  box_->clear();
  const QFontMetrics metrics(box_->font());
  int widest = 0;
  for (const std::string& e : entries) {
    const QString text = QString::fromStdString(e);
    box_->addItem(text);
    widest = std::max(widest, metrics.horizontalAdvance(text));
  }
  const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box_);
  const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box_);
  // Widens the popup beyond the box so long paths are not cut off: a widest text of 300, a scroll
  // bar of 16 and a frame of 1 give 300 + 16 + 2 = 318 pixels.
  box_->view()->setMinimumWidth(widest + scroll + 2 * edge);
  box_->setCurrentIndex(selected);
  box_->blockSignals(false);
}

void CComputerTree::OnRecentChosen(int index, bool ctrl) {
  if (index < 0 || index >= box_->count()) return;
  // A copy of the text, since both branches below can refill the box and drop its items.
  const std::string entry = box_->itemText(index).toStdString();
  if (ctrl) {
    if (store_ && history_.RemoveRecent(*store_, entry)) FillRecentCombo();
    return;
  }
  if (!IsFolder(entry)) return;
  SelectPath(entry.c_str());
  tree_->setFocus();
}

// The point is in viewport coordinates. On false, folder is left untouched.
bool CComputerTree::FolderAt(const QPoint& point, std::string& folder) const {
  const QModelIndex index = tree_->indexAt(point);
  if (!index.isValid()) return false;
  const std::string path = fs_->FilePath(index);
  if (!IsFolder(path)) return false;
  folder = path;
  return true;
}

void CComputerTree::NewFolder() {
  // Copied because the modal dialog runs an event loop in which the current folder could change.
  const std::string folder = history_.current;
  if (!IsFolder(folder)) return;
  CNewFolderInput input(KalveroStrings().Get(IDS_NEW_DIRECTORY_IN) + " " + folder,
                        prompter_, this);
  if (input.exec() != QDialog::Accepted) return;
  std::string made;
  if (!MakeNewFolder(folder, input.text, made)) return;
  // The parent is read again first, so that SelectPath can find the new folder in the tree.
  tree_->Refresh(fs_->IndexOf(folder));
  SelectPath(made.c_str());
}

void CComputerTree::DeleteFolder() {
  std::string parent;
  if (!RemoveEmptyFolder(history_.current, parent)) return;
  // The selection moves to the parent before the refresh, so the row that disappears is not the
  // current one.
  SelectPath(parent.c_str());
  tree_->Refresh(fs_->IndexOf(parent));
}

void CComputerTree::ChooseFolder() {
  if (!store_) return;
  CGetPath chooser(this, *store_, favorites_ ? *favorites_ : std::vector<std::string>());
  chooser.title = KalveroStrings().Get(kIdsComputer);
  chooser.path = history_.current;
  if (chooser.exec() == QDialog::Accepted && !chooser.path.empty()) SelectPath(chooser.path.c_str());
}

bool CComputerTree::eventFilter(QObject* watched, QEvent* e) {
  if (watched == tree_ && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    DeleteFolder();
    return true;
  }
  // A click on the folder already shown lists it again.
  if (watched == tree_->viewport() && e->type() == QEvent::MouseButtonPress) {
    const auto* m = static_cast<QMouseEvent*>(e);
    const QModelIndex at = tree_->indexAt(m->position().toPoint());
    // The filter runs before the tree handles the press, so currentIndex is still the old item.
    // With /a shown, a press on /b compares /b with /a and gives false; a press on /a gives true.
    reclick_ = m->button() == Qt::LeftButton && at.isValid() && at == tree_->currentIndex() &&
               fs_->FilePath(at) == history_.current;
  }
  if (watched == tree_->viewport() && e->type() == QEvent::MouseButtonRelease && reclick_) {
    reclick_ = false;
    const auto* m = static_cast<QMouseEvent*>(e);
    // The release must be over the same item, so dragging off it cancels the refresh. The event is
    // not consumed and the tree still handles it.
    if (list_ && tree_->indexAt(m->position().toPoint()) == tree_->currentIndex()) list_->RequestRefresh();
  }
  if (watched == tree_->viewport() && e->type() == QEvent::ContextMenu) {
    ChooseFolder();
    return true;
  }
  return CDockPane::eventFilter(watched, e);
}
