/*
 * Lets the user edit the font values in model_. exec copies them into the controls each time, and
 * accept copies the colour and the three styles back. Face and size are written as soon as the
 * user changes them, so the values count only after OK.
 */
#include "editor/tools_retouch/ui/GetFont.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"

CGetFont::CGetFont(QWidget* parent)
    : QDialog(parent),
      face_(WithId(new CFlatComboBox(this), IDC_FACE)),
      bold_(WithId(new QCheckBox(tr("Bold"), this), IDC_BOLD)),
      italic_(WithId(new QCheckBox(tr("Italics"), this), IDC_ITALIC)),
      underline_(WithId(new QCheckBox(tr("Underline"), this), IDC_UNDERLINE)),
      colour_(WithId(new CFontColorButton(tr("Color"), this), IDC_COLOR)),
      size_(WithId(new QSlider(Qt::Horizontal, this), IDC_SIZE)),
      sizeText_(WithId(new QLineEdit(this), IDC_SIZE_TEXT)),
      ok_(WithId(new QPushButton(tr("OK"), this), 1)),
      cancel_(WithId(new QPushButton(tr("Cancel"), this), 2)) {
  SetHelpTopic(this, "Effekte.htm", "Beschriftung");
  setWindowTitle(tr("Font"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(face_, 0, 0, 1, 3);
  grid->addWidget(bold_, 1, 0);
  grid->addWidget(italic_, 1, 1);
  grid->addWidget(underline_, 1, 2);
  grid->addWidget(colour_, 2, 0);
  grid->addWidget(new QLabel(tr("Grösse"), this), 3, 0);
  grid->addWidget(size_, 3, 1);
  grid->addWidget(sizeText_, 3, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  grid->addLayout(buttons, 4, 0, 1, 3);
  sizeText_->setReadOnly(true);
  sizeText_->setFixedWidth(40);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &CGetFont::accept);
  connect(cancel_, &QPushButton::clicked, this, &CGetFont::reject);
  // A face the list doesn't hold ("Arial" is a fontconfig alias) stays
  // until the user picks one.
  connect(face_, &QComboBox::activated, this, [this](int i) {
    // activated comes from the user only, so the substitute that ShowResolvedFace may select in
    // OnInitDialog doesn't replace the stored face.
    if (i >= 0) model_.values.face = face_->itemText(i).toStdString();
  });
  connect(size_, &QSlider::valueChanged, this, [this](int pos) {
    model_.OnSlider(pos);
    sizeText_->setText(QString::fromStdString(model_.SizeText()));
  });
}

// Refilling the controls here means that a dialog used twice shows the model's values as they are
// at the second call.
int CGetFont::exec() {
  OnInitDialog();
  return QDialog::exec();
}

void CGetFont::OnInitDialog() {
  const FontValues& v = model_.values;
  face_->faceName = QString::fromStdString(v.face);
  face_->FillFontNames();
  ShowResolvedFace(*face_, v.face);
  colour_->SetColor(v.colour);
  {
    // A new range can clamp the slider and emit valueChanged; OnSlider would then overwrite the
    // stored size before SliderPos is read below.
    const QSignalBlocker block(size_);
    size_->setRange(CFontModel::kSliderMin, CFontModel::kSliderMax);
    size_->setPageStep(1);
    size_->setSingleStep(1);
    size_->setValue(model_.SliderPos());
  }
  // With the signals blocked the handler didn't run, so the text is set here.
  sizeText_->setText(QString::fromStdString(model_.SizeText()));
  bold_->setChecked(v.bold);
  italic_->setChecked(v.italic);
  underline_->setChecked(v.underline);
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  // The size has to be settled before the window is centred by it.
  adjustSize();
  CenterWindowAtCursor(this);
}

// Face and size are missing here because their handlers have already stored them.
void CGetFont::accept() {
  FontValues& v = model_.values;
  v.colour = colour_->Color();
  v.bold = bold_->isChecked();
  v.italic = italic_->isChecked();
  v.underline = underline_->isChecked();
  QDialog::accept();
}
