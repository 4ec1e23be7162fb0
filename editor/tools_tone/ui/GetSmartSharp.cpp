/*
 * Lays out an amount and a radius, each with a slider and a text field, and shows the model's
 * values in them. The amount takes the base dialog's value column, the radius a column of its own.
 */
#include "editor/tools_tone/ui/GetSmartSharp.h"

#include "editor/shell/ui/WindowHelpers.h"

namespace {
constexpr int kSharpCaption = 66927, kRadiusCaption = 66928;
}  // namespace

CGetSmartSharp::CGetSmartSharp(const AdjustDialogEnv& env, QWidget* parent)
    : CAdjustDialog(env, tr("SmartSharp"), "SmartSharp", "Effekte.htm", "KantenSchaerfen", parent),
      radius_(NewSlider(IDC_RADIUS)),
      radiusEdit_(NewEdit(IDC_RADIUS_EDIT)) {
  WithoutReset();
  SetValueIds(IDC_AMOUNT, IDC_AMOUNT_EDIT, NewCaption(this, tr("Sharp"), kSharpCaption));
  // The base dialog's value hooks serve the amount, so the radius brings its own two handlers, one
  // for slider moves and one for typed text.
  AddColumn(
      radiusEdit_, radius_, NewCaption(this, tr("Radius"), kRadiusCaption), [this](int pos) { model_.values.radius = radiusAxis_.FromPos(pos); },
      [this](const QString& t) { return radiusAxis_.Take(t.toStdString(), model_.values.radius); });
}

void CGetSmartSharp::SetupControls() {
  StyleSlider(ValueSlider(), 0, 192, 10, 16, 0xFFFFFF, 0xC0C0C0, 0x808080);
  StyleSlider(radius_, 0, 16, 2, 16, 0xFFFFFF, 0xC0C0C0, 0x808080);
}

void CGetSmartSharp::ShowValue(bool withText) {
  ShowSlider(ValueSlider(), amount_.Pos(model_.values.amount), 0);
  ShowSlider(radius_, radiusAxis_.Pos(model_.values.radius), 0);
  // The sliders have been moved by now in either case; the texts are rewritten on request only.
  if (!withText) return;
  ShowText(ValueEdit(), amount_.Show(model_.values.amount));
  ShowText(radiusEdit_, radiusAxis_.Show(model_.values.radius));
}
