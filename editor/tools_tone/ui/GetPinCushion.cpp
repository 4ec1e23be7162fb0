/*
 * Builds the pincushion dialog, fills its two calibration lists from the calibration folder and
 * starts the automatic corrections. The slider and edit work through the model at once, while the
 * lists have no handler here and are read by ReadControls when needed. An automatic button loads
 * its calibration and ends the dialog, leaving its kind for the caller. On closing, the last
 * choices are stored and both calibrations read again.
 */
#include "editor/tools_tone/ui/GetPinCushion.h"

#include <QLabel>
#include <QSignalBlocker>

#include "editor/shell/ui/WindowHelpers.h"

namespace {
constexpr int kCorrectionCaption = 66930, kCurveCaption = 66931, kTableCaption = 66932;
}  // namespace

// The calibration is kept by reference and used up to OnDestroy, so it must outlive the dialog.
CGetPinCushion::CGetPinCushion(const AdjustDialogEnv& env, CLensCalibration& calibration, QWidget* parent)
    : CAdjustDialog(env, tr("Pincushion"), "PinCushion", "Umformen.htm", "Kissenentzerrung", parent),
      cal_(calibration),
      raster_(new QCheckBox(tr("Raster"), this)),
      curve_(new QComboBox(this)),
      auto_btn_(new QPushButton(tr("automatic correction"), this)),
      table_(new QComboBox(this)),
      autoColor_(new QPushButton(tr("autom. correction incl. color-border"), this)) {
  // Two rows, each list beside the button that uses it.
  // Decorated before the layout reads the buttons' sizes.
  DecorateButtonFromCommand(*auto_btn_, 33271);
  DecorateButton(*autoColor_, 418);
  SetValueIds(IDC_VALUE, IDC_VALUE_EDIT, NewCaption(this, tr("Correction"), kCorrectionCaption));
  AddRowControl(raster_, IDC_RASTER);
  QLabel* curveCaption = NewCaption(this, tr("Lens curve"), kCurveCaption);
  QLabel* tableCaption = NewCaption(this, tr("Color table"), kTableCaption);
  for (QLabel* caption : {curveCaption, tableCaption}) caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  AddRowControl(curveCaption, kCurveCaption);
  AddRowControl(curve_, IDC_CURVE);
  AddRowButton(auto_btn_, IDC_AUTO);
  AddRowBreak();
  AddRowControl(tableCaption, kTableCaption);
  AddRowControl(table_, IDC_TABLE);
  AddRowButton(autoColor_, IDC_AUTO_COLOR);
  // Widths of 16 characters whatever they hold: the lists are filled after
  // the layout is made, and a long file name must not push the row past the
  // dialog's edge or under its button.
  for (QComboBox* combo : {curve_, table_}) {
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(16);
  }
  PreDivSlider()->hide();
  m_bRightToggle = false;  // always the whole picture
  m_bUseMask = false;
  connect(raster_, &QCheckBox::toggled, this, [this] {
    ReadControls();
    Invalidate();
  });
  connect(auto_btn_, &QPushButton::clicked, this, [this] { OnAuto(kAutoLens); });
  connect(autoColor_, &QPushButton::clicked, this, [this] { OnAuto(kAutoLensColor); });
}

std::unique_ptr<CDib> CGetPinCushion::Render(CDib& source) { return model_.Render(source, m_nCtrlX, m_nCtrlY); }

void CGetPinCushion::SetupControls() {
  CPaintedSliderCtrl* s = ValueSlider();
  s->setRange(0, CGetPinCushionModel::kMax);
  s->setPageStep(10);
  s->setSingleStep(1);
  s->setTickInterval(10);
  s->setTickPosition(QSlider::TicksBothSides);
  s->setInvertedAppearance(true);
  s->SetThumbColor(0xFFFFFF);
  s->SetChannelColor(0xC0C0C0);
  s->SetSelectionColor(0x808080);
  const CProgramSettings* program = Env().program;
  for (auto [combo, ext, current] :
       {std::tuple{curve_, ".kx", program ? program->CalFile : std::string()},
        std::tuple{table_, ".ckx", program ? program->CCalFile : std::string()}}) {
    // Clearing and filling a list changes its current index; the blocker keeps those steps from
    // being signalled.
    const QSignalBlocker block(combo);
    combo->clear();
    // Entry 0 is empty and stands for no file; OnAuto does nothing while it is chosen.
    combo->addItem(QString());
    for (const std::string& name : CGetPinCushionModel::CalibrationNames(cal_.Folder(), ext))
      combo->addItem(QString::fromStdString(name));
    const int at = combo->findText(QString::fromStdString(current));
    // findText gives -1 for a name no longer in the folder, which falls back to the empty entry 0;
    // a name found at 3 selects 3.
    combo->setCurrentIndex(at > 0 ? at : 0);
  }
  raster_->setChecked(false);
  // setChecked emits toggled only on a change and the lists were filled silently, so the model is
  // brought up to date here.
  ReadControls();
}

void CGetPinCushion::ShowValue(bool withText) {
  CPaintedSliderCtrl* s = ValueSlider();
  {
    // Keeps the refresh from returning as a slider move and writing the position into the model
    // again.
    const QSignalBlocker block(s);
    s->setValue(model_.SliderPos());
  }
  s->SetSelection(0, model_.SliderPos());
  if (withText) ShowText(ValueEdit(), model_.EditText());
}

// Copies the raster box and both list choices into the model; call it before using those model
// fields, as the lists do not report changes.
void CGetPinCushion::ReadControls() {
  model_.raster = raster_->isChecked();
  model_.curveName = curve_->currentText().toStdString();
  model_.tableName = table_->currentText().toStdString();
}

void CGetPinCushion::OnAuto(AutoKind kind) {
  ReadControls();
  const std::string& name = kind == kAutoLens ? model_.curveName : model_.tableName;
  if (name.empty()) return;
  // If the file cannot be read the dialog stays open and auto_ keeps its value, so no request
  // reaches the caller.
  if (!(kind == kAutoLens ? cal_.ReadCalCurve(name.c_str()) : cal_.ReadCalTable(name.c_str()))) return;
  // Set before done(), since 0 is also Qt's code for a rejected dialog and only auto_ tells the
  // two apart.
  auto_ = kind;
  done(0);
}

void CGetPinCushion::OnDestroy() {
  // Read first, so that the names saved and loaded below are the ones last chosen.
  ReadControls();
  CAdjustDialog::OnDestroy();
  if (Env().services.settings) model_.SaveClose(*Env().services.settings);
  // Runs without settings too: only the saving depends on them, while the calibration is reloaded
  // either way.
  cal_.ReadCalCurve(model_.curveName.c_str());
  cal_.ReadCalTable(model_.tableName.c_str());
}
