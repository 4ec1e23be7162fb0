/*
 * Shows a list dialog whose caller fills `items` and `title` beforehand and reads `selected`
 * afterwards. Each show rebuilds the list from `items`, and OK and a double click both go through
 * accept(), which decides whether the dialog closes.
 */
#include "editor/shell/ui/SelectItem.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"

CSelectItem::CSelectItem(QWidget* parent) : QDialog(parent), list_(new QListWidget(this)) {
  InheritHelpTopic(this);
  setWindowTitle(QStringLiteral("Selection"));
  SetControlId(list_, IDC_LIST);
  list_->setSortingEnabled(false);
  auto* column = new QVBoxLayout(this);
  column->addWidget(list_, 1);
  auto* row = new QHBoxLayout;
  // The false leaves OK unconnected here. accept() is virtual, so a second connection to
  // QDialog::accept would run the override twice per click.
  const auto [ok, cancel] = AddOkCancelButtons(*this, *row, false);
  DecorateButton(*ok, 186);
  DecorateButton(*cancel, 188);
  column->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &CSelectItem::accept);
  connect(list_, &QListWidget::itemDoubleClicked, this, &CSelectItem::accept);
}

void CSelectItem::showEvent(QShowEvent* e) {
  if (!title.empty()) setWindowTitle(QString::fromStdString(title));
  list_->clear();
  for (const std::string& s : items) list_->addItem(QString::fromStdString(s));
  QDialog::showEvent(e);
}

void CSelectItem::accept() {
  selected = list_->currentItem() && list_->currentItem()->isSelected() ? list_->currentRow() : -1;
  if (selected >= 0) QDialog::accept();
}
