/*
 * Lets the user choose a window of hues or brightness levels with two sliders, two edits or a
 * click into the preview, and paints the pixels inside it in a shifted colour. Each input writes
 * into window_, then ShowValues brings sliders and edits in line with it, the preview is redrawn
 * and the scale repainted. Render turns window_ into a mask; with a mask editor open the preview
 * merges through that mask, without one Render merges by itself.
 */
#include "editor/tools_tone/ui/ColorRangeBase.h"

#include <QPainter>

#include "editor/shell/ui/TypedValue.h"
#include "editor/shell/ImageHelpers.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/view/MaskEdit.h"
#include "editor/view/WhiteBalance.h"
#include "imagelib/ops/Dib8Work.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ui/SectionImage.h"

class CColorRangeBase::Scale : public QWidget {
 public:
  // Keeps only a reference to the dialog and reads window_ at paint time, so whoever changes
  // window_ must call update() on the scale.
  explicit Scale(CColorRangeBase& owner) : QWidget(&owner), owner_(owner) {
    setFixedWidth(24);
    setMinimumHeight(60);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    std::unique_ptr<CDib> pic = PaintRangeScale(owner_.window_, width(), height());
    if (!pic) return;
    QPainter(this).drawImage(0, 0, SectionToImage(pic->m_hBitmap));
  }

 private:
  CColorRangeBase& owner_;
};

namespace {
// result through mask over source, as the selection mask merges.
bool Blend(CDib& result, CDib& source, CDib& mask) {
  // Result and source must be 24 bit, the mask 8 bit, and all three of one size; otherwise nothing
  // is written and the caller gets false.
  rastel::PixelRows d, s, m;
  if (!rastel::GetRows(result, 24, d) || !rastel::GetRows(source, 24, s) || !rastel::GetRows(mask, 8, m) ||
      d.width != s.width || d.height != s.height || m.width != s.width || m.height != s.height)
    return false;
  for (int y = 0; y < d.height; ++y) {
    uint8_t* p = d.Row(y);
    const uint8_t* q = s.Row(y);
    const uint8_t* a = m.Row(y);
    // x counts bytes, three to a pixel, so x / 3 is the pixel's place in the mask. Mask 255 keeps
    // the result, 0 gives the source: with p 200, q 100 and a 51 the byte becomes (10200 + 20400)
    // / 255 = 120.
    for (int x = 0; x < 3 * d.width; ++x) p[x] = uint8_t((p[x] * a[x / 3] + q[x] * (255 - a[x / 3])) / 255);
  }
  return true;
}
}  // namespace

CColorRangeBase::CColorRangeBase(const AdjustDialogEnv& env, bool hue, const QString& caption,
                                 std::string placementKey, QWidget* parent)
    : CPreviewDialog(env, caption, std::move(placementKey), std::string(), std::string(), parent),
      window_{hue, 180, 10},
      scale_(WithId(new Scale(*this), IDC_SCALE)),
      centre_(NewSlider(IDC_CENTRE)),
      width_(NewSlider(IDC_WIDTH)),
      centreEdit_(WithId(new QLineEdit(this), IDC_CENTRE_EDIT)),
      widthEdit_(WithId(new QLineEdit(this), IDC_WIDTH_EDIT)) {
  centreEdit_->setFixedWidth(40);
  widthEdit_->setFixedWidth(40);
  resize(460, 360);
  for (CPaintedSliderCtrl* s : {centre_, width_}) {
    // Positions run against the values: with a Scale() of 255, position 55 means the value 200.
    // ShowValues subtracts the same way, so it gives the moved slider back the position it already
    // has.
    connect(s, &QSlider::valueChanged, this, [this, s](int pos) {
      (s == centre_ ? window_.centre : window_.width) = window_.Scale() - pos;
      ShowValues();
      if (s->isSliderDown())
        Refresh();
      else
        Invalidate();
      scale_->update();
    });
    // During a drag the handler above only calls Refresh; the Invalidate that keys or the wheel
    // get at once follows here, when the handle is let go.
    connect(s, &QSlider::sliderReleased, this, [this] { Invalidate(); });
  }
  for (QLineEdit* e : {centreEdit_, widthEdit_}) {
    ConnectTypedValue(
        e,
        [this, e](const QString& text) {
          const std::string t = text.toStdString();
          return e == centreEdit_ ? window_.SetCentreText(t.c_str()) : window_.SetWidthText(t.c_str());
        },
        [this](QLineEdit* keep) {
          // The edit passed as keep is left alone, so the text being typed isn't rewritten under
          // the cursor.
          ShowValues(keep);
          Invalidate();
          scale_->update();
        });
  }
}

