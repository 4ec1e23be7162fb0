/*
 * Sets a gradient of brightness and saturation along an angle, previews it and applies it to the
 * document on OK. Sliders and number boxes write into model_, and ShowValues() then brings the
 * other controls in line. The preview goes through Render(), which works on the source it is
 * given; the document changes only in accept(). BuildLayout() must load the model and set up the
 * sliders before it shows the values.
 */
#include "editor/tools_retouch/ui/GetVerlauf.h"

#include <QLabel>

#include "editor/shell/ui/TypedValue.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {
constexpr int kAngleCaption = 66917, kBrightCaption = 66918, kSatuCaption = 66919, kPreDivCaption = 66959;

// Works on a copy of env, so the caller's stays as it was. The base class takes its image in its
// constructor, before the members exist, hence a free function. The dialog keeps a pointer into
// doc, which must outlive it.
AdjustDialogEnv WithImage(AdjustDialogEnv env, CImageDocument& doc) {
  env.image = &doc.m_Image;
  return env;
}
}  // namespace

CGetVerlauf::CGetVerlauf(const AdjustDialogEnv& env, CImageDocument& doc, const ToolWorkerEnv& worker, QWidget* parent)
    : CPreviewDialog(WithImage(env, doc), tr("Brightness Gradient"), "HCourse", "Effekte.htm", "HelligkeitsVerlauf",
                     parent),
      doc_(doc),
      worker_(worker),
      preDiv_(NewSlider(IDC_PREDIV, Qt::Horizontal)),
      angle_(NewSlider(IDC_ANGLE, Qt::Vertical, 32)),
      bright_(NewSlider(IDC_BRIGHT, Qt::Vertical, 32)),
      satu_(NewSlider(IDC_SATU, Qt::Vertical, 32)),
      angleEdit_(WithId(new QLineEdit(this), IDC_ANGLE_EDIT)),
      brightEdit_(WithId(new QLineEdit(this), IDC_BRIGHT_EDIT)),
      satuEdit_(WithId(new QLineEdit(this), IDC_SATU_EDIT)),
      reset_(WithId(new QPushButton(tr("0-Position"), this), IDC_RESET)) {
  // The preview shows what OK gives: the whole image, not merged through the mask.
  m_bUseMask = false;
  for (QLineEdit* e : {angleEdit_, brightEdit_, satuEdit_}) e->setFixedWidth(56);
  DecorateButton(*reset_, 190);  // before the layout reads its size
  NewCaption(this, tr("Angle"), kAngleCaption);
  NewCaption(this, tr("Brightness"), kBrightCaption);
  NewCaption(this, tr("Saturation"), kSatuCaption);
  NewCaption(this, tr("Before | After"), kPreDivCaption)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  resize(520, 380);

  // A slider move passes nullptr because no box is being typed in, so the three texts may be
  // rewritten.
  ConnectSlider(angle_, [this](int pos) {
    model_.OnAngleSlider(pos);
    ShowValues(nullptr);
  });
  ConnectSlider(bright_, [this](int pos) {
    model_.OnBrightnessSlider(pos);
    ShowValues(nullptr);
  });
  ConnectSlider(satu_, [this](int pos) {
    model_.OnSaturationSlider(pos);
    ShowValues(nullptr);
  });
  ConnectPreDiv(preDiv_, [this](int pos) { model_.preDiv = pos; });
  // Pairs a box with the model method that reads it, so the three share one connection. The lambda
  // copies r, since the list in the loop is gone when the user types.
  struct EditRule {
    QLineEdit* edit;
    bool (CBrightnessGradientModel::*take)(const std::string&);
  };
  for (const EditRule& r : {EditRule{angleEdit_, &CBrightnessGradientModel::OnAngleEdit},
                            EditRule{brightEdit_, &CBrightnessGradientModel::OnBrightnessEdit},
                            EditRule{satuEdit_, &CBrightnessGradientModel::OnSaturationEdit}}) {
    ConnectTypedValue(
        r.edit, [this, r](const QString& text) { return (model_.*r.take)(text.toStdString()); },
        [this](QLineEdit* keep) {
          ShowValues(keep);
          Invalidate();
        });
  }
  connect(reset_, &QPushButton::clicked, this, [this] {
    model_.Reset();
    ShowValues(nullptr);
    Invalidate();
  });
}

