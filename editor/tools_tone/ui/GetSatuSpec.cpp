/*
 * Adjusts the saturation of a band of hues and paints that band on a strip beside the sliders. The
 * base's value slider carries the saturation; hue and width have columns of their own. Sliders,
 * edits and a colour picked in the preview all change the same CSatuSpecModel, and the strip reads
 * its values when it paints, so changes to the band are followed by a repaint of the strip.
 */
#include "editor/tools_tone/ui/GetSatuSpec.h"

#include <QPainter>

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "imagelib/ui/SectionImage.h"

namespace {
constexpr int kSaturationCaption = 66956, kCentreCaption = 66957, kWidthCaption = 66958;

// The hue strip with the band of the dialog's values.
class CHueStrip : public QWidget {
 public:
  // Keeps a reference, not a copy: the next paint shows the model's current values.
  CHueStrip(const SatuSpecValues& values, QWidget* parent) : QWidget(parent), values_(values) { setFixedWidth(24); }
  void paintEvent(QPaintEvent*) override {
    int low, high;
    SatuSpecBand(values_, low, high);
    std::unique_ptr<CDib> strip = PaintHueStrip(width(), height(), low, high);
    if (!strip) return;
    QPainter(this).drawImage(0, 0, SectionToImage(*strip));
  }

 private:
  const SatuSpecValues& values_;
};
}  // namespace

CGetSatuSpec::CGetSatuSpec(const AdjustDialogEnv& env, QWidget* parent)
    : CAdjustDialog(env, tr("Saturation spectral"), "SatuSpec", "Bild.htm", "FarbsaettigungSpektral", parent),
      strip_(WithId(new CHueStrip(model_.values, this), IDC_STRIP)),
      centre_(NewSlider(IDC_CENTRE)),
      width_(NewSlider(IDC_WIDTH)),
      centreEdit_(NewEdit(IDC_CENTRE_EDIT)),
      widthEdit_(NewEdit(IDC_WIDTH_EDIT)) {
  using M = CSatuSpecModel;
  ResetButton()->setText(tr("Neutral"));
  SetValueIds(IDC_VALUE, IDC_VALUE_EDIT, NewCaption(this, tr("Saturation"), kSaturationCaption));
  AddSideControl(strip_);
  const std::pair<M::Slider, std::pair<QLineEdit*, CPaintedSliderCtrl*>> cols[2] = {{M::kCentre, {centreEdit_, centre_}},
                                                                                    {M::kWidth, {widthEdit_, width_}}};
  // s is captured by value because the loop variable ends before the handlers run. Text the model
  // refuses returns false and leaves the strip as it is.
  for (const auto& [s, c] : cols)
    AddColumn(
        c.first, c.second,
        s == M::kCentre ? NewCaption(this, tr("Hue"), kCentreCaption) : NewCaption(this, tr("Width"), kWidthCaption),
        [this, s = s](int pos) {
          model_.OnSlider(s, pos);
          // repaint() draws at once, so the band keeps up with the dragged slider.
          strip_->repaint();
        },
        [this, s = s](const QString& t) {
          if (!model_.OnEdit(s, t.toStdString())) return false;
          strip_->repaint();
          return true;
        });
}

void CGetSatuSpec::SetupControls() {
  // Saturation runs from 0 to 400; hue and width run from 0 to 360, one full colour circle.
  StyleSlider(ValueSlider(), 0, 400, 10, 20, 0xFFFFFF, 0xDC80DC, 0xC0C0C0);
  StyleSlider(centre_, 0, 360, 10, 20, 0x80FFFF, 0x8080DC, 0x8080DC);
  StyleSlider(width_, 0, 360, 10, 20, 0xFFFFFF, 0x808080, 0x808080);
}

void CGetSatuSpec::ShowValue(bool withText) {
  using M = CSatuSpecModel;
  ShowSlider(ValueSlider(), model_.Pos(M::kSaturation), 0);
  ShowSlider(centre_, model_.Pos(M::kCentre), 0);
  ShowSlider(width_, model_.Pos(M::kWidth), 0);
  if (!withText) return;
  ShowText(ValueEdit(), model_.Text(M::kSaturation));
  ShowText(centreEdit_, model_.Text(M::kCentre));
  ShowText(widthEdit_, model_.Text(M::kWidth));
}

void CGetSatuSpec::OnClick(plat::Point* point) {
  // The colour shown at the clicked point of the preview.
  const QImage shown = Painted();
  // valid() also rejects points outside the image, so pixel() is not asked for one that does not
  // exist.
  if (!point || !shown.valid(point->x, point->y)) return;
  const QRgb c = shown.pixel(point->x, point->y);
  // Packs red into the low byte: (200, 100, 50) becomes 0x3264C8.
  model_.OnPickedColour(plat::ColorRef(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16)));
  ShowValue(true);
  strip_->repaint();
  Invalidate();
}