void CColorRangeBase::BuildLayout() {
  CPaneRef okRow = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {1, 2}) okRow << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  auto column = [this](int edit, int slider) {
    return Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 0)
           << Item(edit, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
           << Item(slider, LAYOUT_FIXED_WIDTH | LAYOUT_ALIGN_HCENTER, 0, 0, -1, 60);
  };
  CreateRoot(LAYOUT_HORIZONTAL, 5, 0)
      << (Pane(LAYOUT_VERTICAL, 0, 5, 0, 0) << Item(IDC_PREVIEW, 0, 0, 0, 160, 160) << okRow)
      << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_WIDTH, 5, 0, 0)
          << Item(IDC_SCALE, LAYOUT_FIXED_WIDTH, 0, 0, -1, 60) << column(IDC_CENTRE_EDIT, IDC_CENTRE)
          << column(IDC_WIDTH_EDIT, IDC_WIDTH));
  UpdateLayout();
  // Comes last, so the sliders are styled and filled once the layout stands.
  SetupControls();
}

void CColorRangeBase::SetupControls() {
  const plat::ColorRef colours[2][3] = {{0xFFFFFF, 0xC0C0C0, 0x808080}, {0x808080, 0xC0C0C0, 0xFFFFFF}};
  CPaintedSliderCtrl* sliders[2] = {centre_, width_};
  for (int i = 0; i < 2; ++i)
    StyleSlider(sliders[i], 0, window_.Scale(), 16, 16, colours[i][0], colours[i][1], colours[i][2]);
  ShowValues();
}

// With typing null no edit matches it, and both texts are rewritten.
void CColorRangeBase::ShowValues(QLineEdit* typing) {
  const int values[2] = {window_.centre, window_.width};
  CPaintedSliderCtrl* sliders[2] = {centre_, width_};
  QLineEdit* edits[2] = {centreEdit_, widthEdit_};
  for (int i = 0; i < 2; ++i) {
    ShowSlider(sliders[i], window_.Scale() - values[i]);
    if (edits[i] != typing) edits[i]->setText(QString::number(values[i]));
  }
}

std::unique_ptr<CDib> CColorRangeBase::Render(CDib& source) {
  std::unique_ptr<CDib> mask = RangeMask(source, window_);
  if (!mask) return nullptr;
  CMaskEdit* editor = OpenMaskEdit();
  CDib* doc = Document();
  // The editor's blur counts in document pixels and is scaled to the source: blur 20 on a document
  // 4000 wide gives 800 * 20 / 4000 = 4 for a source 800 wide. The division rounds down, so a
  // small blur can become 0 and is then left out.
  const int radius = editor && doc && doc->Width() > 0 ? source.Width() * editor->m_list.m_nBlur / doc->Width() : 0;
  if (radius > 0) {
    CDib8Work work8;
    mask = work8.Blur(*mask, radius, nullptr);
    if (!mask) return nullptr;
  }
  // The preview merges fitted views through its scaled mask, which it may be
  // holding during this call: written in place (detail views merge through
  // the editor's own mask instead).
  if (editor && m_ScaledMask && m_ScaledMask->Width() == mask->Width() && m_ScaledMask->Lines() == mask->Lines())
    CopyMaskInto(*mask, *m_ScaledMask, 0, 0);
  if (editor && !ShowsFitted()) {
    // In a detail view the source is the visible part only, so its mask goes into the editor's
    // mask at that part's top left corner.
    plat::Rect shown{0, 0, 0, 0};
    GetVisibleRect(&shown);
    CopyMaskInto(*mask, editor->m_list.m_mask, shown.left, shown.top);
  }
  int r = 0, g = 0, b = 0;
  window_.SignalShift(r, g, b);
  std::unique_ptr<CDib> signal = ShiftRGB(source, r, g, b, nullptr);
  // Without the mask editor nothing merges for the preview: done here.
  if (signal && !editor && !Blend(*signal, source, *mask)) return nullptr;
  return signal;
}

void CColorRangeBase::OnClick(plat::Point* point) {
  if (!Document()) return;
  plat::Point at{0, 0};
  PreviewToImage(point, &at);
  int r = 0, g = 0, b = 0;
  // Without a mean colour the window stays as it was.
  if (!MeanAround(*Document(), at.x, at.y, r, g, b)) return;
  window_.CentreFrom(r, g, b);
  ShowValues();
  Invalidate();
  scale_->update();
}

CGetColorRange::CGetColorRange(const AdjustDialogEnv& env, QWidget* parent)
    : CColorRangeBase(env, true, tr("Color-range definition"), "ColorRange", parent) {
  // The base class was given empty help strings, so the topic is set here.
  SetHelpTopic(this, "Maskieren.htm", "Farbbereich");
}

// Defined here because the header only declares Scale, and the conversion to QWidget* needs the
// whole class.
QWidget* CColorRangeBase::ScaleControl() const { return scale_; }
