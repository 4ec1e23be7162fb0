/*
 * Hands the typed text to a search model and mirrors its answer in the file list: the matching row
 * is selected, focused and scrolled into view while the dialog stays open. Both searches first
 * pass the list's present paths to the model, so that the match number it returns can be used as a
 * row of the list. Loading is left to the openSelected callback.
 */
#include "editor/browse/ui/FileFinder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/browse/SelectionModel.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"

CFileFinder::CFileFinder(QWidget* parent) : QDialog(parent), found_(new QLabel(this)), edit_(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("Search file"));
  SetHelpTopic(this, "Datei.htm", "Suchen");
  SetControlId(found_, IDC_FOUND);
  SetControlId(edit_, IDC_TEXT);
  auto* column = new QVBoxLayout(this);
  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel(QStringLiteral("Name"), this));
  search->addWidget(edit_);
  column->addLayout(search);
  column->addWidget(found_);
  auto* row = new QHBoxLayout;
  auto* load = new QPushButton(QStringLiteral("Load"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* next = new QPushButton(QStringLiteral("next matching"), this);
  SetControlId(load, 1);
  SetControlId(cancel, 2);
  SetControlId(next, IDC_NEXT);
  DecorateButton(*load, 186);
  DecorateButton(*cancel, 188);
  load->setDefault(true);
  row->addWidget(load);
  row->addWidget(next);
  row->addWidget(cancel);
  column->addLayout(row);
  // textEdited comes from the user's typing only; setting the field's text from code starts no
  // search.
  connect(edit_, &QLineEdit::textEdited, this, &CFileFinder::OnTextChanged);
  connect(next, &QPushButton::clicked, this, &CFileFinder::OnFindNext);
  connect(load, &QPushButton::clicked, this, &CFileFinder::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<std::string> CFileFinder::ListPaths() const {
  std::vector<std::string> paths;
  // Without a list there are no paths, and the search runs over nothing.
  for (int i = 0; list && i < list->Count(); ++i) paths.push_back(list->Path(i));
  return paths;
}

void CFileFinder::OnInitDialog() {
  model_.SetPaths(ListPaths());
  CenterWindowAtCursor(this);
}

void CFileFinder::showEvent(QShowEvent* e) {
  // Filling the model and placing the window happen at the first show only; a dialog hidden and
  // shown again stays where the user put it.
  if (!initialised_) {
    initialised_ = true;
    OnInitDialog();
  }
  QDialog::showEvent(e);
}

void CFileFinder::Show(int match) {
  // No match empties the shown name but leaves the list's selection as it was.
  if (match < 0) {
    found_->clear();
    return;
  }
  found_->setText(QString::fromStdString(model_.Names()[size_t(match)]));
  // Every other row is deselected, so that one item at most is selected when "Load" is pressed.
  for (int i = 0; i < list->Count(); ++i) list->SetSelected(i, i == match);
  list->SetFocus(match);
  list->EnsureVisible(match);
}

// The list may have been shown again since the last search.
void CFileFinder::OnTextChanged() {
  model_.Follow(ListPaths());
  Show(model_.OnTextChanged(edit_->text().toStdString()));
}

void CFileFinder::OnFindNext() {
  model_.Follow(ListPaths());
  Show(model_.OnFindNext(edit_->text().toStdString()));
}

void CFileFinder::OnOK() {
  // The callback runs while the dialog is still open.
  if (openSelected) openSelected();
  accept();
}

