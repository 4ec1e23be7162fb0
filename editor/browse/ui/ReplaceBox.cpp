/*
 * Asks the replace question in a message box and turns the pressed button into an answer code. The
 * answers table pairs each button with its code: filling it adds the buttons in display order, and
 * the search after the box has closed goes through the same table.
 */
#include "editor/browse/ui/ReplaceBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "editor/browse/ReplaceQuestion.h"
#include "editor/shell/ToolbarTexts.h"
#include "platform/Prompter.h"

namespace {
enum : int { IDS_YES_TO_ALL = 67214, IDS_NO_TO_ALL = 67215 };
}

int AskReplaceBox(QWidget* parent, const std::string& question, const std::function<void(QMessageBox& box)>& run) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Kalvero"), QString::fromStdString(question),
                  QMessageBox::NoButton, parent);
  const std::pair<QAbstractButton*, int> answers[] = {
      {box.addButton(QMessageBox::Yes), plat::IDYES},
      {box.addButton(QString::fromStdString(LanguageStrings().Get(IDS_YES_TO_ALL)), QMessageBox::YesRole),
       CReplaceQuestion::kYesToAll},
      {box.addButton(QMessageBox::No), plat::IDNO},
      {box.addButton(QString::fromStdString(LanguageStrings().Get(IDS_NO_TO_ALL)), QMessageBox::NoRole),
       CReplaceQuestion::kNoToAll},
      {box.addButton(QMessageBox::Cancel), plat::IDCANCEL}};
  // The table holds plain QAbstractButton pointers, while setDefaultButton wants a QPushButton,
  // hence the cast back.
  box.setDefaultButton(qobject_cast<QPushButton*>(answers[0].first));
  if (run)
    run(box);
  else
    box.exec();
  for (const auto& [button, answer] : answers)
    if (box.clickedButton() == button) return answer;
  // No button of the table was clicked, for instance because run returned without pressing one;
  // that counts as Cancel.
  return int(plat::IDCANCEL);
}