// An id that belongs to none of the four sliders gives nullptr; the ids of the number boxes go to
// Edit().
CPaintedSliderCtrl* CGetVerlauf::Slider(int id) const {
  return id == IDC_ANGLE ? angle_ : id == IDC_BRIGHT ? bright_ : id == IDC_SATU ? satu_ : id == IDC_PREDIV ? preDiv_
                                                                                                             : nullptr;
}

QLineEdit* CGetVerlauf::Edit(int id) const {
  return id == IDC_ANGLE_EDIT ? angleEdit_ : id == IDC_BRIGHT_EDIT ? brightEdit_ : id == IDC_SATU_EDIT ? satuEdit_
                                                                                                       : nullptr;
}

std::unique_ptr<CDib> CGetVerlauf::Render(CDib& source) { return model_.Render(source); }

void CGetVerlauf::BuildLayout() {
  const unsigned fixed = LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT;
  // Builds one column from top to bottom: number box, slider, caption. Only the slider has a free
  // height and so takes up what the dialog gains.
  auto column = [&](int edit, int slider, int caption) {
    return Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 60) << Item(edit, fixed, 0, 0, -1, -1)
                                                              << Item(slider, LAYOUT_FIXED_WIDTH | LAYOUT_ALIGN_HCENTER, 0,
                                                                      0, -1, 60)
                                                              << Item(caption, fixed, 0, 0, -1, -1);
  };
  CPaneRef buttons = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  // 1 and 2 are OK and Cancel, found by id like the other controls.
  for (int id : {1, 2, int(IDC_RESET)}) buttons << Item(id, fixed, 0, 0, -1, -1);
  CreateRoot(LAYOUT_VERTICAL, 5, 0)
      << (Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0)
          << (Pane(LAYOUT_VERTICAL, 0, 5, 0, 0)
              << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0) << Item(kPreDivCaption, fixed, 0, 0, -1, -1)
                                                                        << Item(IDC_PREDIV, LAYOUT_FIXED_HEIGHT, 0, 0, 60, -1))
              << Item(IDC_PREVIEW, 0, 0, 0, 160, 160))
          << column(IDC_ANGLE_EDIT, IDC_ANGLE, kAngleCaption) << column(IDC_BRIGHT_EDIT, IDC_BRIGHT, kBrightCaption)
          << column(IDC_SATU_EDIT, IDC_SATU, kSatuCaption))
      << buttons;
  UpdateLayout();

  model_.Load(Settings());
  // Angle positions run from 0 to 360, the other two from 0 to 512. These are slider positions;
  // the model converts them to and from the values in the boxes.
  StyleSlider(angle_, 0, 360, 15, 15, 0x0000FF, 0xAAAAE6, 0x8080C0, true);
  StyleSlider(bright_, 0, 512, 21, 21, 0xFFFFFF, 0xC0C0C0, 0x808080, true);
  StyleSlider(satu_, 0, 512, 21, 21, 0xFFFFFF, 0xDC80DC, 0x808080, true);
  ShowPreDiv(preDiv_, model_.preDiv);
  ShowValues(nullptr);
}

// Comes after the values are shown, because setText() drops a selection. With the text selected,
// the first key typed replaces the angle.
void CGetVerlauf::AfterInit() {
  angleEdit_->setFocus();
  angleEdit_->selectAll();
}

// typed is the box the user is writing in, or null. Its text is left alone, as rewriting it would
// move the cursor: while an angle is typed, the three sliders and the other two boxes follow, but
// the angle's text stays as entered.
void CGetVerlauf::ShowValues(QLineEdit* typed) {
  ShowSlider(angle_, model_.AnglePos());
  ShowSlider(bright_, model_.BrightnessPos());
  ShowSlider(satu_, model_.SaturationPos());
  if (typed != angleEdit_) angleEdit_->setText(QString::fromStdString(model_.AngleText()));
  if (typed != brightEdit_) brightEdit_->setText(QString::number(model_.values.brightness));
  if (typed != satuEdit_) satuEdit_->setText(QString::number(model_.values.saturation));
}

void CGetVerlauf::accept() {
  CPreviewDialog::accept();
  // The values are still in model_ after the base class has closed the dialog. exec() returns only
  // when this method is done, so applied_ is set by the time the caller goes on.
  applied_ = ApplyBrightnessGradientTo(doc_, model_.values, worker_);
}
