/*
 * Lightens or changes the corners with two sliders whose symmetric range is worked out from the
 * image size. The sliders run against the stored values, so positions are negated on the way in
 * and again on the way out. Render corrects the preview picture and refreshes the six corner
 * read-outs from the result.
 */
#include "editor/tools_tone/ui/GetVignette.h"

#include <QApplication>
#include <QLabel>

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {
constexpr int kCornersCaption = 66933;
}  // namespace

CGetVignette::CGetVignette(const AdjustDialogEnv& env, QWidget* parent)
    : CAdjustDialog(env, tr("Dark corner reduction"), "Vignette", "Effekte.htm", "Vignettierung", parent),
      saturation_(NewSlider(IDC_SATURATION)),
      saturationEdit_(NewEdit(IDC_SATURATION_EDIT)) {
  m_bRightToggle = false;
  SetValueIds(ControlId(ValueSlider()), ControlId(ValueEdit()), NewCaption(this, tr("Brightness"), 66915));
  m_bUseMask = false;  // OK applies to the whole image
  // The saturation is stored with the opposite sign of its slider: position -200 becomes 200, and
  // ShowValue turns it back into -200.
  AddColumn(
      saturationEdit_, saturation_, NewCaption(this, tr("Saturation"), 66916), [this](int pos) { model_.values.saturation = -pos; },
      [this](const QString& t) { return TakeVignetteText(t.toStdString(), model_.values.saturation); });
  // The corners' mean brightness: top left, middle and right, then bottom.
  AddUnderPreview(NewCaption(this, tr("Corners"), kCornersCaption));
  for (int i = 0; i < 6; ++i) {
    readouts_[i] = NewEdit(kReadoutIds[i], true);
    readouts_[i]->setFixedWidth(40);
    AddUnderPreview(readouts_[i]);
  }
}

void CGetVignette::SetupControls() {
  // Without an image, or with one of zero width, the range keeps the value it had.
  if (Env().image && Env().image->Width() > 0) m_nRange = VignetteRange(Env().image->Width(), Env().image->Lines());
  // A range of 800 gives a step of 80. Below 10 the integer division would give 0, so the step is
  // held at 1 or more.
  const int tick = std::max(1, m_nRange / 10);
  StyleSlider(ValueSlider(), -m_nRange, m_nRange, 10, tick, 0xFFFFFF, 0x808080, 0xC0C0C0);
  StyleSlider(saturation_, -m_nRange, m_nRange, 10, tick, 0xFFFFFF, 0xDC80DC, 0xC0C0C0);
}

void CGetVignette::ShowValue(bool withText) {
  ShowSlider(ValueSlider(), -model_.values.brightness, -m_nRange);
  ShowSlider(saturation_, -model_.values.saturation, -m_nRange);
  if (!withText) return;
  ShowText(ValueEdit(), axis_.Show(model_.values.brightness));
  ShowText(saturationEdit_, satAxis_.Show(model_.values.saturation));
}

std::unique_ptr<CDib> CGetVignette::Render(CDib& source) {
  CDib* doc = Document();
  if (!doc) return nullptr;
  // The document's own width and height go along with source, which may be a scaled copy with
  // other dimensions.
  std::unique_ptr<CDib> out = ApplyVignetteScaled(source, model_.values, doc->Width(), doc->Lines());
  int read[6];
  // A failed read-out discards the corrected picture too, and the six fields keep their former
  // numbers.
  if (!out || !VignetteReadouts(*out, read)) return nullptr;
  // Read-out order: 906, 907, 908, 910, 912, 914.
  for (int i = 0; i < 6; ++i) readouts_[i]->setText(QString::number(read[i]));
  return out;
}
