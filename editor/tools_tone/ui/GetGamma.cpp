/*
 * Connects the gamma dialog's three mode buttons and its one slider to the gamma model. A click
 * sets the mode, refreshes the value display, the checked button and then the preview. The
 * slider's limits and positions come from the model class, so this code does no conversion of its
 * own.
 */
#include "editor/tools_tone/ui/GetGamma.h"

#include <QSignalBlocker>

#include "editor/shell/ui/WindowHelpers.h"

namespace {
constexpr int kValueCaption = 66937;
}  // namespace

CGetGamma::CGetGamma(const AdjustDialogEnv& env, QWidget* parent)
    : CAdjustDialog(env, tr("Gamma correction"), "Gamma", "Bild.htm", "GammaKorrektur", parent) {
  SetValueIds(IDC_VALUE, IDC_VALUE_EDIT, NewCaption(this, tr("Value"), kValueCaption));
  const int ids[3] = {IDC_MODE_GAMMA, IDC_MODE_DARKEN, IDC_MODE_LIGHTEN};
  const QString texts[3] = {tr("Gamma"), tr("Darken (Multiplikation)"), tr("Lighten (negative Multiplikation)")};
  for (int mode = 0; mode < 3; ++mode) {
    modes_[mode] = new QPushButton(texts[mode], this);
    DecorateRadioButton(*modes_[mode], false);
    modes_[mode]->setAutoExclusive(true);
    AddRowButton(modes_[mode], ids[mode]);
    connect(modes_[mode], &QPushButton::clicked, this, [this, mode] {
      // SetMode runs before ShowValue because slider position and text are both read back from the
      // model.
      model_.SetMode(mode);
      ShowValue(true);
      for (int m = 0; m < 3; ++m) modes_[m]->setChecked(m == mode);
      Invalidate();
    });
  }
}

std::unique_ptr<CDib> CGetGamma::Render(CDib& source) { return ApplyGamma(*this, source, model_.values); }

void CGetGamma::SetupControls() {
  CPaintedSliderCtrl* s = ValueSlider();
  s->setRange(CGammaModel::SliderMin(), CGammaModel::SliderMax());
  s->setPageStep(10);
  s->setSingleStep(1);
  s->setTickInterval(10);
  s->setTickPosition(QSlider::TicksBothSides);
  // Swaps the ends at which Qt draws minimum and maximum; the values themselves stay the same.
  s->setInvertedAppearance(true);
  s->SetThumbColor(0xFFFFFF);
  s->SetChannelColor(0xC0C0C0);
  s->SetSelectionColor(0x808080);
  for (int m = 0; m < 3; ++m) modes_[m]->setChecked(m == model_.values.mode);
}

void CGetGamma::ShowValue(bool withText) {
  CPaintedSliderCtrl* s = ValueSlider();
  {
    // Without the blocker setValue would emit valueChanged, and a mere refresh could come back as
    // a move made by the user.
    const QSignalBlocker block(s);
    s->setValue(model_.SliderPos());
  }
  s->SetSelection(0, model_.SliderPos());
  if (withText) ShowText(ValueEdit(), model_.EditText());
}
