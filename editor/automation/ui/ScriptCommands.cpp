#include "editor/automation/ui/ScriptCommands.h"

#include <QPushButton>
#include <QWidget>

#include "editor/automation/Script.h"
#include "editor/automation/ScriptMembers.h"
#include "editor/automation/ui/KXScriptDlg.h"
#include "editor/automation/ui/RunScriptDlg.h"
#include "editor/automation/ui/ScriptHostKit.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ScriptCatalog.h"
#include "editor/shell/StatusProgress.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/MainStatusPanes.h"
#include "editor/tools_retouch/ui/ToolFrame.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "platform/Prompter.h"

namespace {

// After a run: the file list reloads its folder, every status pane anew.
void RefreshAfterScript(CToolFrame& frame) {
  if (CComputerList* pane = frame.ComputerList()) pane->Refresh();
  UpdateStatusBar(255, 0);
}

struct RunOutcome {
  bool ok;
  int errorLine;
  std::string errorText;
};

RunOutcome RunInHost(CScript& host, const std::string& engine, const std::string& text,
                     const std::string& folder, QWidget* owner) {
  if (!host.Create(engine, owner)) return {false, -1, {}};
  host.m_ScriptFolder = folder;
  StatusProgress progress(MainStatusPanes());
  progress.Reset();
  const bool ok = host.Run(text, &progress);
  return {ok, host.ErrorLine(), host.ErrorText()};
}

}  // namespace

void RunScriptDialog(CToolFrame& frame) {
  CScriptHostKit kit(frame);
  CRunScript::Env env;
  env.services = frame.Services();
  env.folders = &frame.Folders();
  CRunScript* shown = nullptr;
  env.run = [&](const std::string& engine, const std::string& text, const std::string& folder) {
    CScript host(kit.Env());
    const RunOutcome outcome = RunInHost(host, engine, text, folder, shown);
    return CRunScript::RunResult{outcome.ok, outcome.errorText};
  };
  env.refresh = [&frame] { RefreshAfterScript(frame); };
  CRunScript dlg(&frame, std::move(env));
  shown = &dlg;
  dlg.exec();
}

void RunScriptEditor(CToolFrame& frame) {
  CScriptHostKit kit(frame);
  ScriptEnv hostEnv = kit.Env();
  hostEnv.keepLines = true;
  CScript host(std::move(hostEnv));
  CKXScript::Env env;
  env.services = frame.Services();
  env.folders = &frame.Folders();
  CKXScript* shown = nullptr;
  env.host.run = [&](const std::string& engine, const std::string& text, const std::string& folder) {
    const RunOutcome outcome = RunInHost(host, engine, text, folder, shown);
    return CKXScript::RunResult{outcome.ok, outcome.errorLine, outcome.errorText};
  };
  env.host.stop = [&host] { host.Stop(); };
  env.host.resetDialogs = [&host] { host.m_Dialogs.CloseAll(); };
  for (const ScriptMember& member : ScriptMembers())
    (member.property ? env.properties : env.methods).push_back(member.name);
  env.refresh = [&frame] { RefreshAfterScript(frame); };
  env.askText = [&frame](int prompt, std::string* text) {
    CGetTextInput input(prompt, &frame);
    if (input.exec() != QDialog::Accepted) return false;
    *text = input.text;
    return true;
  };
  const CAppFolders& folders = frame.Folders();
  env.rebuildCatalog = [&folders, &frame] {
    std::vector<std::string> refused;
    RebuildScriptCatalog(folders.ScriptFolder(), folders.KXScriptIni(), &refused);
    for (const std::string& why : refused)
      plat::MessageBox(frame.Services().prompter, why, "Kalvero", plat::MB_OK | plat::MB_ICONERROR);
  };
  CKXScript dlg(&frame, std::move(env));
  shown = &dlg;
  // The red Execute button stops a run; the guard lets it through.
  kit.Ui().AllowWindow(dlg.ExecuteButton());
  dlg.exec();
  // The script's windows belong to the editor: they go before it does.
  host.Close();
  host.m_Dialogs.CloseAll();
}
