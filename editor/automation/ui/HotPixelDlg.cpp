#include "editor/automation/ui/HotPixelDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "editor/automation/HotPixelRef.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/WindowHelpers.h"

CHotPixelHistogram::CHotPixelHistogram(QWidget* parent) : QWidget(parent) { setFixedSize(512, 512); }

void CHotPixelHistogram::Set(const uint32_t* histogram, int threshold, int zoom) {
  histogram_ = histogram;
  threshold_ = threshold;
  zoom_ = std::max(zoom, 1);
  update();
}

void CHotPixelHistogram::paintEvent(QPaintEvent*) {
  if (!histogram_) return;
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(Qt::red);
  p.drawLine(2 * threshold_, 0, 2 * threshold_, height());
  std::vector<QPoint> pts;
  const int bottom = height();
  for (int i = 0; i < 256; ++i)
    pts.emplace_back(2 * i, bottom - int(std::min<uint64_t>(histogram_[i] / uint32_t(zoom_), 1 << 20)) - 1);
  p.setPen(Qt::black);
  p.drawPolyline(pts.data(), int(pts.size()));
}

CHotPixelDlg::CHotPixelDlg(const uint32_t* histogram, QWidget* parent, IHelp* help)
    : QDialog(parent),
      histogram_(histogram),
      help_(help),
      box_(new CHotPixelHistogram(this)),
      threshold_(new CPaintedSliderCtrl(Qt::Horizontal, this)),
      zoom_(new CPaintedSliderCtrl(Qt::Vertical, this)),
      text_(new QLineEdit(this)),
      ok_(new QPushButton(tr("OK"), this)),
      cancel_(new QPushButton(tr("Cancel"), this)) {
  setWindowTitle(QStringLiteral("HotPixel reference"));
  uint32_t max = 0;
  for (int i = 0; i < 256; ++i) max = std::max(max, histogram_[i]);
  threshold = HotPixelThreshold(histogram_);
  threshold_->setRange(0, 255);
  threshold_->setValue(threshold);
  // Vertical positions grow downwards; the lowest is the largest divisor.
  zoom_->setInvertedAppearance(true);
  zoom_->setRange(1, std::max<int>(1, int(max / 512)));
  zoom_->setValue(zoom_->maximum());
  text_->setReadOnly(true);
  text_->setFixedWidth(48);
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  ok_->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(box_, 0, 0);
  auto* zoom = new QVBoxLayout;
  zoom->addWidget(new QLabel(QStringLiteral("Zoom"), this), 0, Qt::AlignHCenter);
  zoom->addWidget(zoom_, 1, Qt::AlignHCenter);
  grid->addLayout(zoom, 0, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Threshold"), this));
  row->addWidget(text_);
  row->addWidget(threshold_, 1);
  grid->addLayout(row, 1, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  grid->addLayout(buttons, 2, 0, 1, 2);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  connect(threshold_, &QSlider::valueChanged, this, &CHotPixelDlg::Redraw);
  connect(zoom_, &QSlider::valueChanged, this, &CHotPixelDlg::Redraw);
  connect(ok_, &QPushButton::clicked, this, [this] {
    threshold = threshold_->value();
    accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  Redraw();
}

void CHotPixelDlg::Redraw() {
  text_->setText(QString::number(threshold_->value()));
  box_->Set(histogram_, threshold_->value(), zoom_->value());
}

void CHotPixelDlg::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(help_, "HotPixel.htm", "");
    return;
  }
  QDialog::keyPressEvent(e);
}
