/*
 * Lets the user pick a strength for ApplyZt519 and compares the picture before and after it in a
 * split preview. The preview works on a scaled copy made once by Attach; Render derives the result
 * from that copy and paintEvent draws both. The slider and the text box edit the same strength in
 * m, and syncing_ keeps one from answering the other's update. Strength changes reach the preview
 * through a restarting timer, while moves of the split only repaint.
 */
#include "editor/automation/ui/OptimizerDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "editor/shell/HelpTopic.h"
#include "editor/automation/OptimizerEngine.h"
#include "editor/shell/ImageHelpers.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/TypedValue.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/Paint24.h"

namespace {
const char kPlacementKey[] = "Zt519";
constexpr int kPreviewDelayMs = 120;
constexpr int kStrengthCaption = 66920, kSplitCaption = 66921;

// Copies a 24-bit image, reversing each pixel's three bytes for RGB888: 10, 20, 30 becomes 30, 20,
// 10. The const_cast is there because Init takes a non-const image; the pixels are only read. If
// Init fails, a null image is returned.
QImage ToQImage(const CDib& d) {
  QImage img(d.Width(), d.Lines(), QImage::Format_RGB888);
  CDib& dib = const_cast<CDib&>(d);
  CPaint24 p;
  if (!p.Init(dib)) return {};
  for (int y = 0; y < p.height; ++y) {
    // Each row is fetched by scanLine because QImage pads rows to 4 bytes: 5 pixels take 15 bytes
    // but the next row begins at 16.
    uchar* q = img.scanLine(y);
    for (int x = 0; x < p.width; ++x, q += 3) {
      const unsigned char* s = p.Adr(x, y);
      q[0] = s[2], q[1] = s[1], q[2] = s[0];
    }
  }
  return img;
}
}  // namespace

COptimizerPreview::COptimizerPreview(QWidget* parent) : QWidget(parent) { setMinimumSize(160, 120); }

// Accepts only non-empty 24-bit images. The widget's size, taken as at least 160 x 120, limits the
// copy, and so does the image's own size: a 100 x 80 picture asks for 100 x 80 and is not enlarged
// here. Set the strength before calling, since the first rendering happens at once.
bool COptimizerPreview::Attach(CDib& image) {
  if (image.Bits() != 24 || image.Width() <= 0 || image.Lines() <= 0) return false;
  const int w = std::max(width(), 160), h = std::max(height(), 120);
  source_ = CDib24Work().FastScale(image, std::min(w, image.Width()), std::min(h, image.Lines()), 1);
  if (!source_) return false;
  Render();
  return true;
}

void COptimizerPreview::SetSplit(int split) {
  split_ = std::clamp(split, 0, 256);
  update();
}

// Starts from source_ each time and not from the last result, so successive strengths do not add
// up.
void COptimizerPreview::Render() {
  if (!source_) return;
  // A failed rendering keeps the last one.
  if (std::unique_ptr<CDib> out = ApplyZt519(*source_, strength_)) rendered_ = std::move(out);
  update();
}

// Draws the untouched picture in full, then the processed one over its left part. Both use the
// same target rectangle, so they line up. Until a rendering exists, both sides show the untouched
// picture.
void COptimizerPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (!source_) return;
  const QImage before = ToQImage(*source_);
  const QImage after = rendered_ ? ToQImage(*rendered_) : before;
  const QSize size = before.size().scaled(this->size(), Qt::KeepAspectRatio);
  // Centres the fitted picture: 400 x 300 in a widget of 600 x 300 leaves 100 pixels on each side.
  const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  // The split runs from 0 to 256: with a target 400 wide, 128 puts the border at 200, 0 shows only
  // the untouched picture and 256 only the processed one.
  const int cut = target.width() * split_ / 256;
  painter.drawImage(target, before);
  painter.setClipRect(QRect(target.left(), target.top(), cut, target.height()));
  painter.drawImage(target, after);
}

COptimizerDialog::COptimizerDialog(QWidget* parent, CDib* image, plat::SettingsStore* store, bool saveSettings,
                                   IHelp* help)
    : CResizableDialog(parent, true),
      m(store, saveSettings),
      image_(image),
      store_(store),
      help_(help),
      preview_(new COptimizerPreview(this)),
      strength_(new CPaintedSliderCtrl(Qt::Vertical, this)),
      split_(new CPaintedSliderCtrl(Qt::Horizontal, this)),
      text_(new QLineEdit(this)),
      ok_(new QPushButton(tr("OK"), this)),
      cancel_(new QPushButton(tr("Cancel"), this)),
      delay_(new QTimer(this)) {
  setWindowTitle(QStringLiteral("Imageoptimizer Zt519"));
  SetControlId(preview_, IDC_PREVIEW);
  SetControlId(strength_, IDC_STRENGTH);
  SetControlId(split_, IDC_SPLIT);
  SetControlId(text_, IDC_TEXT);
  SetControlId(ok_, 1);
  SetControlId(cancel_, 2);
  text_->setFixedWidth(48);
  NewCaption(this, tr("Strength"), kStrengthCaption);
  NewCaption(this, tr("Before | After"), kSplitCaption)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  strength_->setFixedWidth(28);
  // Position 0 at the top, as the strength 100 is.
  strength_->setInvertedAppearance(true);
  // Keys and wheel are reversed along with the appearance, so the Up key still moves the thumb
  // upwards.
  strength_->setInvertedControls(true);
  ok_->setDefault(true);
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  resize(520, 400);
  delay_->setSingleShot(true);
  delay_->setInterval(kPreviewDelayMs);
  connect(delay_, &QTimer::timeout, preview_, &COptimizerPreview::Render);
  connect(strength_, &QSlider::valueChanged, this, &COptimizerDialog::OnStrengthMoved);
  connect(strength_, &QSlider::sliderReleased, preview_, qOverload<>(&QWidget::update));
  connect(split_, &QSlider::valueChanged, this, &COptimizerDialog::OnSplitMoved);
  // A text set from outside is taken as it stands; a typed one as the user types.
  connect(text_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // setText clears the modified flag and typing sets it, so typed text is left to
    // ConnectTypedValue below and is not handled twice.
    if (!text_->isModified()) OnTextChanged(text);
  });
  ConnectTypedValue(text_, [this](const QString& text) { return OnTextChanged(text); },
                    [this](QLineEdit* keep) {
                      // With no field to keep, the box is set back to the strength in force.
                      // syncing_ stops that setText from being taken as a new entry.
                      if (keep) return;
                      syncing_ = true;
                      text_->setText(QString::number(m.strength));
                      syncing_ = false;
                    });
  connect(ok_, &QPushButton::clicked, this, &COptimizerDialog::OnOK);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// The order matters: m is opened before its values are read, the controls are filled while
