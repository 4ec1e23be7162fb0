#include "editor/automation/ui/RunMacroDlg.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <atomic>
#include <cstdio>
#include <thread>
#include <sys/stat.h>

#include "editor/automation/MacroFiles.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/automation/RunMacro.h"
#include "editor/automation/WorkWait.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/StatusProgress.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/view/ChildView.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"

namespace {
const char kPlacementKey[] = "RunMacro";
const char kLastMacro[] = "LastMacro";

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  if (prefix.size() > s.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}
}  // namespace

CRunMacro::CRunMacro(QWidget* parent, Env env)
    : CResizableDialog(parent, true, env.services.prompter),
      env_(std::move(env)),
      list_(new QListWidget(this)),
      execute_(new QPushButton(tr("Execute"), this)),
      delete_(new QPushButton(tr("Delete"), this)),
      cancel_(new QPushButton(tr("Cancel"), this)) {
  SetHelpTopic(this, "Batch.htm", "Makros");
  setWindowTitle(QStringLiteral("KXMacros"));
  SetControlId(list_, IDC_LIST);
  SetControlId(execute_, 1);
  SetControlId(delete_, IDC_DELETE);
  SetControlId(cancel_, 2);
  execute_->setDefault(true);
  resize(280, 320);
  connect(execute_, &QPushButton::clicked, this, &CRunMacro::OnOK);
  connect(delete_, &QPushButton::clicked, this, &CRunMacro::OnDelete);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

bool CRunMacro::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  CreateRoot(LAYOUT_VERTICAL, 5, 0) << Item(IDC_LIST, 0, 0, 0, -1, -1)
                                    << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
                                        << Item(1, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                                        << Item(IDC_DELETE, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                                        << Item(2, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1));
  UpdateLayout();
  DecorateButton(*execute_, 186);
  DecorateButton(*delete_, 210);
  DecorateButton(*cancel_, 188);
  if (env_.services.settings) RestoreDlgPlacement(this, kPlacementKey, *env_.services.settings);
  Fill();
  list_->setFocus();
  return true;
}

void CRunMacro::OnDestroy() {
  if (env_.services.settings) SaveDlgPlacement(this, kPlacementKey, *env_.services.settings);
  CResizableDialog::OnDestroy();
}

void CRunMacro::Fill() {
  list_->clear();
  if (env_.names)
    for (const std::string& name : env_.names()) list_->addItem(QString::fromStdString(name));
  const std::string last = env_.services.settings ? env_.services.settings->GetString("Options", kLastMacro, "") : "";
  for (int i = 0; i < list_->count(); ++i)
    if (StartsWithNoCase(list_->item(i)->text().toStdString(), last)) {
      list_->setCurrentRow(i);
      break;
    }
}

void CRunMacro::OnOK() {
  QListWidgetItem* item = list_->currentItem();
  if (!item || !item->isSelected() || !env_.view || !env_.folders) return;
  const std::string name = item->text().toStdString();
  if (env_.services.settings) env_.services.settings->WriteString("Options", kLastMacro, name);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  repaint();
  const std::string path = MacroPath(*env_.folders, name);
  std::string why;
  bool ok = false;
  bool stopped = false;
  if (FileExists(path)) {
    std::unique_ptr<CDib> result = RunOnWorker(path, &why, &stopped);
    ok = !stopped && result && TakeMacroResult(*env_.view, std::move(result), &why);
  } else {
    why = path + ": not found";
  }
  QApplication::restoreOverrideCursor();
  if (stopped) return;
  if (!ok) {
    plat::MessageBox(env_.services.prompter, why, "Kalvero", plat::MB_OK | plat::MB_ICONERROR);
    return;
  }
  env_.view->RefreshOrFit();
  accept();
}

std::unique_ptr<CDib> CRunMacro::RunOnWorker(const std::string& path, std::string* why, bool* stopped) {
  if (!env_.view->HasImage()) return nullptr;
  StatusProgress progress(env_.bar);
  progress.SetText(KalveroStrings().Get(339).c_str());
  std::atomic<bool> stop{false}, finished{false};
  std::atomic<size_t> done{0}, total{0};
  StepEnv steps = env_.steps;
  steps.cancel = &stop;
  CWorkWait wait(true);
  std::unique_ptr<CDib> result;
  // The view's image is only read meanwhile: the dialog is modal.
  CDib& image = env_.view->m_Image;
  const std::string viewPath = env_.view->m_szPath;
  std::thread worker([&] {
    size_t shown = 0;
    result = RunMacroFile(image, path, viewPath, steps, nullptr, why, [&](size_t d, size_t t) {
      done = d;
      total = t;
      // The progress is redrawn once a percent.
      if (const size_t percent = d * 100 / t; percent != shown) {
        shown = percent;
        wait.Wake();
      }
    });
    finished = true;
    wait.Wake();
  });
  stop_ = &stop;
  wake_ = &wait;
  size_t seen = 0;
  while (!finished) {
    wait.Wait([&] { return finished || done != seen; });
    seen = done;
    progress.SetTotal(total);
    progress.SetPos(int64_t(seen));
  }
  worker.join();
  stop_ = nullptr;
  wake_ = nullptr;
  *stopped = stop;
  return result;
}

void CRunMacro::reject() {
  if (stop_) {
    *stop_ = true;
    wake_->Wake();
    return;
  }
  CResizableDialog::reject();
}

void CRunMacro::OnDelete() {
  QListWidgetItem* item = list_->currentItem();
  if (!item || !item->isSelected() || !env_.folders) return;
  const std::string name = item->text().toStdString();
  const std::string path = UserMacroPath(*env_.folders, name);
  if (!FileExists(path)) return;  // shipped macros stay
  const std::string file = MacroFileName(name);
  if (plat::MessageBox(env_.services.prompter, KalveroStrings().Format(337, {file}), "Kalvero",
                       plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
    return;
  std::remove(path.c_str());
  if (env_.reloadNames) env_.reloadNames();
  Fill();
}
