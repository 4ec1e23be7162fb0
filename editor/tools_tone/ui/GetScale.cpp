/*
 * Edits a print width, a height and a resolution in three typed combo boxes that share one scale
 * model. A pick or a keystroke goes to the model first, and ShowTexts then copies the model's
 * three texts back, so a change in one box can show up in the others. Without a usable image the
 * dialog does not open and exec returns 0. CScalePrintSize wraps the dialog for callers that want
 * just the two lengths in cm.
 */
#include "editor/tools_tone/ui/GetScale.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/shell/ui/WindowHelpers.h"
#include "editor/shell/ui/HelpKey.h"
#include "imagelib/core/Dib.h"

namespace {
constexpr int kUnknownDpi = 72;
}  // namespace

// An image whose Adr() is null counts as no image: image_ becomes null, the model is not
// initialised and exec refuses to open.
CGetScale::CGetScale(CDib* image, const IPhotoFormats& formats, QWidget* parent)
    : QDialog(parent),
      image_(image && image->Adr() ? image : nullptr),
      formats_(formats.Formats()),
      width_(new QComboBox(this)),
      height_(new QComboBox(this)),
      dpi_(new QComboBox(this)) {
  SetHelpTopic(this, "Umformen.htm", "Skalieren");
  setWindowTitle(tr("Scale"));
  for (QComboBox* b : {width_, height_, dpi_}) MakeTypedCombo(*b);
  // Both boxes list the formats in the order of formats_, so an index picked in either one can be
  // used directly to look up the format.
  for (const PhotoFormat& f : formats_) {
    width_->addItem(QString::fromStdString(f.name));
    height_->addItem(QString::fromStdString(f.name));
  }
  for (const char* d : {"50", "75", "100", "150", "200", "300", "400", "600"}) dpi_->addItem(d);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("Width (cm)"), this), 0, 0);
  grid->addWidget(width_, 0, 1);
  grid->addWidget(new QLabel(tr("Height (cm)"), this), 1, 0);
  grid->addWidget(height_, 1, 1);
  grid->addWidget(new QLabel(tr("Resolution (DPI)"), this), 2, 0);
  grid->addWidget(dpi_, 2, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  DecorateButton(*buttons->button(QDialogButtonBox::Ok), 186);
  DecorateButton(*buttons->button(QDialogButtonBox::Cancel), 188);
  grid->addWidget(buttons, 3, 0, 1, 2);
  connect(buttons, &QDialogButtonBox::accepted, this, &CGetScale::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CGetScale::reject);

  // A picture without a resolution (a PNG without its unit, a bare bitmap)
  // opens at the usual 72 dpi rather than with empty fields.
  if (image_) model_.Init(image_->Width(), image_->Lines(), image_->m_DpiX > 0 ? image_->m_DpiX : kUnknownDpi);
  ShowTexts();
  auto picked = [this](int index) {
    if (index < 0 || index >= int(formats_.size())) return;
    model_.OnFormatPicked(formats_[size_t(index)].width, formats_[size_t(index)].height);
    ShowTexts();
  };
  connect(width_, &QComboBox::activated, this, picked);
  connect(height_, &QComboBox::activated, this, picked);
  connect(dpi_, &QComboBox::activated, this, [this](int index) {
    model_.OnDpiPicked(dpi_->itemText(index).toStdString());
    ShowTexts();
  });
  // textEdited reports typing but not texts set by the program, so the setEditText calls in
  // ShowTexts cannot come back here and start a loop.
  connect(width_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
    model_.OnWidthTyped(t.toStdString());
    ShowTexts();
  });
  connect(height_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
    model_.OnHeightTyped(t.toStdString());
    ShowTexts();
  });
  connect(dpi_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
    model_.OnDpiTyped(t.toStdString());
    ShowTexts();
  });
  CenterWindowAtCursor(this);
}

int CGetScale::exec() { return image_ ? QDialog::exec() : 0; }

void CGetScale::ShowTexts() {
  showing_ = true;
  auto set = [](QComboBox* b, const std::string& t) {
    // A box that already shows the right text is left alone. Setting it again would move the
    // cursor to the end while the user is typing in the middle.
    if (b->currentText().toStdString() != t) b->setEditText(QString::fromStdString(t));
  };
  set(width_, model_.widthText);
  set(height_, model_.heightText);
  set(dpi_, model_.dpiText);
  showing_ = false;
}

void CGetScale::accept() {
  // When the model's Ok() returns false the call has no effect and the dialog stays open.
  if (model_.Ok()) QDialog::accept();
}

bool CScalePrintSize::Run(CDib& image, double* widthCm, double* heightCm) {
  CFixedProviderFormats formats;
  CGetScale dlg(&image, formats, parent_);
  // After Cancel, or when exec returned 0 for lack of an image, both output values keep what the
  // caller had in them.
  if (dlg.exec() != QDialog::Accepted) return false;
  *widthCm = dlg.Model().m_dWidthCm;
  *heightCm = dlg.Model().m_dHeightCm;
  return true;
}
