/*
 * Lists the command table's entries with their shortcuts, filtered by main menu. The constructor
 * collects the menus from the first part of each command path, then Fill rebuilds the rows
 * whenever the category changes. The dialog only reads the table, which it holds by reference and
 * which must therefore outlive it.
 */
#include "editor/shell/ui/KeyboardMapDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editor/shell/CommandTable.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"

namespace {

enum : int { kCaption = 66900, kCategoryLabel = 66903, kAllCommands = 66904, kCommandColumn = 66905,
             kKeysColumn = 66906, kClose = 66907 };

QString Text(int id) { return QString::fromStdString(ToolbarText(id)); }

// "File/Open" gives "File"; a path without a slash is returned whole, as find then yields npos.
std::string MenuOf(const CommandInfo& info) { return info.path.substr(0, info.path.find('/')); }

}  // namespace

CKeyboardMapDlg::CKeyboardMapDlg(const CCommandTable& table, IHelp* help, QWidget* parent)
    : QDialog(parent), table_(table), help_(help), category_(new QComboBox(this)), commands_(new QTableWidget(this)) {
  setWindowTitle(Text(kCaption));
  SetControlId(category_, IDC_CATEGORY);
  SetControlId(commands_, IDC_COMMANDS);
  auto* column = new QVBoxLayout(this);
  auto* label = new QLabel(Text(kCategoryLabel), this);
  label->setBuddy(category_);
  auto* top = new QHBoxLayout;
  top->addWidget(label);
  top->addWidget(category_, 1);
  column->addLayout(top);
  column->addWidget(commands_, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(Text(kClose), QDialogButtonBox::RejectRole);
  SetControlId(close, 2);
  column->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Added without item data: Fill reads that as an empty menu name and applies no filter.
  category_->addItem(Text(kAllCommands));
  std::vector<std::string> menus;
  for (const CommandInfo& info : table_.All()) {
    const std::string menu = MenuOf(info);
    // Skips menus already listed, so the categories keep the order in which the table first names
    // them.
    if (std::find(menus.begin(), menus.end(), menu) != menus.end()) continue;
    menus.push_back(menu);
    category_->addItem(QString::fromStdString(menu), QString::fromStdString(menu));
  }
  commands_->setColumnCount(2);
  commands_->setHorizontalHeaderLabels({Text(kCommandColumn), Text(kKeysColumn)});
  commands_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  commands_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  commands_->verticalHeader()->hide();
  commands_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  commands_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Connected only now because adding the first item already changes the current index, which
  // would run Fill before the table has its columns. The first fill is therefore called directly.
  connect(category_, &QComboBox::currentIndexChanged, this, &CKeyboardMapDlg::Fill);
  Fill();
  resize(520, 560);
  KeepPlaceForTheRun(this, "KeyboardMap");
}

void CKeyboardMapDlg::Fill() {
  const QString menu = category_->currentData().toString();
  // Holds pointers into the table's entries, collected first so that the row count is known before
  // any cell is set.
  std::vector<const CommandInfo*> rows;
  for (const CommandInfo& info : table_.All())
    if (menu.isEmpty() || QString::fromStdString(MenuOf(info)) == menu) rows.push_back(&info);
  commands_->setRowCount(int(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    QString path = QString::fromStdString(rows[i]->path);
    // The order matters: separators are replaced before 0x1f becomes a slash, or an item's own
    // slash would turn into " > " too. "Edit/Cut", 0x1f, "Paste" is shown as "Edit > Cut/Paste".
    path.replace(u'/', QStringLiteral(" > ")).replace(QChar(0x1f), u'/');  // a slash of the item's own text
    auto* command = new QTableWidgetItem(path);
    // Keeps the command's id with the row, since the shown path is altered text.
    command->setData(Qt::UserRole, rows[i]->id);
    const QKeySequence keys(QString::fromStdString(rows[i]->shortcut));
    commands_->setItem(int(i), 0, command);
    // The table owns its items and deletes the old one when a cell is set again, so refilling
    // needs no clearing. A command without a shortcut gets an empty cell.
    commands_->setItem(int(i), 1, new QTableWidgetItem(keys.toString(QKeySequence::NativeText)));
  }
}

void CKeyboardMapDlg::keyPressEvent(QKeyEvent* e) {
  // Handled before the base class and not passed on; other keys keep their usual dialog behaviour,
  // such as Escape closing it.
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(help_, "Tastatur.htm", "");
    return;
  }
  QDialog::keyPressEvent(e);
}
