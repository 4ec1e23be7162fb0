/*
 * Shows the services and formats of a CProviderEditModel as a two-level tree beside a form for one
 * format, and turns user actions into calls on that model. The tree is a mere view: an edit
 * changes the model, notes in rememberService_ and rememberFormat_ what to select next, and has
 * FillTree build the rows anew. Rows stand in the model's order, so row indexes serve as model
 * indexes. While filling_ is set, the tree's signals are ignored, since the rebuild itself raises
 * them. The model's Commit runs in accept alone.
 */
#include "editor/print/ui/ProviderEdit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>

#include "editor/shell/TextIO.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {

constexpr const char* kOptions = "Options";
constexpr const char* kProviderKey = "Provider";

// Formats move inside their service by drag and drop; the dialog does the move.
class CProviderTree : public QTreeWidget {
 public:
  // Labels open on the platform's edit key only, so a click or double click just selects or
  // expands.
  explicit CProviderTree(CProviderEdit& dlg) : QTreeWidget(&dlg), dlg_(dlg) {
    setDragDropMode(QAbstractItemView::InternalMove);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
  }
  // A label editor is open (it lives in the viewport).
  bool Editing() const {
    // The flag covers editors opened through edit(). Otherwise a focused widget that lies inside
    // the tree, but is neither the tree nor its viewport, counts as a label editor.
    if (editing_) return true;
    const QWidget* w = QApplication::focusWidget();
    return w && w != this && w != viewport() && isAncestorOf(w);
  }

 protected:
  // The view's own editItem comes through here too, so the editor that OnButton opens on a new
  // service is also noted.
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    const bool started = QTreeWidget::edit(index, trigger, event);
    if (started) editing_ = true;
    return started;
  }
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    // Cleared before the base call: with a hint such as EditNextItem the base opens the next
    // editor at once, and clearing the flag afterwards would lose that one.
    editing_ = false;
    QTreeWidget::closeEditor(editor, hint);
  }
  void startDrag(Qt::DropActions actions) override {
    // SelectedFormat is -1 for a service row, so services cannot be dragged.
    if (dlg_.SelectedFormat() >= 0) QTreeWidget::startDrag(actions);
  }
  void dropEvent(QDropEvent* e) override {
    // With the result set to Ignore, the view does not take the drag for a finished move and
    // remove the source row itself; the rows come anew from the model.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    QTreeWidgetItem* at = itemAt(e->position().toPoint());
    // A drop on the third format of a service gives 2; a drop on a service row or on empty space
    // gives -1, the end.
    const int before = at && at->parent() ? at->parent()->indexOfChild(at) : -1;
    dlg_.MoveSelectedFormat(before);
  }

 private:
  CProviderEdit& dlg_;
  bool editing_ = false;
};

}  // namespace

