/*
 * Turns a job's running position and total into a percentage on a painted bar. SetTotal, SetPos
 * and AddPos each store their figure and go through Update, so total and position may be set in
 * either order. The Cancel button and Esc both end in reject, which only raises a flag for the job
 * to poll.
 */
#include "editor/shell/ui/ProgressDialog.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "editor/shell/StatusProgress.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/PaintedProgressCtrl.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {
enum { kCancelId = 2, kBarId = 626, kTextId = 630, kCancelBitmap = 188 };
}

ProgressDialog::ProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint),
      cancel(new QPushButton(tr("Cancel"), this)),
      text(new QLineEdit(this)),
      bar(new CPaintedProgressCtrl(this)) {
  InheritHelpTopic(this);
  setModal(false);
  SetControlId(bar, kBarId);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->SetBarColor(plat::Rgb(255, 128, 0));
  SetControlId(text, kTextId);
  text->setReadOnly(true);
  text->setAlignment(Qt::AlignCenter);
  SetControlId(cancel, kCancelId);
  DecorateButton(*cancel, kCancelBitmap);
  // Push buttons in a QDialog are auto-default, so without this Enter could press Cancel.
  cancel->setAutoDefault(false);
  cancel->hide();
  cancel->setEnabled(false);
  connect(cancel, &QPushButton::clicked, this, &ProgressDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar);
  layout->addWidget(text);
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
}

void ProgressDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centres on the first show only, so a window the user has moved stays there when shown again.
  if (centred) return;
  centred = true;
  if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    MoveClearOfOwnerBars(this, r);
  }
}

bool ProgressDialog::EnableCancel(bool enable) {
  // Asks isHidden, not isVisible, because a button in a dialog not yet shown is never visible,
  // even when it was enabled.
  const bool was = !cancel->isHidden();
  cancel->setVisible(enable);
  cancel->setEnabled(enable);
  cancelled = 0;
  return was;
}

void ProgressDialog::reject() { cancelled = 1; }

void ProgressDialog::SetTotal(uint64_t value) {
  total = double(value);
  Update();
}

void ProgressDialog::SetPos(int64_t value) {
  done = double(value);
  Update();
}

void ProgressDialog::AddPos(int64_t amount) {
  done += double(amount);
  Update();
}

void ProgressDialog::Update() {
  // Past the total the bar stays full, as a range-clamping bar does.
  const int p = done > 0 ? StatusProgress::Percent(done, total) : 0;
  // Keeps the value inside the bar's range, as QProgressBar ignores a setValue outside it.
  bar->setValue(p < 0 ? 0 : p > 100 ? 100 : p);
  bar->repaint();
}
