/*
 * Asks whether a target may be replaced and remembers a "to all" answer in toAll_ for later calls
 * on the same object.
 */
#include "editor/browse/ReplaceQuestion.h"

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ToolbarTexts.h"
#include "platform/Prompter.h"

int CReplaceQuestion::Ask(const std::string& name, const std::string& folder) {
  if (toAll_) return toAll_;
  const std::string question = LanguageStrings().Format(IDS_CONFIRM_OVERWRITE, {name, folder});
  int answer = ask_ ? ask_(question) : LanguageMessageBox(prompter_, question, "", plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
  // kYesToAll is stored and returned as IDYES, kNoToAll as IDNO.
  if (answer == kYesToAll || answer == kNoToAll) toAll_ = answer = answer == kYesToAll ? plat::IDYES : plat::IDNO;
  return answer == plat::IDYES || answer == plat::IDNO ? answer : int(plat::IDCANCEL);
}
