/*
 * Builds the question from a table of four buttons, each of which ends the dialog with its own
 * answer through done(). Keys go to HandleBoxKey first, with the buttons collected by the
 * constructor.
 */
#include "editor/shell/ui/AskAllDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/shell/ui/BoxKeys.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"

CAskAllDlg::CAskAllDlg(const std::string& message, QWidget* parent) : QDialog(parent) {
  InheritHelpTopic(this);
  setWindowTitle(QStringLiteral("Kalvero"));
  auto* column = new QVBoxLayout(this);
  auto* text = new QLabel(QString::fromStdString(message), this);
  text->setWordWrap(true);
  SetControlId(text, IDC_MESSAGE);
  column->addWidget(text, 1);
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  const struct {
    const char* text;
    int id, answer, bitmap;
  } buttons[] = {{"&Yes", IDC_YES, IDYES_ONE, 186},
                 {"&All", IDC_ALL, IDALL, 239},
                 {"&No", IDC_NO, IDNO_ONE, 188},
                 {"Cancel", IDC_CANCEL, IDCANCEL_ALL, 240}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(tr(b.text), this);
    SetControlId(button, b.id);
    DecorateButton(*button, b.bitmap);
    // Push buttons in a dialog are auto-default, so Enter would follow the focus to another
    // button; switched off, Yes stays the default.
    button->setAutoDefault(false);
    if (b.answer == IDYES_ONE) button->setDefault(true);
    const int answer = b.answer;
    connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
    row->addWidget(button);
    buttons_.push_back(button);
  }
}

void CAskAllDlg::keyPressEvent(QKeyEvent* e) {
  if (HandleBoxKey(*this, *e, parentWidget(), buttons_)) return;
  // Keys not handled above keep QDialog's meaning; Esc there calls reject(), which answers Cancel.
  QDialog::keyPressEvent(e);
}
