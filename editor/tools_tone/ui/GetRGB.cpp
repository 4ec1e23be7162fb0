/*
 * Builds a colour dialog on top of CAdjustDialog and passes its controls on to a
 * CColorAdjustModel. Red uses the base's value slider and edit, while green, blue and common get
 * columns of their own. The temperature slider under the preview and the "Negative" button are
 * connected here by hand. A change goes to the model first; ShowValue() then copies the model back
 * to the controls, so the model and not a slider holds the current state.
 */
#include "editor/tools_tone/ui/GetRGB.h"

#include <QPainter>

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {
// A swatch at one end of the temperature slider.
class CSwatch : public QWidget {
 public:
  CSwatch(plat::ColorRef c, QWidget* parent) : QWidget(parent), colour_(c) { setFixedSize(16, 16); }
  void paintEvent(QPaintEvent*) override {
    // A ColorRef has red in its low byte: 0x0078F2 gives red 242, green 120, blue 0, the orange of
    // the warm end.
    QPainter(this).fillRect(rect(), QColor(colour_ & 0xFF, (colour_ >> 8) & 0xFF, (colour_ >> 16) & 0xFF));
  }

 private:
  plat::ColorRef colour_;
};

constexpr int kRedCaption = 66942, kGreenCaption = 66943, kBlueCaption = 66944, kCommonCaption = 66945,
              kTemperatureCaption = 66946;
}  // namespace

CGetRGB::CGetRGB(const AdjustDialogEnv& env, QWidget* parent)
    : CAdjustDialog(env, tr("Color adjustment"), "RGB", "Bild.htm", "Farbabgleich", parent),
      temperature_(NewSlider(IDC_TEMPERATURE, Qt::Horizontal)),
      negative_(WithId(new QPushButton(tr("Negative"), this), IDC_NEGATIVE)) {
  using M = CColorAdjustModel;
  SetValueIds(IDC_RED, IDC_RED_EDIT, NewCaption(this, tr("Red"), kRedCaption));
  const int ids[3][2] = {{IDC_GREEN, IDC_GREEN_EDIT}, {IDC_BLUE, IDC_BLUE_EDIT}, {IDC_COMMON, IDC_COMMON_EDIT}};
  // Order green, blue, common; the c - 1 indexing below and in ShowValue() relies on it.
  for (int i = 0; i < 3; ++i) {
    sliders_[i] = NewSlider(ids[i][0]);
    edits_[i] = NewEdit(ids[i][1]);
  }
  for (M::Channel c : {M::kGreen, M::kBlue})
    AddColumn(
        edits_[c - 1], sliders_[c - 1],
        c == M::kGreen ? NewCaption(this, tr("Green"), kGreenCaption) : NewCaption(this, tr("Blue"), kBlueCaption), [this, c](int pos) { model_.OnChannelSlider(c, pos); },
        [this, c](const QString& t) { return model_.OnChannelEdit(c, t.toStdString()); });
  AddColumn(
      edits_[2], sliders_[2], NewCaption(this, tr("Common"), kCommonCaption), [this](int pos) { model_.OnCommonSlider(pos); },
      [this](const QString& t) { return model_.OnCommonEdit(t.toStdString()); });
  QLabel* temperature = NewCaption(this, tr("Temperature"), kTemperatureCaption);
  temperature->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  AddUnderPreview(temperature);
  AddUnderPreview(WithId(new CSwatch(0x0078F2, this), IDC_WARM));
  // 257 positions: room for about one pixel per position and a half.
  temperature_->setMinimumWidth(170);
  AddUnderPreview(temperature_, true);
  AddUnderPreview(WithId(new CSwatch(0xFFAA14, this), IDC_COLD));
  AddRowButton(negative_, IDC_NEGATIVE);
  // ShowValue() has to follow the model call, as it shows what the model made of the position;
  // Invalidate() then asks for a new picture.
  connect(temperature_, &QSlider::valueChanged, this, [this](int pos) {
    model_.OnTemperature(pos);
    ShowValue(true);
    Invalidate();
  });
  connect(negative_, &QPushButton::clicked, this, [this] {
    model_.OnNegative();
    Invalidate();
  });
}

void CGetRGB::SetupControls() {
  // The colours are ColorRefs too, so 0x0000FF is pure red here and 0xFF0000 on the blue slider is
  // pure blue.
  StyleSlider(ValueSlider(), 0, 256, 1, 16, 0x0000FF, 0xAAAAE6, 0x8080C0);
  StyleSlider(sliders_[0], 0, 256, 1, 16, 0x00FF00, 0xAAE6AA, 0x80C080);
  StyleSlider(sliders_[1], 0, 256, 1, 16, 0xFF0000, 0xE6AAAA, 0xC08080);
  StyleSlider(sliders_[2], 0, 256, 1, 8, 0xFFFFFF, 0xC0C0C0, 0x808080);
  StyleSlider(temperature_, 0, 256, 16, 16, 0xFFFFFF, 0xC0C0C0, 0x808080);
  DecorateButton(*negative_, 336);
}

void CGetRGB::ShowValue(bool withText) {
  using M = CColorAdjustModel;
  for (M::Channel c : {M::kRed, M::kGreen, M::kBlue}) {
    // The factor is turned into a slider position by the channel's own axis; the closing 0 is the
    // lower end set in SetupControls().
    ShowSlider(ChannelSlider(c), M::Axis(c).Pos(model_.Factor(c)), 0);
    if (withText) ShowText(c == M::kRed ? ValueEdit() : edits_[c - 1], M::Axis(c).Show(model_.Factor(c)));
  }
  ShowSlider(sliders_[2], M::CommonAxis().Pos(model_.common), 0);
  if (withText) ShowText(edits_[2], M::CommonAxis().Show(model_.common));
  // Without the blocker a changed position would emit valueChanged and run the temperature handler
  // again from inside ShowValue().
  const QSignalBlocker block(temperature_);
  temperature_->setValue(model_.temperature);
}
