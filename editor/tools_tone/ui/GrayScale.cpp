/*
 * Edits three weights that depend on one another: a move of one slider goes to the model, and all
 * three sliders and texts are then shown anew from it. Red uses the base dialog's value controls,
 * green and blue get added columns. A grey image is turned away before the base dialog's
 * initialisation runs.
 */
#include "editor/tools_tone/ui/GrayScale.h"

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "imagelib/ops/Paint24.h"
#include "editor/shell/KalveroStrings.h"
#include "platform/Prompter.h"

namespace {
const int kChannelCaptions[3] = {66947, 66948, 66949};
}  // namespace

CGrayScale::CGrayScale(const AdjustDialogEnv& env, QWidget* parent)
    : CAdjustDialog(env, tr("Black-and-White"), "BlackWhite", "Bild.htm", "SchwarzWeiss", parent) {
  const QString texts[3] = {tr("Red fixed"), tr("Green fixed"), tr("Blue fixed")};
  for (int c = 0; c < 3; ++c) {
    fixed_[c] = WithId(new QPushButton(texts[c], this), kFixedIds[c]);
    DecorateCheckButton(*fixed_[c], false);
    connect(fixed_[c], &QPushButton::clicked, this, [this, c](bool on) {
      model_.SetFixed(c, on);
      // Fixing one channel can release another, so all three buttons are set from the model and
      // not just the one clicked.
      for (int i = 0; i < 3; ++i) {
        const QSignalBlocker block(fixed_[i]);
        fixed_[i]->setChecked(model_.Fixed(i));
      }
    });
  }
  const QString channels[3] = {tr("Red"), tr("Green"), tr("Blue")};
  SetValueIds(kSliderIds[0], kEditIds[0], fixed_[0], NewCaption(this, channels[0], kChannelCaptions[0]));
  // Weights are changed by slider only. OnValueEdit accordingly accepts no text, and the two added
  // columns have no text handler.
  ValueEdit()->setReadOnly(true);
  for (int c = 1; c < 3; ++c) {
    sliders_[c - 1] = NewSlider(kSliderIds[c]);
    edits_[c - 1] = NewEdit(kEditIds[c], true);
    AddColumn(edits_[c - 1], sliders_[c - 1], fixed_[c], [this, c](int pos) { model_.OnSlider(c, pos); }, nullptr,
              NewCaption(this, channels[c], kChannelCaptions[c]));
  }
}

bool CGrayScale::OnInitDialog() {
  CPaint24 paint;
  if (Env().image && paint.Init(*Env().image) && paint.IsGrayLevel()) {
    plat::MessageBox(Env().services.prompter, KalveroStrings().Get(536), "Kalvero", plat::MB_OK);
    // The call is queued, so the dialog closes once control is back in the event loop and not in
    // the middle of its own initialisation.
    QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
    return false;
  }
  return CAdjustDialog::OnInitDialog();
}

void CGrayScale::SetupControls() {
  // Red sits in the lowest byte of these colours, so 0x0000FF is the red thumb and 0xFF0000 the
  // blue one.
  const plat::ColorRef thumbs[3] = {0x0000FF, 0x00FF00, 0xFF0000};
  for (int c = 0; c < 3; ++c) StyleSlider(WeightSlider(c), 0, 1000, 50, 50, thumbs[c], 0xC0C0C0, 0x808080);
}

void CGrayScale::ShowValue(bool) {
  // The texts follow the rebalanced weights after every move.
  for (int c = 0; c < 3; ++c) {
    ShowSlider(WeightSlider(c), model_.Pos(c), 0);
    ShowText(WeightEdit(c), model_.Text(c));
  }
}