CProviderEdit::CProviderEdit(const CServices& services, const CAppFolders& folders, CProgramSettings* program,
                             QWidget* parent)
    : QDialog(parent), services_(services), program_(program) {
  SetHelpTopic(this, "Umformen.htm", "Belichterformate");
  setWindowTitle(QStringLiteral("Printservice"));
  // The running program's value goes before the stored one, because the store may lag behind it;
  // with neither, the first index, 0, is taken.
  const int current = program_                ? program_->Provider
                      : services_.settings ? services_.settings->GetInt(kOptions, kProviderKey, 0)
                                           : 0;
  model_ = std::make_unique<CProviderEditModel>(folders.KalveroIni(), folders.DataFolder(), current);
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  tree_ = new CProviderTree(*this);
  tree_->setObjectName(QString::number(IDC_TREE));
  tree_->setHeaderHidden(true);
  left->addWidget(tree_, 1);
  // Each button carries its id as object name. Button() finds it by that name, and UpdateButtons
  // uses the result unchecked, so an id used there must have been created here.
  auto button = [this](int id, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::number(id));
    connect(b, &QPushButton::clicked, this, [this, id] { OnButton(id); });
    return b;
  };
  auto* serviceRow = new QHBoxLayout;
  serviceRow->addWidget(button(IDC_SELECT, "Select service"));
  serviceRow->addWidget(button(IDC_NEW_SERVICE, "New service"));
  serviceRow->addWidget(button(IDC_DELETE_SERVICE, "Delete service"));
  left->addLayout(serviceRow);
  top->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  auto* form = new QFormLayout;
  auto field = [this](int id) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::number(id));
    // textChanged also fires for setText, so the buttons follow when OnSelection fills the form,
    // not only when the user types.
    connect(e, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    return e;
  };
  name_ = field(IDC_NAME);
  dpi_ = field(IDC_DPI);
  width_ = field(IDC_WIDTH);
  height_ = field(IDC_HEIGHT);
  form->addRow(QStringLiteral("Format-name"), name_);
  form->addRow(QStringLiteral("DPI"), dpi_);
  form->addRow(QStringLiteral("Width"), width_);
  form->addRow(QStringLiteral("Height"), height_);
  cm_ = new QRadioButton(QStringLiteral("cm"), this);
  cm_->setObjectName(QString::number(IDC_CM));
  inch_ = new QRadioButton(QStringLiteral("inch"), this);
  inch_->setObjectName(QString::number(IDC_INCH));
  // Radio buttons with the same parent exclude each other, so checking one is enough to clear the
  // other, here and in OnSelection.
  cm_->setChecked(true);
  auto* units = new QHBoxLayout;
  units->addWidget(cm_);
  units->addWidget(inch_);
  form->addRow(units);
  right->addLayout(form);
  right->addWidget(button(IDC_NEW_FORMAT, "New format"));
  right->addWidget(button(IDC_CHANGE_FORMAT, "Change format"));
  right->addWidget(button(IDC_DELETE_FORMAT, "Delete format"));
  right->addWidget(button(IDC_IMPORT, "Import service from file"));
  QPushButton* link = button(IDC_LINK, "Digital Print Service-data online");
  link->setFlat(true);
  link->setCursor(Qt::PointingHandCursor);
  link->setToolTip(QString::fromLatin1(kLink));
  right->addWidget(link);
  right->addStretch(1);
  auto* okRow = new QHBoxLayout;
  const OkCancel oc = AddOkCancelButtons(*this, *okRow);
  DecorateButton(*oc.ok, 186);
  DecorateButton(*oc.cancel, 188);
  right->addLayout(okRow);
  top->addLayout(right);

  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!filling_) OnSelection();
  });
  // itemChanged reports changed icons and flags as well as text; without the guard FillTree's own
  // setup of a row would arrive as a rename.
  connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
    if (!filling_) OnRenamed(item);
  });
  // Comes after all fields and buttons exist, since it ends in OnSelection and UpdateButtons,
  // which use them.
  FillTree();
  UpdateButtons();
}

CProviderEdit::~CProviderEdit() = default;

