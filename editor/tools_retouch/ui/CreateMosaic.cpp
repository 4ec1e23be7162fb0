/*
 * Runs the mosaic dialog. A parts file is loaded into model_, the two sliders write the mixing and
 * the parts across there, and Refresh brings the model's texts and the enabled states back to the
 * controls. Calculate turns the model into a job for builder_ and steps it on the GUI thread,
 * handling events between steps, while Preview paints the image builder_ returns at that moment.
 * running_ and stop_ tie this loop to the event filter, Stop and Refresh. Parts have to be loaded
 * before Calculate does anything.
 */
#include "editor/tools_retouch/ui/CreateMosaic.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/shell/FileSelector.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/StatusProgress.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/QtWaitCursor.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "imagelib/ui/SectionImage.h"
#include "platform/Prompter.h"

namespace {
enum : int {
  IDS_LOAD_PARTS = 166,
  IDS_LOAD_ERROR = 168,
  IDS_PART_COLOURS = 170,
  IDS_SAVE_MOSAIC = 171,
  IDS_TOO_FEW_PARTS = 61131,
  IDS_TOO_LARGE = 61132,
  IDS_NO_SPACE = 61133,
  IDS_WRITE_FAILED = 61134,
};
constexpr int kPreviewHint = 66925;
}  // namespace

// The owner-drawn preview: the reduced mosaic centred.
class CCreateMosaic::Preview : public QWidget {
 public:
  // The dialog is the Qt parent as well as the image source, so it owns this widget and deletes
  // it.
  explicit Preview(CCreateMosaic& owner) : QWidget(&owner), owner_(owner) { setMinimumSize(320, 240); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (const CDib* image = owner_.PreviewImage()) {
      const QImage picture = SectionToImage(*image);
      // Equal margins on both sides: a picture 300 wide in a widget 320 wide starts at x = 10. If
      // the widget has become smaller than the picture, the offset is negative and both edges are
      // cropped.
      p.drawImage(QPoint((width() - picture.width()) / 2, (height() - picture.height()) / 2), picture);
      return;
    }
    // Nothing calculated yet: what to do first.
    p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    // A one pixel pen draws the right and bottom edges just outside the given rectangle, so it is
    // shortened by one to keep them visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap,
               QString::fromStdString(ToolbarText(kPreviewHint)));
  }

 private:
  CCreateMosaic& owner_;
};

CCreateMosaic::CCreateMosaic(CDib& image, const CServices& services, bool saveSettings, IStatusPanes* status,
                             QWidget* parent)
    : QDialog(parent),
      image_(image),
      services_(services),
      saveSettings_(saveSettings),
      status_(status),
      load_(new QPushButton(tr("Load mosaic-parts"), this)),
      calculate_(new QPushButton(tr("Calculate mosaic"), this)),
      mix_(new CPaintedSliderCtrl(Qt::Horizontal, this)),
      across_(new CPaintedSliderCtrl(Qt::Horizontal, this)),
      mixText_(new QLineEdit(this)),
      size_(new QLineEdit(this)),
      parts_(new QLineEdit(this)),
      fileSize_(new QLineEdit(this)),
      preview_(new Preview(*this)) {
  setWindowTitle(tr("create Mosaic"));
  const std::pair<QWidget*, int> ids[] = {{load_, IDC_LOAD},      {calculate_, IDC_CALCULATE}, {mix_, IDC_MIX},
                                          {mixText_, IDC_MIX_TEXT}, {across_, IDC_ACROSS},      {size_, IDC_SIZE},
                                          {parts_, IDC_PARTS},    {fileSize_, IDC_FILESIZE},   {preview_, IDC_PREVIEW}};
  // Text() finds the edit fields again by these ids.
  for (const auto& [w, id] : ids) SetControlId(w, id);
  for (QLineEdit* e : {mixText_, size_, parts_, fileSize_}) e->setReadOnly(true);
  DecorateButton(*load_, 219);
  DecorateButton(*calculate_, 218);

  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(load_);
  buttons->addWidget(calculate_);
  buttons->addStretch();
  layout->addLayout(buttons);
  auto* form = new QFormLayout;
  auto* mixRow = new QHBoxLayout;
  mixRow->addWidget(mix_);
  mixRow->addWidget(mixText_);
  form->addRow(tr("Original-image mixing"), mixRow);
  form->addRow(tr("Parts across"), across_);
  form->addRow(tr("Imagesize"), size_);
  form->addRow(tr("Mosaicparts"), parts_);
  form->addRow(tr("Filesize"), fileSize_);
  layout->addLayout(form);
  layout->addWidget(preview_, 1);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  close->button(QDialogButtonBox::Close)->setText(QString::fromStdString(ToolbarText(66907)));
  SetControlId(close->button(QDialogButtonBox::Close), 2);
  DecorateButton(*close->button(QDialogButtonBox::Close), 188);
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(close);

  model_.SetImageSize(image.Width(), image.Height());
  if (services_.settings) model_.ReadMix(*services_.settings, saveSettings_);
  // Ranges and start values are set before the sliders are connected, so they cause no early
  // Refresh; the call at the end of the constructor fills the fields once.
  mix_->setRange(0, 100);
  mix_->setValue(model_.mix);
  // One position only until OnLoad knows how many parts across are possible.
  across_->setRange(1, 1);

  connect(load_, &QPushButton::clicked, this, &CCreateMosaic::OnLoad);
  connect(calculate_, &QPushButton::clicked, this, &CCreateMosaic::Calculate);
  connect(mix_, &QSlider::valueChanged, this, [this](int v) {
    model_.mix = v;
    Refresh();
  });
  connect(across_, &QSlider::valueChanged, this, [this](int v) {
    model_.SetAcross(v);
    Refresh();
  });
  Refresh();
}

