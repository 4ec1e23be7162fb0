/*
 * Builds the dialog that edits the frame's toolbars: one combo box picks the toolbar, one list
 * offers the commands and another shows that toolbar's buttons. Each edit copies the button list,
 * changes the copy, hands it back with SetButtons and then has the frame rebuild the bar, so
 * changes take effect at once and closing has nothing to confirm. The button list is then refilled
 * from the bar, which keeps its rows equal to the indexes in Buttons().
 */
#include "editor/app/ui/ToolbarCustomize.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "editor/shell/CommandTable.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/shell/ui/MainToolBar.h"

namespace {
QString Text(int id) { return QString::fromStdString(ToolbarText(id)); }

// Id 0 stands for a separator; an id missing from the command table shows as its number, so its
// row still exists and can be moved or removed.
QString ButtonText(int id) {
  if (id == 0) return Text(61011);
  const CommandInfo* info = CCommandTable::Program().Find(id);
  return info ? QString::fromStdString(info->text) : QString::number(id);
}
}  // namespace

CToolbarCustomize::CToolbarCustomize(CMainFrame* frame) : QDialog(frame), frame_(frame) {
  SetHelpTopic(this, "Hauptfenster.htm", "toolbars");
  setWindowTitle(Text(61001));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(Text(61002), this), 0, 0);
  bars_ = new QComboBox(this);
  // Added in the order of Toolbars(), because Current() uses the combo index as an index into that
  // vector.
  for (CMainToolBar* bar : frame_->Toolbars()) bars_->addItem(bar->windowTitle());
  grid->addWidget(bars_, 0, 1, 1, 2);
  grid->addWidget(new QLabel(Text(61003), this), 1, 0);
  grid->addWidget(new QLabel(Text(61004), this), 1, 2);
  commands_ = new QListWidget(this);
  commands_->addItem(Text(61011));
  commands_->item(0)->setData(Qt::UserRole, 0);
  for (const CommandInfo& info : CCommandTable::Program().All()) {
    // rfind with position 0 tests for a prefix only, so a path that contains the word further on
    // stays listed.
    if (info.path.rfind("UndoHistory", 0) == 0 || info.path.rfind("RedoHistory", 0) == 0) continue;
    auto* item = new QListWidgetItem(QString::fromStdString(info.path), commands_);
    item->setData(Qt::UserRole, info.id);
  }
  grid->addWidget(commands_, 2, 0, 6, 1);
  buttons_ = new QListWidget(this);
  grid->addWidget(buttons_, 2, 2, 6, 1);
  const int texts[] = {61005, 61006, 61007, 61008, 61009, 61010};
  QPushButton* b[6];
  for (int i = 0; i < 6; ++i) {
    b[i] = new QPushButton(Text(texts[i]), this);
    grid->addWidget(b[i], 2 + i, 1);
  }
  connect(b[0], &QPushButton::clicked, this, [this] {
    if (QListWidgetItem* item = commands_->currentItem()) AddCommand(item->data(Qt::UserRole).toInt());
  });
  connect(b[1], &QPushButton::clicked, this, &CToolbarCustomize::RemoveSelected);
  connect(b[2], &QPushButton::clicked, this, [this] { MoveSelected(-1); });
  connect(b[3], &QPushButton::clicked, this, [this] { MoveSelected(1); });
  connect(b[4], &QPushButton::clicked, this, &CToolbarCustomize::ResetToolbar);
  connect(b[5], &QPushButton::clicked, this, &QDialog::close);
  // Connected only after the combo is filled: the first addItem changes the index, and FillButtons
  // would then run before buttons_ exists.
  connect(bars_, &QComboBox::currentIndexChanged, this, &CToolbarCustomize::SelectToolbar);
  SelectToolbar(0);
}

CMainToolBar* CToolbarCustomize::Current() const {
  const int i = bars_->currentIndex();
  const auto& bars = frame_->Toolbars();
  return i >= 0 && i < int(bars.size()) ? bars[size_t(i)] : nullptr;
}

void CToolbarCustomize::SelectToolbar(int index) {
  if (bars_->currentIndex() != index) bars_->setCurrentIndex(index);
  FillButtons(0);
}

// The row is clamped to the last one: removing row 4 of 5 leaves 4 buttons and selects row 3. An
// empty bar gives -1, no selection.
void CToolbarCustomize::FillButtons(int select) {
  buttons_->clear();
  if (CMainToolBar* bar = Current())
    for (const CMainToolBar::Button& b : bar->Buttons()) buttons_->addItem(ButtonText(b.id));
  buttons_->setCurrentRow(std::min(select, buttons_->count() - 1));
}

void CToolbarCustomize::AddCommand(int id) {
  CMainToolBar* bar = Current();
  if (!bar || (id != 0 && !CCommandTable::Program().Find(id))) return;
  std::vector<CMainToolBar::Button> list = bar->Buttons();
  // Inserts after the selected row, or at the end without a selection. With row 2 selected the new
  // button becomes row 3 and is selected, so repeated adds keep their order.
  const int at = buttons_->currentRow() < 0 ? int(list.size()) : buttons_->currentRow() + 1;
  list.insert(list.begin() + at, {id, id == 0 ? CMainToolBar::Kind::Separator : CMainToolBar::Kind::Command});
  bar->SetButtons(std::move(list));
  frame_->RebuildToolbar(bar);
  FillButtons(at);
}

void CToolbarCustomize::RemoveSelected() {
  CMainToolBar* bar = Current();
  const int row = buttons_->currentRow();
  if (!bar || row < 0 || row >= int(bar->Buttons().size())) return;
  std::vector<CMainToolBar::Button> list = bar->Buttons();
  list.erase(list.begin() + row);
  bar->SetButtons(std::move(list));
  frame_->RebuildToolbar(bar);
  FillButtons(row);
}

void CToolbarCustomize::MoveSelected(int delta) {
  CMainToolBar* bar = Current();
  const int row = buttons_->currentRow();
  // Row 0 moved by -1 gives -1 and is refused, as is moving the last row down.
  const int to = row + delta;
  if (!bar || row < 0 || to < 0 || to >= int(bar->Buttons().size())) return;
  std::vector<CMainToolBar::Button> list = bar->Buttons();
  std::swap(list[size_t(row)], list[size_t(to)]);
  bar->SetButtons(std::move(list));
  frame_->RebuildToolbar(bar);
  FillButtons(to);
}

void CToolbarCustomize::ResetToolbar() {
  if (CMainToolBar* bar = Current()) frame_->ResetToolbar(bar);
  FillButtons(0);
}
