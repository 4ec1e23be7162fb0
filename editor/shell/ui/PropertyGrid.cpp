/*
 * Builds a tree of editor widgets over a list of properties that the caller owns. SetRows creates
 * the items, and MakeEditor gives each row a widget whose signals write edits straight back to the
 * property with the matching data number. ShowValue goes the other way, from property to widget,
 * both at creation and from Refresh. The data number ties item, editor and property together, so
 * it must be unique within the rows.
 */
#include "editor/shell/ui/PropertyGrid.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <climits>

#include "editor/shell/KalveroStrings.h"

namespace {

using Kind = CSettingsProperty::Kind;

QString Text(int id) { return QString::fromStdString(KalveroStrings().Get(id)); }

// Red sits in the lowest byte: 0x0080FF gives red 255, green 128 and blue 0. ToColorRef is the
// exact reverse and drops alpha.
QColor FromColorRef(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
int ToColorRef(const QColor& q) { return q.red() | (q.green() << 8) | (q.blue() << 16); }

void PaintSwatch(QPushButton* b, int colour) {
  QPixmap pm(24, 12);
  pm.fill(FromColorRef(colour));
  b->setIcon(QIcon(pm));
  b->setText(FromColorRef(colour).name());
}

}  // namespace

CPropertyGrid::CPropertyGrid(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(2);
  setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Property")});
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFrameShape(QFrame::StyledPanel);
}

void CPropertyGrid::SetRows(std::vector<CSettingsProperty>* rows) {
  clear();
  // Clearing the tree also disposes of the editors set on its items, so the stored pointers must
  // go too.
  editors_.clear();
  rows_ = rows;
  if (!rows_) return;
  QTreeWidgetItem* group = nullptr;
  int groupId = -1;
  for (CSettingsProperty& row : *rows_) {
    // A heading starts whenever the group number changes, so rows of one group must be adjacent:
    // groups 5, 7, 5 give three headings. Group 0 has no heading and its rows stand at the top
    // level.
    if (row.group != groupId) {
      groupId = row.group;
      group = nullptr;
      if (row.group) {
        group = new QTreeWidgetItem(this, {Text(row.group)});
        QFont f = group->font(0);
        f.setBold(true);
        group->setFont(0, f);
        group->setFirstColumnSpanned(true);
      }
    }
    auto* item = group ? new QTreeWidgetItem(group, {Text(row.name)}) : new QTreeWidgetItem(this, {Text(row.name)});
    item->setData(0, Qt::UserRole, row.data);
    QWidget* editor = MakeEditor(row);
    setItemWidget(item, 1, editor);
    editors_.push_back({row.data, editor});
  }
  expandAll();
}

QWidget* CPropertyGrid::EditorOf(int data) const {
  for (const auto& [d, w] : editors_)
    if (d == data) return w;
  return nullptr;
}

void CPropertyGrid::Refresh() {
  if (!rows_) return;
  for (const CSettingsProperty& row : *rows_)
    if (QWidget* e = EditorOf(row.data)) ShowValue(row, e);
}

QWidget* CPropertyGrid::MakeEditor(CSettingsProperty& row) {
  const int data = row.data;
  // Finds the row again at each edit instead of keeping a reference, so the vector may move its
  // elements in the meantime. When no row is found, the edit is dropped.
  auto rowOf = [this, data]() { return CSettingsProperty::Find(*rows_, data); };
  switch (row.kind) {
    case Kind::Bool: {
      auto* c = new QComboBox;
      c->addItems({Text(IDS_YES), Text(IDS_NO)});
      connect(c, &QComboBox::activated, this, [rowOf](int i) {
        // The first entry is Yes, stored as -1, and No is stored as 0; ShowValue takes any nonzero
        // value as Yes.
        if (auto* r = rowOf()) r->value = i == 0 ? -1 : 0;
      });
      ShowValue(row, c);
      return c;
    }
    case Kind::Int: {
      auto* s = new QSpinBox;
      s->setRange(INT_MIN, INT_MAX);
      s->setFrame(false);
      // As high as the yes/no rows: lower, its arrows are cut.
      s->setMinimumHeight(QComboBox().sizeHint().height());
      // Unlike activated, valueChanged also fires when code sets the value; the blocker in
      // ShowValue keeps that from writing back.
      connect(s, &QSpinBox::valueChanged, this, [rowOf](int v) {
        if (auto* r = rowOf()) r->value = v;
      });
      ShowValue(row, s);
      return s;
    }
    case Kind::Colour: {
      auto* b = new QPushButton;
      b->setToolTip(Text(IDS_MORE_COLORS));
      connect(b, &QPushButton::clicked, this, [this, b, rowOf]() {
        auto* r = rowOf();
        if (!r) return;
        const QColor c = QColorDialog::getColor(FromColorRef(r->value), this, Text(IDS_MORE_COLORS));
        // A cancelled colour dialog returns an invalid colour, which leaves the row as it was.
        if (!c.isValid()) return;
        r->value = ToColorRef(c);
        PaintSwatch(b, r->value);
      });
      ShowValue(row, b);
      return b;
    }
    case Kind::Choice: {
      auto* c = new QComboBox;
      c->setEditable(false);
      for (const std::string& o : row.options) c->addItem(QString::fromStdString(o));
      connect(c, &QComboBox::textActivated, this, [rowOf](const QString& t) {
        if (auto* r = rowOf()) r->text = t.toStdString();
      });
      ShowValue(row, c);
      return c;
    }
    case Kind::Folder:
    case Kind::Program: {
      auto* w = new QWidget;
      auto* l = new QHBoxLayout(w);
      l->setContentsMargins(0, 0, 0, 0);
      l->setSpacing(1);
      auto* e = new QLineEdit;
      e->setFrame(false);
      auto* b = new QPushButton(QStringLiteral("..."));
      b->setFixedWidth(24);
      l->addWidget(e, 1);
      l->addWidget(b);
      // Fires for the user's typing but not for setText, so the browse handler below must store
      // the chosen path itself.
      connect(e, &QLineEdit::textEdited, this, [rowOf](const QString& t) {
        if (auto* r = rowOf()) r->text = t.toStdString();
      });
      connect(b, &QPushButton::clicked, this, [this, e, rowOf]() {
        auto* r = rowOf();
        std::string chosen;
        // Without a choosePath callback, or when it reports a cancel, nothing changes.
        if (!r || !choosePath || !choosePath(*r, &chosen)) return;
        r->text = chosen;
        e->setText(QString::fromStdString(chosen));
      });
      ShowValue(row, w);
      return w;
    }
  }
  return nullptr;
}

void CPropertyGrid::ShowValue(const CSettingsProperty& row, QWidget* editor) {
  QSignalBlocker block(editor);
  switch (row.kind) {
    case Kind::Bool:
      static_cast<QComboBox*>(editor)->setCurrentIndex(row.value ? 0 : 1);
      break;
    case Kind::Int:
      static_cast<QSpinBox*>(editor)->setValue(row.value);
      break;
    case Kind::Colour:
      PaintSwatch(static_cast<QPushButton*>(editor), row.value);
      break;
    case Kind::Choice: {
      auto* c = static_cast<QComboBox*>(editor);
      // A text that is not among the options gives index -1, which leaves the box blank while the
      // row keeps its text.
      c->setCurrentIndex(c->findText(QString::fromStdString(row.text)));
      break;
    }
    case Kind::Folder:
    case Kind::Program:
      // The editor of these rows is a container holding line edit and button, so the line edit has
      // to be looked up inside it.
      if (auto* e = editor->findChild<QLineEdit*>()) {
        // The path from its start, the whole of it as the tip.
        e->setText(QString::fromStdString(row.text));
        e->setCursorPosition(0);
        e->setToolTip(e->text());
      }
      break;
  }
}

void CPropertyGrid::resizeEvent(QResizeEvent* e) {
  QTreeWidget::resizeEvent(e);
  // The column width is set only here, so a change through SetWideNames shows at the next resize.
  if (wideNames_) {
    setColumnWidth(0, viewport()->width() * 3 / 4);
    return;
  }
  int names = 0;
  for (int i = 0; i < topLevelItemCount(); ++i)
    names = std::max(names, fontMetrics().horizontalAdvance(topLevelItem(i)->text(0)) + 2 * indentation());
  // Long names get at most half the width; in a viewport 400 wide the column stops at 200, where
  // the wide setting gives 300.
  setColumnWidth(0, std::min(names, viewport()->width() / 2));
}
