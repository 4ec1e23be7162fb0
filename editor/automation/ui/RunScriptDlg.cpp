#include "editor/automation/ui/RunScriptDlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "editor/automation/ui/ScriptTreeFill.h"
#include "editor/automation/ScriptEngineChoice.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/TextIO.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

namespace {

const char kPlacementKey[] = "RunScript";
const char kLastScript[] = "LastScript";

}  // namespace

CRunScript::CRunScript(QWidget* parent, Env env)
    : CResizableDialog(parent, true, env.services.prompter),
      env_(std::move(env)),
      tree_(new QTreeWidget(this)),
      execute_(new QPushButton(tr("Execute"), this)),
      cancel_(new QPushButton(tr("Cancel"), this)) {
  SetHelpTopic(this, "KXScript.htm", "");
  setWindowTitle(QStringLiteral("KXScript"));
  SetControlId(tree_, IDC_TREE);
  SetControlId(execute_, 1);
  SetControlId(cancel_, 2);
  execute_->setDefault(true);
  resize(300, 360);
  connect(execute_, &QPushButton::clicked, this, &CRunScript::OnOK);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // A double click on a category only opens or closes it.
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item && ScriptTreeFill::DataOf(item) >= 0) OnOK();
  });
}

bool CRunScript::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  CreateRoot(LAYOUT_VERTICAL, 5, 0) << Item(IDC_TREE, 0, 0, 0, -1, -1)
                                    << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
                                        << Item(1, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                                        << Item(2, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1));
  UpdateLayout();
  DecorateButton(*execute_, 186);
  DecorateButton(*cancel_, 188);
  if (env_.services.settings) RestoreDlgPlacement(this, kPlacementKey, *env_.services.settings);
  // The first time over the main window, once it has its shown size.
  if (!env_.services.settings || !HasStoredPlacement(*env_.services.settings, kPlacementKey))
    QTimer::singleShot(0, this, [this] { PlaceOverView(this) || CenterOnOwner(this); });
  FillTree();
  tree_->setFocus();
  return true;
}

void CRunScript::OnDestroy() {
  if (env_.services.settings) SaveDlgPlacement(this, kPlacementKey, *env_.services.settings);
  CResizableDialog::OnDestroy();
}

void CRunScript::FillTree() {
  ScriptTreeFill::Fill(tree_, env_.folders ? env_.folders->KXScriptIni() : std::string(),
                       env_.services.settings ? env_.services.settings->GetString("Options", kLastScript, "") : "");
}

void CRunScript::OnOK() {
  QTreeWidgetItem* item = ScriptTreeFill::Chosen(tree_);
  if (!item || ScriptTreeFill::DataOf(item) < 0) return;
  const std::string path = ScriptTreeFill::FileOf(item);
  if (ScriptTreeFill::IsMissingScript(item)) {
    plat::MessageBox(env_.services.prompter, ScriptTreeFill::GoneText(item), "Kalvero", plat::MB_OK | plat::MB_ICONERROR);
    return;
  }
  std::string text;
  if (!textio::ReadTextFile(path.c_str(), &text)) return;
  if (env_.services.settings) env_.services.settings->WriteString("Options", kLastScript, path);
  const char* engine = ScriptEngineChoice::ProgramId(ScriptEngineChoice::ForFile(path, -1));
  if (!engine || !env_.run) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const RunResult result = env_.run(engine, text, std::filesystem::path(path).parent_path().string());
  QApplication::restoreOverrideCursor();
  if (!result.ok) plat::MessageBox(env_.services.prompter, result.errorText, "Kalvero", plat::MB_OK);
  if (env_.refresh) env_.refresh();
  accept();
}
