#include "editor/tools_retouch/ui/GetCopyMix.h"

#include <QLabel>

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {
constexpr int kStrengthCaption = 66960, kTextCaption = 66961;
}  // namespace

CGetCopyMix::CGetCopyMix(const AdjustDialogEnv& env, std::string imagePath, QWidget* parent)
    : CPreviewDialog(env, tr("Superimpose Copyright"), "CopyMix", "Effekte.htm", "CopyrightUeberlagern", parent),
      path_(std::move(imagePath)),
      slider_(NewSlider(IDC_STRENGTH, Qt::Vertical, 32)),
      strengthEdit_(WithId(new QLineEdit(this), IDC_STRENGTH_EDIT)),
      text_(WithId(new QLineEdit(this), IDC_TEXT)),
      sign_(WithId(new QPushButton(QStringLiteral("\u00A9"), this), IDC_COPY_SIGN)),
      exif_(WithId(new QPushButton(tr("Exif"), this), IDC_EXIF)) {
  // The values carry a pointer to a member of this dialog, so it is valid only as long as the
  // dialog lives.
  model_.values.raster = &raster_;
  strengthEdit_->setReadOnly(true);
  strengthEdit_->setFixedWidth(56);
  sign_->setFixedWidth(32);
  NewCaption(this, tr("Strength"), kStrengthCaption)->setFixedWidth(56);
  NewCaption(this, tr("Text"), kTextCaption)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  resize(480, 380);
  ConnectSlider(slider_, [this](int pos) {
    model_.OnSlider(pos);
    ShowStrength();
  });
  connect(text_, &QLineEdit::textChanged, this, [this](const QString& text) {
    model_.values.text = text.toStdString();
    Invalidate();
  });
  connect(sign_, &QPushButton::clicked, this, [this] {
    model_.AppendCopyrightSign();
    // setText triggers textChanged, so neither this handler nor the Exif one has to invalidate the
    // preview itself.
    text_->setText(QString::fromStdString(model_.values.text));
    text_->setFocus();
    // Puts the caret behind the sign without selecting, so typing continues the text.
    text_->end(false);
  });
  connect(exif_, &QPushButton::clicked, this, [this] {
    // Without program settings, or when the model takes nothing from the file, the typed text
    // stays.
    if (!Env().program || !model_.TakeExifCopyright(path_, *Env().program)) return;
    text_->setText(QString::fromStdString(model_.values.text));
  });
}

std::unique_ptr<CDib> CGetCopyMix::Render(CDib& source) {
  model_.values.text = text_->text().toStdString();
  return model_.Render(source, Document(), ShowsFitted(), m_nScrollX, m_nScrollY);
}

void CGetCopyMix::BuildLayout() {
  const unsigned fixed = LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT;
  CPaneRef buttons = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {1, 2}) buttons << Item(id, fixed, 0, 0, -1, -1);
  // The preview has no fixed flag and stands in the only row without a fixed height, so it
  // receives the space gained by enlarging the dialog.
  CreateRoot(LAYOUT_VERTICAL, 5, 0)
      << (Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0)
          << Item(IDC_PREVIEW, 0, 0, 0, 160, 160)
          << (Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 0)
              << Item(IDC_STRENGTH_EDIT, fixed, 0, 0, -1, -1)
              << Item(IDC_STRENGTH, LAYOUT_FIXED_WIDTH | LAYOUT_ALIGN_HCENTER, 0, 0, -1, 60)
              << Item(kStrengthCaption, fixed, 0, 0, -1, -1)))
      << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
          << Item(kTextCaption, fixed, 0, 0, -1, -1) << Item(IDC_TEXT, LAYOUT_FIXED_HEIGHT, 0, 0, 80, -1) << Item(IDC_COPY_SIGN, fixed, 0, 0, -1, -1)
          << Item(IDC_EXIF, fixed, 0, 0, -1, -1))
      << buttons;
  UpdateLayout();
  model_.Load(Settings());
  // The slider is styled before ShowStrength sets the loaded position, because Qt clamps a
  // position to the range valid at that time.
  StyleSlider(slider_, 0, 512, 16, 16, 0xFFFFFF, 0xDC80DC, 0xC0C0C0, true);
  ShowStrength();
  DecorateButton(*exif_, 324);
}

// The slider shows the model's position and the field its strength; the two are separate numbers
// converted by the model.
void CGetCopyMix::ShowStrength() {
  ShowSlider(slider_, model_.SliderPos());
  strengthEdit_->setText(QString::number(model_.values.strength));
}
