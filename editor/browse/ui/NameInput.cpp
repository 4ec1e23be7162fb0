/*
 * Lets the user type a new name while seeing the names already in use. The caller sets
 * m_UsedNames, m_OldName and m_NewName before the first show, because OnInitDialog copies them
 * into the widgets just then. Clicking a listed name copies it into the edit field; accept writes
 * the field back to m_NewName, while cancelling leaves that member as it was.
 */
#include "editor/browse/ui/NameInput.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/browse/SelectionModel.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"

CNameInput::CNameInput(QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)), old_(new QLineEdit(this)), new_(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("Name input"));
  SetHelpTopic(this, "Datei.htm", "Umbenennen");
  SetControlId(list_, IDC_LIST);
  SetControlId(old_, IDC_OLD);
  SetControlId(new_, IDC_NEW);
  old_->setReadOnly(true);
  list_->setIconSize(QSize(16, 16));
  auto* column = new QVBoxLayout(this);
  column->addWidget(list_, 1);
  auto* names = new QFormLayout;
  names->addRow(QStringLiteral("Old name"), old_);
  names->addRow(QStringLiteral("New name"), new_);
  column->addLayout(names);
  auto* row = new QHBoxLayout;
  const auto [ok, cancel] = AddOkCancelButtons(*this, *row, false);
  DecorateButton(*ok, 186);
  DecorateButton(*cancel, 188);
  column->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &CNameInput::accept);
  // Only a click takes a name: the list's current row also moves when it
  // merely gets the focus, which must not overwrite the given name.
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OnListClick(list_->row(item)); });
}

void CNameInput::OnInitDialog() {
  QPalette p = list_->palette();
  // The list takes the button colours instead of those of an input field.
  p.setColor(QPalette::Base, palette().color(QPalette::Button));
  p.setColor(QPalette::Text, palette().color(QPalette::ButtonText));
  list_->setPalette(p);
  list_->setUpdatesEnabled(false);
  list_->clear();
  const QFileIconProvider icons;
  for (const std::string& path : m_UsedNames)
    list_->addItem(new QListWidgetItem(icons.icon(QFileInfo(QString::fromStdString(path))),
                                       QString::fromStdString(DisplayName(path))));
  list_->setUpdatesEnabled(true);
  old_->setText(QString::fromStdString(m_OldName));
  new_->setText(QString::fromStdString(m_NewName));
  // With the whole name selected, the first character typed replaces it.
  new_->selectAll();
  new_->setFocus();
}

void CNameInput::showEvent(QShowEvent* e) {
  // A later show, after hiding, must not refill the fields and lose what was typed.
  if (!initialised_) {
    initialised_ = true;
    OnInitDialog();
  }
  QDialog::showEvent(e);
}

void CNameInput::OnListClick(int row) {
  if (row < 0 || row >= list_->count()) return;
  // Takes the text as displayed, that is DisplayName of the path and not the path itself.
  new_->setText(list_->item(row)->text());
  new_->setFocus();
}

void CNameInput::accept() {
  // Must come before the base call, which ends the dialog and may let the caller read m_NewName.
  m_NewName = new_->text().toStdString();
  QDialog::accept();
}

