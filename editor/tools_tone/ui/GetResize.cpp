/*
 * Asks for a new image size and a resampling filter. The texts of both size boxes live in the
 * CResizeModel: an edit goes into the model, and ShowTexts() writes back whatever the model
 * changed, such as the other side in proportional mode. The filter takes a separate path, since a
 * pick is stored at once and does not wait for OK. accept() takes the texts from the boxes once
 * more before the model finishes with them.
 */
#include "editor/tools_tone/ui/GetResize.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/shell/ui/WindowHelpers.h"
#include "editor/shell/ui/HelpKey.h"

namespace {
const char* const kSizes[] = {"320", "480", "600", "640", "768", "800", "1024", "1280", "1600"};
}  // namespace

CGetResize::CGetResize(const CServices& services, QWidget* parent, CProgramSettings* program)
    : QDialog(parent),
      services_(services),
      program_(program),
      width_(new QComboBox(this)),
      height_(new QComboBox(this)),
      prop_(new QCheckBox(tr("proportional"), this)),
      filter_(new QComboBox(this)) {
  SetHelpTopic(this, "Umformen.htm", "GroesseVeraendern");
  setWindowTitle(tr("Resize image"));
  for (QComboBox* b : {width_, height_}) {
    MakeTypedCombo(*b);
    for (const char* s : kSizes) b->addItem(s);
  }
  // The position in the list is the filter number itself, so the order of kScaleFilterNames must
  // match the stored values.
  for (const char* f : kScaleFilterNames) filter_->addItem(f);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("Width"), this), 0, 0);
  grid->addWidget(width_, 0, 1);
  grid->addWidget(new QLabel(tr("Height"), this), 1, 0);
  grid->addWidget(height_, 1, 1);
  grid->addWidget(prop_, 2, 1);
  grid->addWidget(new QLabel(tr("Filter"), this), 3, 0);
  grid->addWidget(filter_, 3, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  DecorateButton(*buttons->button(QDialogButtonBox::Ok), 186);
  DecorateButton(*buttons->button(QDialogButtonBox::Cancel), 188);
  grid->addWidget(buttons, 4, 0, 1, 2);
  connect(buttons, &QDialogButtonBox::accepted, this, &CGetResize::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CGetResize::reject);

  if (services_.settings) model_.Load(CToolSettings(*services_.settings, 0));
  // After Load(), because the running value takes precedence over the stored one; clamping keeps
  // it a valid index for the box.
  if (program_) model_.values.filter = model_.ClampedFilter(program_->ScaleMode);
  // Set before the signals are connected, so that filling in the start state does not count as a
  // user's change.
  prop_->setChecked(model_.values.proportional != 0);
  filter_->setCurrentIndex(model_.values.filter);
  // Shared by both boxes and copied into each connection, as this local is gone once the
  // constructor returns. Texts set by ShowTexts() itself are ignored through showing_.
  auto typed = [this](bool isWidth, const QString& text) {
    if (showing_) return;
    isWidth ? model_.OnWidthText(text.toStdString()) : model_.OnHeightText(text.toStdString());
    ShowTexts();
  };
  connect(width_, &QComboBox::editTextChanged, this, [typed](const QString& t) { typed(true, t); });
  connect(height_, &QComboBox::editTextChanged, this, [typed](const QString& t) { typed(false, t); });
  connect(prop_, &QCheckBox::toggled, this, [this](bool on) {
    model_.SetProportional(on);
    ShowTexts();
  });
  // activated comes from a user's choice and not from setCurrentIndex(), so showing the start
  // value writes nothing.
  connect(filter_, &QComboBox::activated, this, [this](int index) {
    if (services_.settings) {
      CToolSettings settings(*services_.settings, 0);
      model_.PickFilter(index, settings);
    } else {
      model_.values.filter = model_.ClampedFilter(index);
    }
    // Copied from the model and not from index, so the program gets the accepted filter number.
    if (program_) program_->ScaleMode = model_.values.filter;
  });
  CenterWindowAtCursor(this);
}

void CGetResize::SetSourceSize(int width, int height) {
  model_.SetSourceSize(width, height);
  ShowTexts();
}

// setEditText() emits editTextChanged, and without showing_ the two boxes would keep feeding each
// other through the model. The comparison spares the box being typed in: setting the same text
// again would move its cursor to the end.
void CGetResize::ShowTexts() {
  showing_ = true;
  if (width_->currentText().toStdString() != model_.widthText)
    width_->setEditText(QString::fromStdString(model_.widthText));
  if (height_->currentText().toStdString() != model_.heightText)
    height_->setEditText(QString::fromStdString(model_.heightText));
  showing_ = false;
}

void CGetResize::accept() {
  model_.widthText = width_->currentText().toStdString();
  model_.heightText = height_->currentText().toStdString();
  if (services_.settings) {
    CToolSettings settings(*services_.settings, 0);
    model_.Ok(settings);
  }
  QDialog::accept();
}
