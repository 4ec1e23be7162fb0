/*
 * Corrects colour borders with a green and a blue slider and a preview of the visible image
 * region. A slider move updates the model and the texts at once, but the preview is rendered only
 * when the move is finished. After a rendering the texts show the new brightness and the diamond
 * turns green or red by the model's Improved(). The order at the start matters: the constructor
 * starts the model, and OnInitDialog() lays out the controls, sets the sliders and renders for the
 * first time. OK writes the model's record to a ".crf" file beside the image.
 */
#include "editor/tools_tone/ui/GetSaum.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "editor/shell/HelpTopic.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/tools_tone/RefPointsModel.h"
#include "imagelib/ui/SectionImage.h"

// The preview and the indicator: painted by the dialog's state.
class CGetSaum::Canvas : public QWidget {
 public:
  // One class paints both controls; indicator selects the diamond, otherwise the preview is drawn.
  Canvas(CGetSaum* dlg, bool indicator) : QWidget(dlg), dlg_(dlg), indicator_(indicator) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect r = rect();
    if (indicator_) {
      p.fillRect(r, palette().button());
      p.setPen(palette().dark().color());
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(palette().light().color());
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
      // For the 40 by 40 control the inner square runs from 3 to 36, so the tips lie at 19.5 on
      // the middle axes.
      const QRect d = r.adjusted(3, 3, -3, -3);
      QPainterPath diamond;
      diamond.moveTo((d.left() + d.right()) / 2.0, d.top());
      diamond.lineTo(d.right(), (d.top() + d.bottom()) / 2.0);
      diamond.lineTo((d.left() + d.right()) / 2.0, d.bottom());
      diamond.lineTo(d.left(), (d.top() + d.bottom()) / 2.0);
      diamond.closeSubpath();
      p.setRenderHint(QPainter::Antialiasing);
      const QColor c = dlg_->model_.Improved() ? QColor(0, 255, 0) : QColor(255, 0, 0);
      p.setPen(QPen(c, 1));
      p.setBrush(c);
      p.drawPath(diamond);
      return;
    }
    // Fills the whole control first, as the fitted image may leave margins that would otherwise
    // keep old content.
    p.fillRect(r, palette().window());
    if (!dlg_->preview_) return;
    const QImage img = SectionToImage(*dlg_->preview_);
    if (img.isNull()) return;
    // Fits the image without distortion and centres it: 300 by 200 in a 200 by 160 control becomes
    // 200 by 133, starting 13 pixels down.
    const QSize s = img.size().scaled(r.size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((r.width() - s.width()) / 2, (r.height() - s.height()) / 2), s);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, img);
  }

 private:
  CGetSaum* dlg_;
  bool indicator_;
};

CGetSaum::CGetSaum(const CServices& services, const CLensCalibration& calibration, CDib& image, std::string imagePath,
                   double focal, std::function<plat::Rect()> visibleRegion, QWidget* parent)
    : CResizableDialog(parent, true, services.prompter),
      services_(services),
      cal_(calibration),
      image_(image),
      path_(std::move(imagePath)),
      region_(std::move(visibleRegion)),
      previewCtl_(WithId(new Canvas(this, false), IDC_PREVIEW)),
      indicator_(WithId(new Canvas(this, true), IDC_INDICATOR)),
      green_(WithId(new CPaintedSliderCtrl(Qt::Vertical, this), IDC_GREEN)),
      blue_(WithId(new CPaintedSliderCtrl(Qt::Vertical, this), IDC_BLUE)),
      greenEdit_(WithId(new QLineEdit(this), IDC_GREEN_EDIT)),
      blueEdit_(WithId(new QLineEdit(this), IDC_BLUE_EDIT)),
      brightEdit_(WithId(new QLineEdit(this), IDC_BRIGHTNESS)),
      ok_(WithId(new QPushButton(tr("OK"), this), 1)),
      cancel_(WithId(new QPushButton(tr("Cancel"), this), 2)) {
  setWindowTitle(tr("Color-border correction"));
  // Only remembered here; OnInitDialog() closes the dialog if the start failed.
  started_ = model_.Start(cal_, focal);
  previewCtl_->setMinimumSize(200, 160);
  indicator_->setFixedSize(40, 40);
  for (QLineEdit* e : {greenEdit_, blueEdit_, brightEdit_}) {
    e->setReadOnly(true);
    e->setFixedWidth(60);
  }
  resize(560, 420);
  for (CPaintedSliderCtrl* s : {green_, blue_}) {
    const bool blue = s == blue_;
    // While the handle is held only the texts follow, because rendering at every position would
    // make dragging slow. sliderReleased then renders once for the final position.
    connect(s, &QSlider::valueChanged, this, [this, s, blue](int pos) {
      blue ? model_.OnBlueSlider(pos) : model_.OnGreenSlider(pos);
      s->SetSelection(0, pos);
      ShowTexts();
      if (!s->isSliderDown()) Render();  // a step or a page: the end of the scroll
    });
    connect(s, &QSlider::sliderReleased, this, [this] { Render(); });
  }
  connect(ok_, &QPushButton::clicked, this, &CGetSaum::accept);
  connect(cancel_, &QPushButton::clicked, this, &CGetSaum::reject);
}

