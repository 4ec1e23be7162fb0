/*
 * Asks whether the files dropped on a folder are to be copied or moved, and leaves the work to the
 * run callback. The constructor builds only the controls; the texts are filled in at the first
 * show, from the members the caller has set by then. Both answers go through Finish.
 */
#include "editor/browse/ui/CopyMove.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/browse/SelectionModel.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"

CCopyMove::CCopyMove(QWidget* parent)
    : QDialog(parent), count_(new QLabel(this)), target_(new QLabel(this)), list_(new QListWidget(this)) {
  SetHelpTopic(this, "Datei.htm", "KopierenVerschieben");
  setWindowTitle(QStringLiteral("Copy / Move files"));
  SetControlId(count_, IDC_COUNT);
  SetControlId(target_, IDC_TARGET);
  SetControlId(list_, IDC_LIST);
  auto* column = new QVBoxLayout(this);
  column->addWidget(count_);
  column->addWidget(list_, 1);
  column->addWidget(target_);
  auto* row = new QHBoxLayout;
  auto* copy = new QPushButton(QStringLiteral("Copy"), this);
  auto* move = new QPushButton(QStringLiteral("Move"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetControlId(copy, IDC_COPY);
  SetControlId(move, IDC_MOVE);
  SetControlId(cancel, 2);
  DecorateButton(*copy, 249);
  DecorateButton(*move, 1086);
  DecorateButton(*cancel, 188);
  row->addWidget(copy);
  row->addWidget(move);
  row->addWidget(cancel);
  column->addLayout(row);
  connect(copy, &QPushButton::clicked, this, &CCopyMove::OnCopy);
  connect(move, &QPushButton::clicked, this, &CCopyMove::OnMove);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The list is cleared first, so a second call does not show each file twice.
void CCopyMove::OnInitDialog() {
  list_->clear();
  for (const std::string& f : m_Files) list_->addItem(QString::fromStdString(DisplayName(f)));
  const plat::StringTable& strings = KalveroStrings();
  count_->setText(QString::fromStdString(strings.Format(512, {int(m_Files.size())})));
  target_->setText(QString::fromStdString(strings.Format(513, {m_Target})));
  CenterWindowAtCursor(this);
}

// A later show keeps the first texts; a caller that changes m_Files or m_Target afterwards must
// call OnInitDialog itself.
void CCopyMove::showEvent(QShowEvent* e) {
  if (!initialised_) {
    initialised_ = true;
    OnInitDialog();
  }
  QDialog::showEvent(e);
}

void CCopyMove::Finish(bool move) {
  // Calling an empty std::function would throw, hence the test. The callback returns before
  // accept() ends the dialog.
  if (run) run(m_Target, move);
  accept();
}
