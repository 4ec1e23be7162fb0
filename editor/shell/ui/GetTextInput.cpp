/*
 * Runs a one-line text prompt whose public fields carry the values in and out. The constructors
 * only store values and create the controls; the fields reach the controls at the first show, so a
 * caller may still set prompt, text or passwordChar after construction. OK copies the edit field
 * back into text, and each exec fills the controls anew, so one object can be run repeatedly.
 */
#include "editor/shell/ui/GetTextInput.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {

// The dialog's width range in pixels.
constexpr int kMinWidth = 320, kMaxWidth = 560;

// Masks the edit field with one given character.
class PasswordStyle : public QProxyStyle {
 public:
  explicit PasswordStyle(char c) : c_(c) {}
  int styleHint(StyleHint hint, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override {
    // Goes through unsigned char so that a character above 127 does not become a negative code
    // where char is signed.
    if (hint == SH_LineEdit_PasswordCharacter) return static_cast<unsigned char>(c_);
    return QProxyStyle::styleHint(hint, o, w, r);
  }

 private:
  char c_;
};

}  // namespace

CGetTextInput::CGetTextInput(QWidget* parent) : QDialog(parent) { Build(); }

CGetTextInput::CGetTextInput(int promptId, QWidget* parent)
    : QDialog(parent), prompt(KalveroStrings().Get(promptId)) {
  Build();
}

CGetTextInput::CGetTextInput(std::string prompt, std::string text, bool centerAtCursor, QWidget* parent)
    : QDialog(parent), prompt(std::move(prompt)), text(std::move(text)), centerAtCursor(centerAtCursor) {
  Build();
}

void CGetTextInput::Build() {
  InheritHelpTopic(this);
  setWindowTitle(QStringLiteral("Kalvero Textinput"));
  auto* column = new QVBoxLayout(this);
  auto* group = new QGroupBox(this);
  auto* inner = new QVBoxLayout(group);
  auto* label = new QLabel(group);
  label->setWordWrap(true);
  SetControlId(label, IDC_PROMPT);
  edit_ = new QLineEdit(group);
  SetControlId(edit_, IDC_TEXT);
  inner->addWidget(label);
  inner->addWidget(edit_);
  column->addWidget(group);
  auto* row = new QHBoxLayout;
  const auto [ok, cancel] = AddOkCancelButtons(*this, *row);
  column->addLayout(row);
  DecorateButton(*ok, 186);
  DecorateButton(*cancel, 188);
}

void CGetTextInput::OnInitDialog() {
  static_cast<QLabel*>(FindControl(this, IDC_PROMPT))->setText(QString::fromStdString(prompt));
  edit_->setText(QString::fromStdString(text));
  if (passwordChar) {
    auto* style = new PasswordStyle(passwordChar);
    // QWidget::setStyle does not take ownership, so the edit field is made the style's parent and
    // deletes it.
    style->setParent(edit_);
    edit_->setStyle(style);
    edit_->setEchoMode(QLineEdit::Password);
  } else {
    edit_->setEchoMode(QLineEdit::Normal);
  }
  // Wide enough for the caption and the prompt on one line where it fits,
  // then as tall as the wrapped prompt needs.
  const QFontMetrics fm(font());
  const int prompt = fm.horizontalAdvance(QString::fromStdString(this->prompt));
  // A 200-pixel prompt with a 130-pixel title gives max(200, 250) + 60 = 310, raised to 320; a
  // 700-pixel prompt gives 760, held at 560, and the label wraps.
  setMinimumWidth(std::clamp(std::max(prompt, fm.horizontalAdvance(windowTitle()) + 120) + 60, kMinWidth, kMaxWidth));
  adjustSize();
  if (centerAtCursor) CenterWindowAtCursor(this);
}

int CGetTextInput::exec() {
  initialised_ = false;
  return QDialog::exec();
}

void CGetTextInput::showEvent(QShowEvent* e) {
  // A dialog can be shown more than once in a run; the flag keeps a later show from overwriting
  // what the user has typed.
  if (!initialised_) {
    initialised_ = true;
    OnInitDialog();
  }
  QDialog::showEvent(e);
}

void CGetTextInput::accept() {
  // Taken before the base call, which closes the dialog and emits accepted, so handlers already
  // see the new text.
  text = edit_->text().toStdString();
  QDialog::accept();
}
