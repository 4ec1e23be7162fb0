/*
 * Connects the contrast dialog's method buttons, strength slider and black and white points to one
 * model, from which the controls are filled and the picture is rendered. A method button changes
 * the model first, then brings controls and preview into line. In method 2 data also flows back:
 * Render can store the points found for the picture, and a click on the preview can set one from a
 * pixel.
 */
#include "editor/tools_tone/ui/GetContrast.h"

#include "editor/shell/ui/WindowHelpers.h"

namespace {
constexpr int kStrengthCaption = 66939, kBlackCaption = 66940, kWhiteCaption = 66941;
}  // namespace

CGetContrast::CGetContrast(const AdjustDialogEnv& env, QWidget* parent)
    : CAdjustDialog(env, tr("Contrast enhancement"), "Contrast", "Bild.htm", "KontrastEinstellen", parent),
      black_(NewSlider(IDC_BLACK)),
      white_(NewSlider(IDC_WHITE)),
      blackEdit_(NewEdit(IDC_BLACK_EDIT)),
      whiteEdit_(NewEdit(IDC_WHITE_EDIT)) {
  SetValueIds(IDC_VALUE, IDC_VALUE_EDIT, NewCaption(this, tr("Strength"), kStrengthCaption));
  const QString texts[5] = {tr("Linear"), tr("Histogram"), tr("Automatic"), tr("Shadow/Lights"), tr("Contrast-masking")};
  for (int m = 0; m < 5; ++m) {
    methods_[m] = new QPushButton(texts[m], this);
    DecorateRadioButton(*methods_[m], false);
    methods_[m]->setAutoExclusive(true);
    AddRowButton(methods_[m], kMethodIds[m]);
    connect(methods_[m], &QPushButton::clicked, this, [this, m] {
      // The model has to change first: ShowValue, Enable and the following render all read the
      // method and values from it.
      model_.SetMethod(m);
      ShowValue(true);
      Enable();
      Invalidate();
    });
  }
  for (CContrastModel::Slider s : {CContrastModel::kBlack, CContrastModel::kWhite})
    AddColumn(
        PointEdit(s), PointSlider(s),
        s == CContrastModel::kBlack ? NewCaption(this, tr("Black"), kBlackCaption)
                                    : NewCaption(this, tr("White"), kWhiteCaption), [this, s](int pos) { model_.OnSlider(s, pos); },
        [this, s](const QString& text) { return model_.OnEdit(s, text.toStdString()); });
}

void CGetContrast::SetupControls() {
  const plat::ColorRef face = CPaintedSliderCtrl::SystemColors().buttonFace;
  StyleSlider(ValueSlider(), 0, 256, 16, 16, 0xFFFFFF, 0x808080, 0xC0C0C0);
  StyleSlider(black_, 0, 255, 16, 16, 0xFFFFFF, 0x000000, face);
  StyleSlider(white_, 0, 255, 16, 16, 0xFFFFFF, face, 0xFFFFFF);
  Enable();
}

// Derives the enabled states and the checked button from the model alone, so it has to run after a
// change of method.
void CGetContrast::Enable() {
  ValueSlider()->setEnabled(model_.ValueEnabled());
  ValueEdit()->setEnabled(model_.ValueEnabled());
  for (QWidget* w : {(QWidget*)black_, (QWidget*)white_, (QWidget*)blackEdit_, (QWidget*)whiteEdit_})
    w->setEnabled(model_.PointsEnabled());
  // Qt refuses to uncheck the checked button of an exclusive row, and checking another releases
  // it: from method 1 to 3, the call for 1 changes nothing and the call for 3 clears it.
  // setChecked emits no clicked, so the handler is not entered again.
  for (int m = 0; m < 5; ++m) methods_[m]->setChecked(m == model_.values.method);
}

void CGetContrast::ShowValue(bool withText) {
  using S = CContrastModel;
  ShowSlider(ValueSlider(), model_.Pos(S::kValue), 0);
  ShowSlider(black_, model_.Pos(S::kBlack), 0);
  ShowSlider(white_, model_.Pos(S::kWhite), 0);
  if (!withText) return;
  ShowText(ValueEdit(), model_.Text(S::kValue));
  ShowText(blackEdit_, model_.Text(S::kBlack));
  ShowText(whiteEdit_, model_.Text(S::kWhite));
}

std::unique_ptr<CDib> CGetContrast::Render(CDib& source) {
  if (model_.values.method != 2) return ApplyContrast(*this, source, model_.values);
  // The search works on a copy, so a null result leaves the model's points untouched. If the model
  // holds 0 and 255 and the search ends with 12 and 240, those two are stored and shown.
  ContrastValues v = model_.values;
  std::unique_ptr<CDib> out = ApplyContrastFound(*this, source, v);
  if (out && (v.black != model_.values.black || v.white != model_.values.white)) {
    model_.values.black = v.black;
    model_.values.white = v.white;
    ShowValue(true);
  }
  return out;
}

void CGetContrast::OnClick(plat::Point* point) {
  if (model_.values.method != 2 || !Document()) return;
  plat::Point at{0, 0};
  PreviewToImage(point, &at);
  // A brightness the model does not take changes nothing, so controls and preview stay as they
  // are.
  if (!model_.OnPickedBrightness(CContrastModel::PickBrightness(*Document(), at.x, at.y))) return;
  ShowValue(true);
  Invalidate();
}