QPushButton* CProviderEdit::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }
QLineEdit* CProviderEdit::Field(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

// A selected format counts for the service above it, so a format index of 0 or more always comes
// with a valid service index.
int CProviderEdit::SelectedService() const {
  const QList<QTreeWidgetItem*> sel = tree_->selectedItems();
  if (sel.isEmpty()) return -1;
  QTreeWidgetItem* i = sel.front();
  return tree_->indexOfTopLevelItem(i->parent() ? i->parent() : i);
}

int CProviderEdit::SelectedFormat() const {
  const QList<QTreeWidgetItem*> sel = tree_->selectedItems();
  if (sel.isEmpty() || !sel.front()->parent()) return -1;
  return sel.front()->parent()->indexOfChild(sel.front());
}

// Rebuilds all rows from the model and selects by remembered name, because indexes and item
// pointers do not outlive an edit. Among equal names the first one wins.
void CProviderEdit::FillTree() {
  filling_ = true;
  tree_->setUpdatesEnabled(false);
  tree_->clear();
  QStyle* st = style();
  const QIcon service = st->standardIcon(QStyle::SP_DirIcon), current = st->standardIcon(QStyle::SP_DialogApplyButton),
              format = st->standardIcon(QStyle::SP_FileIcon);
  QTreeWidgetItem* selService = nullptr;
  QTreeWidgetItem* selFormat = nullptr;
  const std::vector<CProviderEditModel::Service> all = model_->Services();
  for (size_t i = 0; i < all.size(); ++i) {
    auto* root = new QTreeWidgetItem(tree_, {QString::fromStdString(all[i].name)});
    root->setIcon(0, int(i) == model_->Current() ? current : service);
    root->setFlags(root->flags() | Qt::ItemIsEditable);
    root->setFlags(root->flags() & ~Qt::ItemIsDragEnabled);
    if (!selService && all[i].name == rememberService_) selService = root;
    for (const auto& [name, pair] : all[i].formats) {
      auto* child = new QTreeWidgetItem(root, {QString::fromStdString(name)});
      child->setIcon(0, format);
      child->setFlags(child->flags() | Qt::ItemIsEditable);
      // Formats are compared only under the service already chosen, so a format of the same name
      // in another service is not picked. An empty remembered name leaves the service row
      // selected.
      if (root == selService && !selFormat && name == rememberFormat_ && !rememberFormat_.empty()) selFormat = child;
    }
  }
  tree_->setUpdatesEnabled(true);
  if (QTreeWidgetItem* sel = selFormat ? selFormat : selService) {
    if (selFormat) selService->setExpanded(true);
    // The current item is set besides the selection: the edit key and the New service button open
    // the label of the current item.
    tree_->setCurrentItem(sel);
    sel->setSelected(true);
    tree_->scrollToItem(sel);
  }
  // The signals of the rebuild were ignored, so the form is brought up to date by one direct call,
  // after the flag is down.
  filling_ = false;
  OnSelection();
}

CProviderEditModel::Format CProviderEdit::Form() const {
  CProviderEditModel::Format f;
  f.name = name_->text().toStdString();
  f.dpi = textio::TextToInt(dpi_->text().toUtf8().constData());
  f.width = textio::TextToDouble(width_->text().toUtf8().constData());
  f.height = textio::TextToDouble(height_->text().toUtf8().constData());
  // The unit is 1 for inch and 0 for cm, the same coding OnSelection reads back.
  f.unit = inch_->isChecked() ? 1 : 0;
  return f;
}

// New format needs a service and a usable form, Change format a selected format and a usable form.
// Buttons not named here stay enabled.
void CProviderEdit::UpdateButtons() {
  const bool p = SelectedService() >= 0, f = SelectedFormat() >= 0;
  const bool v = CProviderEditModel::FormUsable(Form());
  Button(IDC_DELETE_SERVICE)->setEnabled(p);
  Button(IDC_SELECT)->setEnabled(p);
  Button(IDC_DELETE_FORMAT)->setEnabled(f);
  Button(IDC_NEW_FORMAT)->setEnabled(p && v);
  Button(IDC_CHANGE_FORMAT)->setEnabled(f && v);
}

void CProviderEdit::OnSelection() {
  // For a service or an empty selection only the name is emptied; resolution, size and unit stay
  // as a start for the next format.
  name_->clear();
  CProviderEditModel::Format f;
  if (SelectedFormat() >= 0 && model_->GetFormat(SelectedService(), SelectedFormat(), &f)) {
    name_->setText(QString::fromStdString(f.name));
    dpi_->setText(QString::number(f.dpi));
    // The form holds two decimals: a width of 10.127 shows as 10.13, and Change format then passes
    // on 10.13, as Form reads the text.
    width_->setText(QString::fromStdString(textio::FormatC("%.2f", f.width)));
    height_->setText(QString::fromStdString(textio::FormatC("%.2f", f.height)));
    (f.unit ? inch_ : cm_)->setChecked(true);
  }
  // Needed even after the setText calls: a field given the text it already has sends no signal,
  // yet the selection may have changed.
  UpdateButtons();
}

// Runs after the label has changed but before the model has, so the model still knows the old
// name. The rebuild is queued, not called: FillTree deletes all items, including the one whose
// change is being reported.
void CProviderEdit::OnRenamed(QTreeWidgetItem* item) {
  const std::string name = item->text(0).toStdString();
  const std::vector<CProviderEditModel::Service> all = model_->Services();
  QTreeWidgetItem* top = item->parent() ? item->parent() : item;
  const int si = tree_->indexOfTopLevelItem(top);
  if (si < 0 || size_t(si) >= all.size()) return;
  const std::string old = item->parent() ? all[size_t(si)].formats[size_t(top->indexOfChild(item))].first
                                         : all[size_t(si)].name;
  if (name == old) return;  // an edit that changed nothing
  bool ok;
  if (item->parent()) {
    const int s = tree_->indexOfTopLevelItem(item->parent()), f = item->parent()->indexOfChild(item);
    ok = model_->RenameFormat(s, f, name);
    rememberService_ = item->parent()->text(0).toStdString();
    // After a refusal the label still shows the refused text, so the name to select is read from
    // the model.
    rememberFormat_ = ok ? name : model_->Services()[size_t(s)].formats[size_t(f)].first;
  } else {
    const int s = tree_->indexOfTopLevelItem(item);
    ok = model_->RenameService(s, name);
    rememberService_ = ok ? name : model_->Services()[size_t(s)].name;
    rememberFormat_.clear();
  }
  // Refused: the old label comes back.
  QMetaObject::invokeMethod(this, [this] { FillTree(); }, Qt::QueuedConnection);
}

void CProviderEdit::MoveSelectedFormat(int before) {
  const int s = SelectedService(), f = SelectedFormat();
  if (f < 0) return;
  // Both names are taken before the move, as the indexes may mean other formats after it.
  rememberService_ = model_->Services()[size_t(s)].name;
  rememberFormat_ = model_->Services()[size_t(s)].formats[size_t(f)].first;
  model_->MoveFormat(s, f, before);
  FillTree();
}

void CProviderEdit::OnButton(int id) {
  const int s = SelectedService(), f = SelectedFormat();
  // A copy from before the edit: the names to remember are read by the indexes that were valid
  // when the button was pressed.
  const std::vector<CProviderEditModel::Service> all = model_->Services();
  switch (id) {
    case IDC_SELECT:
      model_->SelectService(s);
      break;
    case IDC_NEW_SERVICE: {
      rememberService_ = "Provider";
      rememberFormat_.clear();
      model_->NewService();
      FillTree();
      if (QTreeWidgetItem* item = tree_->currentItem()) tree_->editItem(item);
      UpdateButtons();
      // Leaves before the common FillTree below, which would clear the tree and with it the label
      // editor just opened.
      return;
    }
    case IDC_DELETE_SERVICE:
      rememberService_.clear();
      rememberFormat_.clear();
      model_->DeleteService(s);
      break;
    case IDC_NEW_FORMAT:
      // The button is disabled in this state, but OnButton is public and can be called without it.
      if (s < 0) return;
      rememberService_ = all[size_t(s)].name;
      // The form is read before the rebuild, because OnSelection then overwrites its fields.
      rememberFormat_ = Form().name;
      model_->NewFormat(s, Form());
      break;
    case IDC_CHANGE_FORMAT:
      if (f < 0) return;
      rememberService_ = all[size_t(s)].name;
      rememberFormat_ = Form().name;
      model_->ChangeFormat(s, f, Form());
      break;
    case IDC_DELETE_FORMAT:
      if (f < 0) return;
      rememberService_ = all[size_t(s)].name;
      // DeleteFormat returns the name that the rebuild looks for in the same service.
      rememberFormat_ = model_->DeleteFormat(s, f);
      break;
    case IDC_IMPORT: {
      plat::FileRequest r;
      r.title = "Import service from file";
      r.fileName = "*.ini";
      std::vector<std::string> paths;
      // Without a file service, or when the choice is cancelled, model and selection stay as they
      // are. Of several chosen files the first is used.
      if (!services_.files || !services_.files->ChooseFiles(r, &paths) || paths.empty()) return;
      rememberService_ = "Provider";
      rememberFormat_.clear();
      model_->Import(paths.front());
      break;
    }
    case IDC_LINK:
      QDesktopServices::openUrl(QUrl(QString::fromLatin1(kLink)));
      return;
    default:
      return;
  }
  FillTree();
  UpdateButtons();
}

// The cast holds because the constructor puts a CProviderTree into tree_. Without an open label
// Enter goes on to QDialog, which presses the default button.
void CProviderEdit::keyPressEvent(QKeyEvent* e) {
  // Enter ends a label edit; it does not reach the OK button.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && static_cast<CProviderTree*>(tree_)->Editing()) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

// With a label still open, OK only takes the focus away, which ends the edit and sends the new
// name through OnRenamed. The dialog stays open for another OK; committing at once would miss that
// name.
void CProviderEdit::accept() {
  if (static_cast<CProviderTree*>(tree_)->Editing()) {
    setFocus();
    return;
  }
  model_->Commit();
  // The program keeps its own value and writes it back at its end.
  if (program_) program_->Provider = model_->Current();
  if (services_.settings) services_.settings->WriteInt(kOptions, kProviderKey, model_->Current());
  QDialog::accept();
}
