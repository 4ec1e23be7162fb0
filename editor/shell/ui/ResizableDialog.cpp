#include "editor/shell/ui/ResizableDialog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QResizeEvent>
#include <QSizeGrip>

#include "platform/Prompter.h"

CResizableDialog::CResizableDialog(QWidget* parent, bool gripper, plat::Prompter* prompter)
    : QDialog(parent), CDialogLayout(&host_, 5, 5), host_(this), prompter_(prompter), gripper_(gripper) {
  setSizeGripEnabled(false);
}

CResizableDialog::~CResizableDialog() { ReleaseRoot(); }

void CResizableDialog::InitDialog() {
  if (initialised_) return;
  initialised_ = true;
  OnInitDialog();
}

bool CResizableDialog::OnInitDialog() {
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
  const QString icon = QStringLiteral(":/kalvero/1121");
  if (QFile::exists(icon)) setWindowIcon(QIcon(icon));
  if (gripper_ && !gripBar_) {
    gripBar_ = CreateGripBar();
    if (gripBar_) {
      gripBar_->show();
      PlaceGripBar();
    } else {
      plat::MessageBox(prompter_, "Error - Statusbar", "Kalvero", plat::MB_OK);
    }
  }
  return true;
}

QWidget* CResizableDialog::CreateGripBar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("gripBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  auto* grip = new QSizeGrip(bar);
  row->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignRight);
  bar->setFixedHeight(std::max(grip->sizeHint().height(), fontMetrics().height()) + 4);
  return bar;
}

void CResizableDialog::PlaceGripBar() {
  if (!gripBar_) return;
  const int h = gripBar_->height();
  gripBar_->setGeometry(0, height() - h, width(), h);
  gripBar_->raise();
}

plat::Rect CResizableDialog::GetLayoutRect() {
  plat::Rect r{0, 0, width(), height()};
  if (gripper_ && gripBar_) r.bottom = r.bottom - gripBar_->height() + borderY + 5;
  return r;
}

void CResizableDialog::UpdateLayout() {
  CDialogLayout::UpdateLayout();
  ApplySizeLimits();
}

void CResizableDialog::ApplySizeLimits() {
  const plat::Rect L = GetLayoutRect();
  if (!root || (L.right - L.left <= 0 && L.bottom - L.top <= 0)) return;
  const int ncWidth = width() - (L.right - L.left), ncHeight = height() - (L.bottom - L.top);
  const QSize smallest(root->MinWidth() + 2 * borderX + ncWidth, root->MinHeight() + 2 * borderY + ncHeight);
  QSize largest(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (const int w = root->MaxWidth(); w != -1) largest.setWidth(w + 2 * borderX + ncWidth);
  if (const int h = root->MaxHeight(); h != -1) largest.setHeight(h + 2 * borderY + ncHeight);
  if (minimumSize() != smallest) setMinimumSize(smallest);
  largest = largest.expandedTo(smallest);
  if (maximumSize() != largest) setMaximumSize(largest);
}

void CResizableDialog::OnSize(int cx, int cy) {
  if (std::abs(cx) + std::abs(cy) <= 0) return;
  UpdateLayout();
  PlaceGripBar();
}

void CResizableDialog::showEvent(QShowEvent* e) {
  InitDialog();
  QDialog::showEvent(e);
}

void CResizableDialog::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  OnSize(e->size().width(), e->size().height());
}

void CResizableDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
}

void CResizableDialog::OnDestroy() {
  ReleaseRoot();
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void CResizableDialog::done(int result) {
  if (initialised_) {
    initialised_ = false;
    OnDestroy();
  }
  QDialog::done(result);
}
