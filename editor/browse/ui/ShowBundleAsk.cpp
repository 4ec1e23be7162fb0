/*
 * Puts an export's questions to the user through modal dialogs. Each question builds its dialog on
 * the stack, runs it and turns the outcome into a plain value, with false, -1 or an empty string
 * for a refusal. Output strings are written only after acceptance, so a cancelled question leaves
 * the caller's text as it was.
 */
#include "editor/browse/ui/ShowBundleAsk.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "editor/shell/FileSelector.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/browse/ui/GetPath.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/SelectItem.h"
#include "platform/Prompter.h"

CShowBundleAsk::CShowBundleAsk(QWidget* parent, plat::SettingsStore* settings, plat::FileChooser* files,
                               plat::Prompter* prompter, std::vector<std::string> favorites)
    : parent_(parent), settings_(settings), files_(files), prompter_(prompter), favorites_(std::move(favorites)) {}

bool CShowBundleAsk::ChooseFolder(const std::string& title, const std::string& start, std::string* folder) {
  // The chooser takes the settings by reference, so without them the question counts as cancelled.
  if (!settings_) return false;
  CGetPath chooser(parent_, *settings_, favorites_);
  chooser.title = title;
  chooser.path = start;
  if (chooser.exec() != QDialog::Accepted || chooser.path.empty()) return false;
  *folder = chooser.path;
  return true;
}

bool CShowBundleAsk::AskText(const std::string& prompt, std::string* text) {
  CGetTextInput input(prompt, std::string(), false, parent_);
  // An accepted empty text is still an answer, unlike an empty path in ChooseFolder.
  if (input.exec() != QDialog::Accepted) return false;
  *text = input.text;
  return true;
}

int CShowBundleAsk::SelectItem(const std::string& title, const std::vector<std::string>& lines) {
  CSelectItem select(parent_);
  select.title = title;
  select.items = lines;
  return select.exec() == QDialog::Accepted ? select.selected : -1;
}

std::string CShowBundleAsk::ChooseImageFile() {
  CFileSelector selector(files_);
  selector.SetFilter(".iso");
  selector.m_MustExist = false;
  selector.m_RecentKey = "RecentIsoDirs";
  // The image file is the dia-CD's place, as the folder chooser's is.
  selector.m_Title = KalveroStrings().Get(369);
  if (selector.DoModal() != plat::IDOK || selector.m_Result.empty()) return {};
  std::string path = selector.m_Result.front();
  // Only a name without a suffix gets one: "show" becomes "show.iso", "show.img" stays. This must
  // come before the overwrite question, so that it asks about the final name.
  if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".iso";
  return ConfirmOverwrite(path, prompter_) == plat::IDYES ? path : std::string();
}

// Lets windows repaint during long work; user input stays queued, so no click is handled in the
// middle of it.
void CShowBundleAsk::Idle() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
