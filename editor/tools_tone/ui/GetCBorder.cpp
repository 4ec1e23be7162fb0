/*
 * Builds the colour fringe dialog on the shared adjust dialog: the slider or edit changes model_,
 * and Render asks for the currently visible region and corrects that part of the document with the
 * model's coefficient.
 */
#include "editor/tools_tone/ui/GetCBorder.h"

#include <QSignalBlocker>

#include "editor/shell/ui/WindowHelpers.h"

namespace {
constexpr int kCorrectionCaption = 66938;
}  // namespace

CGetCBorder::CGetCBorder(const AdjustDialogEnv& env, std::function<plat::Rect()> visibleRegion, QWidget* parent)
    : CAdjustDialog(env, tr("Reduce colorborder"), "CBorder", "Effekte.htm", "Farbsaum", parent),
      region_(std::move(visibleRegion)) {
  SetValueIds(IDC_VALUE, IDC_VALUE_EDIT, NewCaption(this, tr("Correction"), kCorrectionCaption));
  PreDivSlider()->hide();
  m_bUseMask = false;
}

std::unique_ptr<CDib> CGetCBorder::Render(CDib&) {
  CDib* image = Document();
  if (!image || !region_) return nullptr;
  const double k = model_.Coefficient();
  // The middle channel stays put and the outer two shift by equal, opposite amounts: k = 0.5 gives
  // -0.5, 0, 0.5.
  const double ks[3] = {-k, 0, k};
  return RenderRegionFitted(*this, *image, ks, region_(), ClientWidth(), ClientHeight());
}

void CGetCBorder::SetupControls() {
  CPaintedSliderCtrl* s = ValueSlider();
  s->setRange(0, 2 * CCBorderModel::kRange);
  s->setPageStep(10);
  s->setSingleStep(1);
  s->setTickInterval(100);
  s->setTickPosition(QSlider::TicksBothSides);
  s->setInvertedAppearance(true);
  s->SetThumbColor(0xFFFFFF);
  s->SetChannelColor(0xC0C0C0);
  s->SetSelectionColor(0x808080);
}

void CGetCBorder::ShowValue(bool withText) {
  CPaintedSliderCtrl* s = ValueSlider();
  {
    // Without the block, setValue would signal a change and run the slider's handler again.
    const QSignalBlocker block(s);
    s->setValue(model_.SliderPos());
  }
  s->SetSelection(0, model_.SliderPos());
  if (withText) ShowText(ValueEdit(), model_.EditText());
}