CGetSaum::~CGetSaum() = default;

QLineEdit* CGetSaum::Edit(int id) const {
  // Any id other than the green and blue edits gives the brightness edit.
  return id == IDC_GREEN_EDIT ? greenEdit_ : id == IDC_BLUE_EDIT ? blueEdit_ : brightEdit_;
}

bool CGetSaum::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  CPaneRef buttons = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {1, 2}) buttons << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  // One colour's column: the edit on top, the slider centred below it.
  auto column = [&](int edit, int slider) {
    return Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 0)
           << Item(edit, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
           << Item(slider, LAYOUT_FIXED_WIDTH | LAYOUT_ALIGN_HCENTER, 0, 0, -1, 60);
  };
  CreateRoot(LAYOUT_VERTICAL, 5, 0)
      << (Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0) << Item(IDC_PREVIEW, 0, 0, 0, 200, 160)
                                               << column(IDC_GREEN_EDIT, IDC_GREEN) << column(IDC_BLUE_EDIT, IDC_BLUE))
      << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
          << Item(IDC_INDICATOR, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(IDC_BRIGHTNESS, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1) << buttons);
  UpdateLayout();
  if (!started_) {
    // Queued, so that done(0) runs from the event loop after this method has returned and not in
    // the middle of the initialisation.
    QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
    return false;
  }
  const struct {
    CPaintedSliderCtrl* s;
    plat::ColorRef thumb, channel, selection;
  } looks[2] = {{green_, 0x0000FF, 0xAAAAE6, 0x8080C0}, {blue_, 0x00FF00, 0xAAE6AA, 0x80C080}};
  for (const auto& l : looks) {
    // Setting range and value would otherwise emit valueChanged and start a rendering for each
    // slider before the dialog is ready.
    const QSignalBlocker block(l.s);
    l.s->setRange(0, CSaumModel::kMax);
    l.s->setPageStep(1);
    l.s->setSingleStep(1);
    l.s->setTickInterval(100);
    l.s->setTickPosition(QSlider::TicksBothSides);
    // Puts position 0 at the top and kMax at the bottom, so the start position kMax - kNeutral
    // lies kNeutral steps above the bottom end.
    l.s->setInvertedAppearance(true);
    l.s->setValue(CSaumModel::kMax - CSaumModel::kNeutral);
    l.s->SetSelection(0, CSaumModel::kMax - CSaumModel::kNeutral);
    l.s->SetThumbColor(l.thumb);
    l.s->SetChannelColor(l.channel);
    l.s->SetSelectionColor(l.selection);
  }
  if (services_.settings) RestoreDlgPlacement(this, "SaumDef", *services_.settings);
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  // Makes the first preview, which the blocked signals did not trigger. It has to come before the
  // next line, which takes over the brightness as it stands after this rendering.
  Render();
  model_.previous = model_.brightness;  // the indicator starts green
  ShowTexts();
  return true;
}

void CGetSaum::ShowTexts() {
  greenEdit_->setText(QString::fromStdString(model_.GreenText()));
  blueEdit_->setText(QString::fromStdString(model_.BlueText()));
  brightEdit_->setText(QString::fromStdString(model_.BrightnessText()));
  indicator_->update();
}

void CGetSaum::Render() {
  if (!region_) return;
  // The region is asked for anew at each rendering, so the preview follows what the view shows at
  // that moment.
  std::unique_ptr<CDib> next = model_.RenderPreview(image_, region_());
  ++renderings_;
  // If no new preview came back, the last one stays on screen; renderings_ counts the attempt all
  // the same.
  if (next) preview_ = std::move(next);
  ShowTexts();
  previewCtl_->update();
}

void CGetSaum::accept() {
  // The file is written before the base closes the dialog, so a failed write leaves the slider
  // settings in place for another try.
  if (!WriteSaumFile(SidePath(path_, ".crf"), model_.Record())) return;  // stays open
  CResizableDialog::accept();
}

void CGetSaum::OnDestroy() {
  // Uses the same "SaumDef" key as the restore in OnInitDialog(); both must change together or the
  // saved placement is not found.
  if (services_.settings) SaveDlgPlacement(this, "SaumDef", *services_.settings);
  CResizableDialog::OnDestroy();
  preview_.reset();
}

void CGetSaum::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(services_.help, "AutoKissen.htm", "");
    return;
  }
  CResizableDialog::keyPressEvent(e);
}