// syncing_ is set, and the preview comes last because Attach uses its size, strength and split.
bool COptimizerDialog::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  CreateRoot(LAYOUT_VERTICAL, 5, 0)
      << (Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0) << Item(IDC_PREVIEW, 0, 0, 0, -1, -1)
                                              << (Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 0)
                                                  << Item(IDC_STRENGTH, LAYOUT_FIXED_WIDTH, 0, 0, -1, -1)
                                                  << Item(IDC_TEXT, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0,
                                                          -1, -1)
                                                  << Item(kStrengthCaption, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT,
                                                          0, 0, -1, -1)))
      << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
          << Item(kSplitCaption, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(IDC_SPLIT, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1))
      << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0) << Item(1, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                                                                << Item(2, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1));
  UpdateLayout();
  m.Open();
  // Setting texts, ranges and values emits change signals; the flag makes the handlers ignore
  // them, so filling the controls does not alter m.
  syncing_ = true;
  text_->setText(QString::number(m.strength));
  strength_->setRange(0, 100);
  strength_->setPageStep(10);
  strength_->setSingleStep(1);
  strength_->setTickInterval(10);
  strength_->setTickPosition(QSlider::TicksBothSides);
  strength_->setValue(m.SliderPos());
  strength_->SetSelection(0, m.SliderPos());
  strength_->SetThumbColor(0xFFFFFF);
  strength_->SetChannelColor(0xC0C0C0);
  strength_->SetSelectionColor(0x808080);
  split_->setRange(0, 256);
  split_->setPageStep(16);
  split_->setSingleStep(1);
  split_->setValue(m.split);
  split_->SetSelection(0, m.split);
  split_->SetChannelColor(CPaintedSliderCtrl::SystemColors().buttonFace);
  split_->SetSelectionColor(0x808080);
  syncing_ = false;
  if (store_) RestoreDlgPlacement(this, kPlacementKey, *store_);
  preview_->SetSplit(m.split);
  preview_->SetStrength(m.strength);
  if (!image_ || !preview_->Attach(*image_)) {
    // The dialog cannot sensibly close in the middle of its own initialisation, so done(0) waits
    // for the event loop.
    QTimer::singleShot(0, this, [this] { done(0); });
    return false;
  }
  text_->selectAll();
  text_->setFocus();
  return true;
}

void COptimizerDialog::OnDestroy() {
  if (store_) SaveDlgPlacement(this, kPlacementKey, *store_);
  CResizableDialog::OnDestroy();
}

void COptimizerDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(help_, "Bild.htm", "ZT");
    return;
  }
  CResizableDialog::keyPressEvent(e);
}

// Starting a running timer begins its interval anew. Changes at 0, 50 and 100 ms thus give one
// rendering, at about 220 ms, with the latest strength.
void COptimizerDialog::Refresh() {
  preview_->SetStrength(m.strength);
  delay_->start();
}

// Carries a slider move to m, then to the text box and the preview. The text is written under
// syncing_, or it would come back through OnTextChanged.
void COptimizerDialog::OnStrengthMoved(int pos) {
  if (syncing_) return;
  m.SetSliderPos(pos);
  strength_->SetSelection(0, pos);
  syncing_ = true;
  text_->setText(QString::number(m.strength));
  syncing_ = false;
  Refresh();
}

// Needs no delay, because only the border moves and nothing is rendered anew.
void COptimizerDialog::OnSplitMoved(int pos) {
  if (syncing_) return;
  m.split = pos;
  split_->SetSelection(0, pos);
  preview_->SetSplit(pos);
}

// The reverse path, from text to slider. A text m refuses returns false and leaves slider and
// preview as they are; the result tells ConnectTypedValue whether the text was taken.
bool COptimizerDialog::OnTextChanged(const QString& text) {
  if (syncing_ || !m.SetText(text.toStdString())) return false;
  syncing_ = true;
  strength_->setValue(m.SliderPos());
  strength_->SetSelection(0, m.SliderPos());
  syncing_ = false;
  Refresh();
  return true;
}

// Lets m finish before the dialog closes as accepted. The image itself is not changed here.
void COptimizerDialog::OnOK() {
  m.OnOK();
  accept();
}
