/*
 * Keeps the texts in the list widget itself, with no second copy: SetItems, the new button and
 * browse all append through AddItem, and Items reads the rows back. The buttons act on the current
 * row, so AddItem and Move both make the row they touched current.
 */
#include "editor/shell/ui/EditList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

CEditList::CEditList(const QString& caption, QWidget* parent) : QWidget(parent), list_(new QListWidget) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(caption), 1);
  // Texts and icons follow the order of the Button enum, which also indexes buttons_; a change to
  // one needs the others changed too.
  const char* texts[] = {"New", "Delete", "Up", "Down", "..."};
  const QStyle::StandardPixmap icons[] = {QStyle::SP_FileDialogNewFolder, QStyle::SP_TrashIcon,
                                          QStyle::SP_ArrowUp, QStyle::SP_ArrowDown, QStyle::SP_DirOpenIcon};
  for (int i = 0; i < 5; ++i) {
    buttons_[i] = new QToolButton;
    buttons_[i]->setToolTip(texts[i]);
    buttons_[i]->setIcon(style()->standardIcon(icons[i]));
    top->addWidget(buttons_[i]);
  }
  v->addLayout(top);
  v->addWidget(list_, 1);
  connect(buttons_[kNew], &QToolButton::clicked, this, [this]() { AddItem(QString(), true); });
  // Deleting an item also takes it out of its list, and without a current item this deletes null,
  // which does nothing.
  connect(buttons_[kDelete], &QToolButton::clicked, this, [this]() { delete list_->currentItem(); });
  connect(buttons_[kUp], &QToolButton::clicked, this, [this]() { Move(-1); });
  connect(buttons_[kDown], &QToolButton::clicked, this, [this]() { Move(1); });
  connect(buttons_[kBrowse], &QToolButton::clicked, this, [this]() {
    std::string chosen;
    if (browse && browse(&chosen) && !chosen.empty()) AddItem(QString::fromStdString(chosen), false);
  });
}

void CEditList::AddItem(const QString& text, bool edit) {
  // Constructing the item with the list as its parent already appends it.
  auto* item = new QListWidgetItem(text, list_);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  list_->setCurrentItem(item);
  if (edit) list_->editItem(item);
}

void CEditList::Move(int by) {
  const int row = list_->currentRow();
  const int to = row + by;
  if (row < 0 || to < 0 || to >= list_->count()) return;
  // The target index holds in both directions after the removal: in A B C, moving A down leaves B
  // C, and inserting at 1 gives B A C.
  QListWidgetItem* item = list_->takeItem(row);
  list_->insertItem(to, item);
  list_->setCurrentItem(item);
}

void CEditList::SetItems(const std::vector<std::string>& items) {
  list_->clear();
  for (const std::string& s : items) AddItem(QString::fromStdString(s), false);
}

std::vector<std::string> CEditList::Items() const {
  std::vector<std::string> out;
  for (int i = 0; i < list_->count(); ++i) {
    // Rows left blank, such as a new one never filled in, are dropped, and surrounding spaces are
    // cut.
    const QString t = list_->item(i)->text().trimmed();
    if (!t.isEmpty()) out.push_back(t.toStdString());
  }
  return out;
}
