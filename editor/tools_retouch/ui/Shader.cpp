/*
 * Keeps two intensities in one CShaderModel and lets the user set each by slider or by typing.
 * Either way the input goes to the model first, and ShowValues then brings the sliders and edits
 * in line with it, so the controls hold no value of their own. Render passes the model the source
 * image together with the current figure and the mask's size.
 */
#include "editor/tools_retouch/ui/Shader.h"

#include "editor/shell/ui/TypedValue.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "platform/Edge3D.h"

// m_nStart and m_nEnd are references into model_, so a caller that sets them before exec, or reads
// them after OK, works on the model's own numbers.
CShader::CShader(const AdjustDialogEnv& env, CMaskFigureList& list, QWidget* parent)
    : CPreviewDialog(env, tr("Shading"), "Shader", "Maskieren.htm", "Intensitaet", parent),
      m_nStart(model_.m_nStart),
      m_nEnd(model_.m_nEnd),
      list_(list),
      start_(NewSlider(IDC_START, Qt::Vertical, 32)),
      end_(NewSlider(IDC_END, Qt::Vertical, 32)),
      startEdit_(WithId(new QLineEdit(this), IDC_START_EDIT)),
      endEdit_(WithId(new QLineEdit(this), IDC_END_EDIT)) {
  // The preview shows the ramp itself.
  m_bUseMask = false;
  m_bRightToggle = false;
  for (QLineEdit* e : {startEdit_, endEdit_}) e->setFixedWidth(56);
  resize(420, 340);
  ConnectSlider(start_, [this](int pos) {
    // No edit is being typed in here, so null lets both texts be rewritten.
    model_.OnStartSlider(pos);
    ShowValues(nullptr);
  });
  ConnectSlider(end_, [this](int pos) {
    model_.OnEndSlider(pos);
    ShowValues(nullptr);
  });
  struct EditRule {
    QLineEdit* edit;
    bool (CShaderModel::*take)(const std::string&);
  };
  // Both edits share one pair of callbacks and differ only in the model method that takes the
  // text. The rule is captured by value because the loop's temporaries are gone by the time the
  // user types.
  for (const EditRule& r : {EditRule{startEdit_, &CShaderModel::OnStartText}, EditRule{endEdit_, &CShaderModel::OnEndText}}) {
    ConnectTypedValue(
        r.edit, [this, r](const QString& text) { return (model_.*r.take)(text.toStdString()); },
        [this](QLineEdit* keep) {
          // The edit in use is left as typed; rewriting it would disturb the text and cursor under
          // the user's hands.
          ShowValues(keep);
          Invalidate();
        });
  }
}

std::unique_ptr<CDib> CShader::Render(CDib& source) {
  return model_.Render(source, list_.m_current, list_.m_mask.Width(), list_.m_mask.Lines());
}

void CShader::BuildLayout() {
  const unsigned fixed = LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT;
  auto column = [&](int edit, int slider) {
    return Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 60) << Item(edit, fixed, 0, 0, -1, -1)
                                                              << Item(slider, LAYOUT_FIXED_WIDTH | LAYOUT_ALIGN_HCENTER, 0,
                                                                      0, -1, 60);
  };
  CPaneRef buttons = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {1, 2}) buttons << Item(id, fixed, 0, 0, -1, -1);
  CreateRoot(LAYOUT_VERTICAL, 5, 0)
      << (Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0) << Item(IDC_PREVIEW, 0, 0, 0, 160, 160)
                                              << column(IDC_START_EDIT, IDC_START) << column(IDC_END_EDIT, IDC_END))
      << buttons;
  UpdateLayout();
  const plat::ColorRef face = plat::SystemColors3D().face;
  StyleSlider(start_, 0, 255, 16, 16, 0xFFFFFF, face, 0x000000, true);
  StyleSlider(end_, 0, 255, 16, 16, 0xFFFFFF, 0xFFFFFF, face, true);
  // Fills the controls when the layout is built, so values set between construction and this point
  // are the ones shown.
  ShowValues(nullptr);
}

void CShader::AfterInit() {
  startEdit_->setFocus();
  // With the text selected, the first digit typed replaces the old start value.
  startEdit_->selectAll();
}

void CShader::ShowValues(QLineEdit* typed) {
  // The sliders get a position converted by the model, not the raw intensity, so keep SliderPos in
  // step with OnStartSlider and OnEndSlider.
  ShowSlider(start_, CShaderModel::SliderPos(model_.m_nStart));
  ShowSlider(end_, CShaderModel::SliderPos(model_.m_nEnd));
  if (typed != startEdit_) startEdit_->setText(QString::number(model_.m_nStart));
  if (typed != endEdit_) endEdit_->setText(QString::number(model_.m_nEnd));
}
