/*
 * Derives three channel offsets from a clicked spot or an outlined region and shows their effect.
 * Both ways convert preview points to image points, average the document's pixels there and hand
 * the mean to OffsetsFor. The mean comes from the document and not from the corrected preview, so
 * a new pick replaces the offsets instead of adding to them.
 */
#include "editor/tools_tone/ui/GetWhiteBalance.h"

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/tools_tone/ui/WhiteBalancePreviewSurface.h"
#include "editor/view/ui/PolyTracker.h"

CGetWhiteBalance::CGetWhiteBalance(const AdjustDialogEnv& env, QWidget* parent)
    : CPreviewDialog(env, tr("Whitebalance"), "WhiteBal", "Bild.htm", "Weißabgleich", parent),
      values_(kWhiteBalance.Defaults()),
      preDiv_(NewSlider(IDC_PREDIV, Qt::Horizontal)),
      region_(WithId(new QPushButton(this), IDC_REGION)),
      reset_(WithId(new QPushButton(tr("0-Position"), this), IDC_RESET)) {
  region_->setToolTip(tr("Region"));
  resize(420, 360);
  connect(preDiv_, &QSlider::valueChanged, this, [this](int pos) {
    m_nPreDiv = pos;
    preDiv_->SetSelection(0, pos);
    // While the handle is held, a move calls Refresh; a change by keyboard or program goes through
    // Invalidate.
    if (preDiv_->isSliderDown())
      Refresh();
    else
      Invalidate();
  });
  // Letting go of the handle does not change the value, so valueChanged stays silent and the
  // Invalidate after a drag has to come from here.
  connect(preDiv_, &QSlider::sliderReleased, this, [this] { Invalidate(); });
  connect(reset_, &QPushButton::clicked, this, [this] {
    values_ = {0, 0, 0};
    Invalidate();
  });
  connect(region_, &QPushButton::clicked, this, &CGetWhiteBalance::OnRegion);
}

void CGetWhiteBalance::BuildLayout() {
  CPaneRef buttons = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {int(IDC_RESET), int(IDC_REGION), 2, 1})
    buttons << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  CreateRoot(LAYOUT_VERTICAL, 5, 0) << Item(IDC_PREDIV, LAYOUT_FIXED_HEIGHT, 0, 0, 60, -1)
                                    << Item(IDC_PREVIEW, 0, 0, 0, 160, 160) << buttons;
  UpdateLayout();
  // Without a settings service the slider starts at the field's default.
  ShowPreDiv(preDiv_, Env().services.settings ? LoadField(kPreDivField, Settings()) : kPreDivField.def);
}

void CGetWhiteBalance::AfterInit() {
  DecorateButton(*reset_, 190);
  DecorateButton(*region_, 457);
}

std::unique_ptr<CDib> CGetWhiteBalance::Render(CDib& source) { return ApplyWhiteBalance(*this, source, values_); }

void CGetWhiteBalance::OnClick(plat::Point* point) {
  if (!Document()) return;
  plat::Point at{0, 0};
  PreviewToImage(point, &at);
  int r = 0, g = 0, b = 0;
  // If no mean can be formed around the point, the former offsets stay in force.
  if (!MeanAround(*Document(), at.x, at.y, r, g, b)) return;
  values_ = OffsetsFor(r, g, b);
  Invalidate();
}

bool CGetWhiteBalance::UseRegion(const CPoly2D& polygon) {
  if (polygon.GetSize() <= 2 || !Document()) return false;
  CPoly2D inImage;
  for (int i = 0; i < polygon.GetSize(); ++i) {
    plat::Point at{0, 0};
    PreviewToImage(&polygon[i], &at);
    inImage.Add(at);
  }
  CRegionSum sum;
  // The check for a zero count also protects the three divisions below, which drop the remainder:
  // a sum of 1000 over 9 pixels gives 111.
  if (!sum.Sum(*Document(), inImage) || sum.count == 0) return false;
  values_ = OffsetsFor(int(sum.red / sum.count), int(sum.green / sum.count), int(sum.blue / sum.count));
  Invalidate();
  return true;
}

void CGetWhiteBalance::OnRegion() {
  QWidget* control = Control();
  if (!control) return;
  CWhiteBalancePreviewSurface surface(*this, Env().services);
  CPolyTracker tracker(surface);
  // The bounds start at 0, 0 in the control's own coordinates, the same ones in which UseRegion
  // expects the polygon.
  const plat::Rect bounds{0, 0, control->width(), control->height()};
  if (tracker.Track(nullptr, &bounds)) UseRegion(tracker.m_poly);
  // Also runs when the outline was cancelled or UseRegion refused it; values_ is then unchanged.
  Invalidate();
}