// This runs whether a job was finished, broken off or never started, so Abort must also cope with
// an idle builder.
CCreateMosaic::~CCreateMosaic() { builder_.Abort(); }

// Null for an id that isn't one of the four read-only fields.
QLineEdit* CCreateMosaic::Text(int id) const {
  for (QLineEdit* e : {mixText_, size_, parts_, fileSize_})
    if (ControlId(e) == id) return e;
  return nullptr;
}

const CDib* CCreateMosaic::PreviewImage() const { return builder_.Preview(); }

void CCreateMosaic::OnLoad() {
  CFileSelector selector(services_.files);
  selector.m_Title = KalveroStrings().Get(IDS_LOAD_PARTS);
  selector.m_RecentKey = "RecentMosaicDirs";
  selector.SetFilter(".mte");
  if (selector.DoModal() != plat::IDOK || selector.m_Result.empty()) return;
  CQtWaitCursor wait;
  wait.Begin();
  bool loaded = false;
  {
    // The inner block ends the progress display before the wait cursor is taken back and before an
    // error box can open.
    StatusProgress progress(status_);
    progress.SetText(KalveroStrings().Get(IDS_PART_COLOURS).c_str());
    // The position is n + 1, so the call with n = 0 and count = 200 shows 1 of 200.
    loaded = model_.LoadParts(selector.m_Result.front(), [&progress](int n, int count) {
      progress.SetTotal(uint64_t(count));
      progress.SetPos(n + 1);
    });
  }
  wait.End();
  if (!loaded) {
    plat::MessageBox(services_.prompter, KalveroStrings().Get(IDS_LOAD_ERROR), "", plat::MB_OK | plat::MB_ICONERROR);
    return;
  }
  across_->setRange(1, model_.MaxAcross());
  across_->setValue(1);
  // setValue emits nothing when the slider already stands at 1, as on the first load, so the model
  // is set directly as well.
  model_.SetAcross(1);
  Refresh();
}

void CCreateMosaic::ShowRefusal(CMosaicBuilder::Refusal why) {
  std::string size;
  // Formatted before the switch because both the "too large" and the "no space" text need the
  // size.
  FormatByteSize(size, int64_t(CMosaicBuilder::FileSize(model_.W(), model_.H())));
  std::string text;
  switch (why) {
    case CMosaicBuilder::Refusal::kTooFewParts:
      text = KalveroStrings().Format(IDS_TOO_FEW_PARTS, {int(model_.records.size())});
      break;
    case CMosaicBuilder::Refusal::kTooLarge:
      text = KalveroStrings().Format(IDS_TOO_LARGE, {size});
      break;
    case CMosaicBuilder::Refusal::kNoSpace:
      text = KalveroStrings().Format(IDS_NO_SPACE, {size});
      break;
    case CMosaicBuilder::Refusal::kBadPart:
      text = KalveroStrings().Get(IDS_LOAD_ERROR);
      break;
    case CMosaicBuilder::Refusal::kNone:
      return;
    // Refusals without a text of their own are reported as a write error.
    default:
      text = KalveroStrings().Get(IDS_WRITE_FAILED);
  }
  plat::MessageBox(services_.prompter, text, "", plat::MB_OK | plat::MB_ICONERROR);
}

// Gives 1 only when builder_.Finish() has succeeded; a cancelled selector, a refused start, a stop
// and a failed step all give 0. The check of running_ keeps a second run from starting inside the
// first, which is possible because the loop below handles events.
int CCreateMosaic::Calculate() {
  if (running_ || !model_.HasParts()) return 0;
  CFileSelector selector(services_.files);
  selector.m_Title = KalveroStrings().Get(IDS_SAVE_MOSAIC);
  selector.m_RecentKey = "RecentDirs";
  selector.SetFilter(".bmp");
  // The file is about to be written, so a new name must be accepted.
  selector.m_MustExist = false;
  if (selector.DoModal() != plat::IDOK || selector.m_Result.empty()) return 0;

  int pw = 0, ph = 0;
  // The preview size is taken from the widget once and goes into the job, so resizing the dialog
  // during the run doesn't rescale the picture.
  CMosaicBuilder::PreviewSize(model_.W(), model_.H(), preview_->width(), preview_->height(), &pw, &ph);
  CMosaicBuilder::Refusal why = CMosaicBuilder::Refusal::kNone;
  if (!builder_.Start(model_.Job(image_, selector.m_Result.front(), pw, ph), &why)) {
    ShowRefusal(why);
    return 0;
  }
  CQtWaitCursor wait;
  wait.Begin();
  // Set before Refresh, which disables loading, calculating and the parts slider according to it.
  running_ = true;
  stop_ = false;
  Refresh();
  // Installed on the application because key events go to whichever widget has the focus, not to
  // the dialog first.
  qApp->installEventFilter(this);
  bool failed = false;
  preview_->repaint();
  while (!builder_.Done()) {
    // Events come before the step, so an Esc or Stop handled here takes effect before another band
    // is calculated.
    QCoreApplication::processEvents();
    if (stop_) break;
    if (!builder_.Step()) {
      failed = true;
      break;
    }
    preview_->repaint();
  }
  qApp->removeEventFilter(this);
  int result = 0;
  // After a stop or a failed step Done() is false, so Finish isn't called and the job is aborted.
  // A stop leaves failed false and shows no message; a Finish that fails without a stop sets it to
  // true.
  if (builder_.Done() && builder_.Finish()) {
    result = 1;
    // The mixing is stored only after a mosaic was completed, not when the slider moves.
    if (services_.settings) model_.WriteMix(*services_.settings, saveSettings_);
  } else {
    builder_.Abort();
    failed = failed || !stop_;
  }
  // Cleared before Refresh so that the controls come back, and before the message box, which then
  // opens over an idle dialog.
  running_ = false;
  wait.End();
  Refresh();
  if (failed) plat::MessageBox(services_.prompter, KalveroStrings().Get(IDS_WRITE_FAILED), "", plat::MB_OK | plat::MB_ICONERROR);
  return result;
}

bool CCreateMosaic::eventFilter(QObject* watched, QEvent* e) {
  if (running_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    // Only the release stops the run, but the press is swallowed too, since QDialog closes on it.
    // Stopping at the press would remove the filter while the key is still down, and a repeated
    // press could then close the dialog.
    if (e->type() == QEvent::KeyRelease) stop_ = true;
    return true;  // the dialog stays open
  }
  return QDialog::eventFilter(watched, e);
}

// Called after each change of the model or of running_, as the fields and enabled states don't
// follow by themselves.
void CCreateMosaic::Refresh() {
  mixText_->setText(QString::fromStdString(model_.MixText()));
  size_->setText(QString::fromStdString(model_.SizeText()));
  parts_->setText(QString::fromStdString(model_.PartsText()));
  fileSize_->setText(QString::fromStdString(model_.FileSizeText()));
  mix_->SetSelection(0, mix_->value());
  across_->SetSelection(0, across_->value());
  across_->setEnabled(model_.HasParts() && !running_);
  calculate_->setEnabled(model_.HasParts() && !running_);
  load_->setEnabled(!running_);
}

void CCreateMosaic::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(services_.help, "Mosaik.htm", "");
    return;
  }
  QDialog::keyPressEvent(e);
}
