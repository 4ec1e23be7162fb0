/*
 * Builds and drives a window for editing a script, running it through callbacks in the Env, and
 * keeping a catalogue of scripts in an ini file. Text comes in through LoadFile or a watcher's
 * reload, both by way of ReadInto, and goes out through WriteTo, which Save and SaveAs share. The
 * editor's undo history doubles as the mark of unsaved work, so loading and saving empty it and
 * AskUnsaved reads it. The running_ flag turns Execute and Cancel into stop buttons while
 * RunScript waits for the host.
 */
#include "editor/automation/ui/KXScriptDlg.h"

#include <QApplication>
#include <QIcon>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "editor/automation/FileWatcher.h"
#include "editor/automation/ScriptCatalogTree.h"
#include "editor/automation/ui/ScriptTreeFill.h"
#include "editor/automation/ScriptEngineChoice.h"
#include "editor/automation/ScriptSaveFailure.h"
#include "editor/automation/UnsavedScript.h"
#include "editor/automation/ui/ScriptEdit.h"
#include "editor/automation/ui/ScriptHighlighter.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/FileSelector.h"
#include "editor/shell/IniFile.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/TextIO.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "platform/File.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

namespace sec = ScriptEngineChoice;

namespace {

const char kPlacementKey[] = "ScriptEdit";
const char kLastScript[] = "LastScript";
const char kScriptFilter[] = ".vbs|.js|.vbe|.jse";
const char kRecentKey[] = "RecentScriptDirs";
constexpr int kStopText = 67051, kStopTip = 67052;

// Gives "scripts" for "scripts/a.vbs" and an empty string for a bare "a.vbs".
std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

}  // namespace

// The base class reads env.services.prompter before env is moved into env_, since bases are built
// before members. The highlighter needs the editor's document and the name lists in env_, so
// editor_ and env_ must stay declared ahead of highlighter_.
CKXScript::CKXScript(QWidget* parent, Env env)
    : CResizableDialog(parent, true, env.services.prompter),
      env_(std::move(env)),
      editor_(new CScriptEdit(this)),
      highlighter_(new CScriptHighlighter(editor_->document(), env_.methods, env_.properties)),
      error_(new QPlainTextEdit(this)),
      tree_(new QTreeWidget(this)),
      vbscript_(new QRadioButton(QStringLiteral("VBScript"), this)),
      jscript_(new QRadioButton(QStringLiteral("JScript"), this)),
      autoReload_(new QCheckBox(QStringLiteral("Reload changed file automatically"), this)),
      execute_(new QPushButton(QStringLiteral("Execute"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      watcher_(new CFileWatcher(250, this)) {
  SetHelpTopic(this, "KXScript.htm", "");
  setWindowTitle(QStringLiteral("KXScript Editor"));
  const struct {
    int id;
    const char* text;
  } buttons[] = {{IDC_NEW_CATEGORY, "New category"}, {IDC_DELETE_CATEGORY, "Delete category"},
                 {IDC_NEW_ENTRY, "New entry"},       {IDC_DELETE_ENTRY, "Delete entry"},
                 {IDC_AUTO_CONFIG, "autom. configuration"}, {IDC_LOAD, "Load"},
                 {IDC_SAVE, "Save"},                 {IDC_SAVE_AS, "Save as"}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromLatin1(b.text), this);
    SetControlId(button, b.id);
    // A QDialog makes its push buttons auto-default, so Enter could press one of them. That is
    // switched off here, and below for Execute and Cancel.
    button->setAutoDefault(false);
    // The id is copied into the lambda because the table and the loop variable are gone by the
    // time a click arrives.
    connect(button, &QPushButton::clicked, this, [this, id = b.id] {
      switch (id) {
        case IDC_NEW_CATEGORY: {
          std::string text;
          if (env_.askText && env_.askText(IDS_SCRIPT_CATEGORY, &text))
            WriteCatalog([&](CIniFile& ini) { CScriptCatalogTree::AddCategory(ini, text); });
          break;
        }
        case IDC_NEW_ENTRY: {
          // The category, the description and the file are gathered in turn, and leaving any of
          // these steps ends the action before the catalogue is touched.
          const std::string category = SelectedCategory();
          if (category.empty()) break;
          std::string name;
          if (!env_.askText || !env_.askText(IDS_SCRIPT_DESCRIPTION, &name)) break;
          const std::string file = ChooseScript();
          if (file.empty()) break;
          WriteCatalog([&](CIniFile& ini) { CScriptCatalogTree::AddEntry(ini, category, name, file); });
          break;
        }
        case IDC_DELETE_CATEGORY: {
          const std::string category = SelectedCategory();
          if (!category.empty())
            WriteCatalog([&](CIniFile& ini) { CScriptCatalogTree::RemoveCategory(ini, category); });
          break;
        }
        case IDC_DELETE_ENTRY: {
          QTreeWidgetItem* item = ScriptTreeFill::Chosen(tree_);
          // Categories have their own delete button, so a chosen category is left alone here.
          if (!item || ScriptTreeFill::DataOf(item) == ScriptCatalogNode::kCategory) break;
          // An entry is identified by its category and its own name. The category is the text of
          // the parent item, or empty for an item at the top level.
          const std::string category = item->parent() ? item->parent()->text(0).toStdString() : std::string();
          const std::string name = item->text(0).toStdString();
          WriteCatalog([&](CIniFile& ini) { CScriptCatalogTree::RemoveEntry(ini, category, name); });
          break;
        }
        case IDC_AUTO_CONFIG:
          if (env_.rebuildCatalog) env_.rebuildCatalog();
          FillTree();
          break;
        case IDC_LOAD: {
          ClearError();
          const std::string file = ChooseScript();
          if (!file.empty()) LoadFile(file);
          break;
        }
        case IDC_SAVE:
          Save();
          break;
        case IDC_SAVE_AS:
          SaveAs();
          break;
      }
    });
  }
  SetControlId(editor_, IDC_EDITOR);
  SetControlId(error_, IDC_ERROR);
  SetControlId(tree_, IDC_TREE);
  SetControlId(vbscript_, IDC_VBSCRIPT);
  SetControlId(jscript_, IDC_JSCRIPT);
  SetControlId(autoReload_, IDC_AUTO_RELOAD);
  // The numbers 1 and 2 are the ids by which the layout in OnInitDialog finds Execute and Cancel.
  SetControlId(execute_, 1);
  SetControlId(cancel_, 2);
  error_->setReadOnly(true);
  error_->setFont(editor_->font());
  // Tab passes over the error box, but a click still gives it the focus, so its text can be
  // selected and copied.
  error_->setFocusPolicy(Qt::ClickFocus);
  // Room for three lines of the editor's font plus 10 pixels: a line spacing of 16 gives a height
  // of 58.
  error_->setFixedHeight(QFontMetrics(editor_->font()).lineSpacing() * 3 + 10);
  QPalette red = error_->palette();
  red.setColor(QPalette::Text, QColor(255, 0, 0));
  error_->setPalette(red);
  execute_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  vbscript_->setChecked(true);
  resize(900, 560);
  tree_->resize(190, 300);
  editor_->resize(520, 300);
  // The radio buttons use clicked, which setChecked does not emit. SetEngine can therefore check a
  // button without being called again.
  connect(vbscript_, &QRadioButton::clicked, this, [this] { SetEngine(sec::Picked(0)); });
  connect(jscript_, &QRadioButton::clicked, this, [this] { SetEngine(sec::Picked(1)); });
  // Unlike clicked, toggled is also emitted when code changes the box, so SetAutoReload can be
  // entered from its own setChecked call.
  connect(autoReload_, &QCheckBox::toggled, this, &CKXScript::SetAutoReload);
  connect(execute_, &QPushButton::clicked, this, &CKXScript::OnExecute);
  connect(cancel_, &QPushButton::clicked, this, &CKXScript::reject);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, &CKXScript::OnTreeDoubleClick);
  connect(watcher_, &CFileWatcher::FileChanged, this, &CKXScript::OnFileChanged);
  // Brings engine_, the radio buttons and the highlighter into step from the start. It needs all
  // of them to exist already.
  SetEngine(sec::kVBScript);
}

CKXScript::~CKXScript() = default;

bool CKXScript::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  // The layout takes the controls' current sizes as their smallest.
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) button->resize(button->sizeHint());
  // The five catalogue buttons take the tree's width, which the constructor set to 190. This has
  // to follow the loop above, which would otherwise put them back to the width of their captions.
  const int column = tree_->width();
  for (int id : {IDC_NEW_CATEGORY, IDC_DELETE_CATEGORY, IDC_NEW_ENTRY, IDC_DELETE_ENTRY, IDC_AUTO_CONFIG})
    if (QWidget* button = FindControl(this, id)) button->resize(column, button->height());
  // The left column keeps its width and the error box and the bottom row keep their height, so
  // extra space goes to the editor, and the tree grows in height only.
  CreateRoot(LAYOUT_VERTICAL, 5, 0)
      << (Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0)
          << (Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 0)
              << Item(IDC_TREE, LAYOUT_FIXED_WIDTH, 0, 0, -1, -1)
              << Item(IDC_NEW_CATEGORY, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
              << Item(IDC_DELETE_CATEGORY, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
              << Item(IDC_NEW_ENTRY, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
              << Item(IDC_DELETE_ENTRY, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
              << Item(IDC_AUTO_CONFIG, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1))
          << (Pane(LAYOUT_VERTICAL, 0, 5, 0, 0)
              << Item(IDC_EDITOR, 0, 0, 0, -1, -1)
              << Item(IDC_ERROR, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)))
      << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
          << Item(IDC_VBSCRIPT, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(IDC_JSCRIPT, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(IDC_LOAD, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(IDC_SAVE, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(IDC_SAVE_AS, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(IDC_AUTO_RELOAD, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(1, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(2, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1));
  UpdateLayout();
  DecorateButton(*execute_, 186);
  DecorateButton(*cancel_, 188);
  if (env_.services.settings) {
    RestoreDlgPlacement(this, kPlacementKey, *env_.services.settings);
    // Without a stored placement the window is positioned once control is back in the event loop,
    // after this initialisation has finished. CenterOnOwner is tried only when PlaceOverView
    // returns false.
    if (!HasStoredPlacement(*env_.services.settings, kPlacementKey))
      QTimer::singleShot(0, this, [this] { PlaceOverView(this) || CenterOnOwner(this); });
    editor_->ShowLineNumbers(env_.services.settings->GetInt("Options", "ScriptLN", 0) != 0);
  }
  FillTree();
  editor_->setFocus();
  return true;
}

void CKXScript::OnDestroy() {
  // The watcher is stopped before the window is taken down, so that no file change starts a reload
  // in the meantime.
  watcher_->Stop();
  if (env_.services.settings) SaveDlgPlacement(this, kPlacementKey, *env_.services.settings);
  CResizableDialog::OnDestroy();
}

// Rebuilds the tree from the catalogue file and hands over the path WriteTo last stored as
// LastScript. Without folders or settings, empty strings are passed instead.
void CKXScript::FillTree() {
  ScriptTreeFill::Fill(tree_, env_.folders ? env_.folders->KXScriptIni() : std::string(),
                       env_.services.settings ? env_.services.settings->GetString("Options", kLastScript, "") : "");
}

// Returns the first chosen file only. An empty string stands for a cancelled or empty choice, and
// callers must test for it.
std::string CKXScript::ChooseScript() {
  CFileSelector selector(env_.services.files);
  selector.SetFilter(kScriptFilter);
  selector.m_RecentKey = kRecentKey;
  selector.m_Title = KalveroStrings().Get(IDS_LOAD_SCRIPT);
  return selector.DoModal() == plat::IDOK && !selector.m_Result.empty() ? selector.m_Result[0] : std::string();
}

// Returns an empty string both when nothing is chosen and when the chosen item is not a category.
// The callers take that as nothing to do.
std::string CKXScript::SelectedCategory() const {
  QTreeWidgetItem* item = ScriptTreeFill::Chosen(tree_);
  if (!item || ScriptTreeFill::DataOf(item) != ScriptCatalogNode::kCategory) return {};
  return item->text(0).toStdString();
}

// Each change is a full cycle of read, change and write, so it applies to what the file holds now
// and not to what the tree shows. The tree is then filled from the file again, even after a failed
// write, so it does not show a change that was not stored.
void CKXScript::WriteCatalog(const std::function<void(CIniFile&)>& change) {
  if (!env_.folders) return;
  const std::string path = env_.folders->KXScriptIni();
  CIniFile catalog;
  catalog.Read(path.c_str());
  change(catalog);
  // The stored error is cleared first, so that the cause WriteFailed reads belongs to this write
  // and not to an earlier one.
  plat::ClearReplaceError();
  if (!catalog.Write(path.c_str())) WriteFailed(path);
  FillTree();
}

// Call this straight after the failed write: it reads the last replace error, which another write
// could change.
void CKXScript::WriteFailed(const std::string& path) {
  // Our text first, then why, as File/Save as tells it.
  plat::MessageBox(env_.services.prompter, path + ": can't be written\n" + SaveFailureCause(path, plat::LastReplaceError()),
                   "Kalvero", plat::MB_OK | plat::MB_ICONERROR);
}

void CKXScript::OnTreeDoubleClick(QTreeWidgetItem* item) {
  // Items with negative data have no script to open. A script marked as missing gets a message
  // instead of a load.
  if (!item || ScriptTreeFill::DataOf(item) < 0) return;
  if (ScriptTreeFill::IsMissingScript(item)) {
    plat::MessageBox(env_.services.prompter, ScriptTreeFill::GoneText(item), "Kalvero", plat::MB_OK | plat::MB_ICONERROR);
    return;
  }
  LoadFile(ScriptTreeFill::FileOf(item));
}

// All changes of engine go through here, so that engine_, the checked radio button and the
// highlighting stay in agreement.
void CKXScript::SetEngine(int engine) {
  engine_ = engine;
  (sec::Radio(engine) == 1 ? jscript_ : vbscript_)->setChecked(true);
  highlighter_->SetEngine(engine);
}

void CKXScript::ClearError() {
  // Error lines count from 1, so 0 marks no line.
  editor_->MarkLine(0);
  error_->clear();
}

// An available undo step counts as unsaved work. After the answer No the history is emptied, so
// the same edits do not raise the question again. Callers must stop on IDCANCEL.
int CKXScript::AskUnsaved() {
  const int answer = AskUnsavedScript(editor_->document()->isUndoAvailable(), autoReload_->isChecked(),
                                      env_.services.prompter, [this] { return SaveAs(); });
  if (answer == plat::IDNO) editor_->document()->clearUndoRedoStacks();
  return answer;
}

// Reads the whole file before touching the editor, so a failed read leaves the text as it was.
// With asOneEdit the old text remains reachable by undo; otherwise setPlainText clears the history
// and the new text counts as saved.
bool CKXScript::ReadInto(const std::string& path, bool asOneEdit) {
  std::string text;
  if (!textio::ReadTextFile(path.c_str(), &text)) {
    plat::MessageBox(env_.services.prompter, path + ": can't be read", "Kalvero", plat::MB_OK | plat::MB_ICONERROR);
    return false;
  }
  const QString content = QString::fromUtf8(text.data(), qsizetype(text.size()));
  if (asOneEdit) {
    editor_->ReplaceAll(content);
  } else {
    editor_->setPlainText(content);
  }
  return true;
}

// The question comes first, because reading replaces the text. Path, engine and folder change only
// after a successful read, so they keep describing the text in the editor.
bool CKXScript::LoadFile(const std::string& path) {
  if (AskUnsaved() == plat::IDCANCEL) return false;
  if (!ReadInto(path, false)) return false;
  path_ = path;
  // The current engine is passed along with the path as an input to the choice.
  SetEngine(sec::ForFile(path, engine_));
  scriptFolder_ = FolderOf(path);
  if (autoReload_->isChecked()) {
    // The watcher may still be on the previous script, so it is stopped and started again with the
    // new path.
    watcher_->Stop();
    watcher_->Start(QString::fromStdString(path_));
  }
  return true;
}

void CKXScript::OnFileChanged() {
  // No question: the reload is one edit, so Ctrl+Z brings the unsaved text back.
  if (!path_.empty()) ReadInto(path_, true);
}

// Serves both the check box and calls from code. If code turns it on while the box is off,
// setChecked enters this method a second time, now with box and argument equal. The inner call
// starts the watcher and the outer one stops and restarts it, so one watch remains.
void CKXScript::SetAutoReload(bool on) {
  if (autoReload_->isChecked() != on) autoReload_->setChecked(on);
  watcher_->Stop();
  if (on && !path_.empty()) watcher_->Start(QString::fromStdString(path_));
}

// Stores the text as UTF-8. Only a successful write empties the undo history, which is what marks
// the text as saved; as a result, undo cannot go back past a save. The path is also remembered as
// LastScript for FillTree.
bool CKXScript::WriteTo(const std::string& path) {
  const QByteArray text = editor_->toPlainText().toUtf8();
  plat::ClearReplaceError();
  if (!textio::WriteTextFile(path.c_str(), std::string_view(text.constData(), size_t(text.size())))) {
    WriteFailed(path);
    return false;
  }
  editor_->document()->clearUndoRedoStacks();
  if (env_.services.settings) env_.services.settings->WriteString("Options", kLastScript, path);
  return true;
}

bool CKXScript::Save() {
  // A script that has no path yet, or whose file has since been deleted, is sent to SaveAs to get
  // a place.
  if (!IsRegularFile(path_)) return SaveAs();
  return WriteTo(path_);
}

// Returns false when the choice is cancelled or the write fails. The new path and folder are taken
// over only after the write, so a failure leaves the dialog on its former file.
bool CKXScript::SaveAs() {
  ClearError();
  CFileSelector selector(env_.services.files);
  selector.SetFilter(kScriptFilter);
  selector.m_DefaultExt = sec::Extension(engine_);
  selector.m_RecentKey = kRecentKey;
  selector.m_Title = KalveroStrings().Get(IDS_SAVE_SCRIPT);
  // The user may type the name of a file that does not exist yet.
  selector.m_MustExist = false;
  if (!path_.empty()) selector.SetPath(path_);
  if (selector.DoModal() != plat::IDOK || selector.m_Result.empty()) return false;
  const std::string path = selector.m_Result[0];
  if (!WriteTo(path)) return false;
  path_ = path;
  scriptFolder_ = FolderOf(path);
  return true;
}

// One button starts and stops. A click that arrives while RunScript is still inside host.run finds
// running_ set and asks the host to stop instead of starting a second run.
void CKXScript::OnExecute() {
  if (running_) {
    if (env_.host.stop) env_.host.stop();
    return;
  }
  RunScript();
}

// Runs the text in the editor, including edits not yet saved, and returns when the host has
// finished. Without a program id or a run callback nothing happens. The button's look is kept in
// locals and put back at the end.
void CKXScript::RunScript() {
  const char* engine = sec::ProgramId(engine_);
  if (!engine || !env_.host.run) return;
  // Set before the host is called, because OnExecute and reject consult it during the run.
  running_ = true;
  // Red and "Stop" while the script runs: a click stops it.
  QPalette palette = execute_->palette();
  const QPalette normal = palette;
  const QString caption = execute_->text(), tip = execute_->toolTip();
  // Execute's picture would contradict "Stop": the button shows none then.
  const QIcon picture = execute_->icon();
  execute_->setIcon(QIcon());
  palette.setColor(QPalette::Button, QColor(255, 0, 0));
  execute_->setPalette(palette);
  execute_->setAutoFillBackground(true);
  execute_->setText(QString::fromStdString(ToolbarText(kStopText)));
  execute_->setToolTip(QString::fromStdString(ToolbarText(kStopTip)));
  ClearError();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const RunResult result = env_.host.run(engine, editor_->toPlainText().toStdString(), scriptFolder_);
  QApplication::restoreOverrideCursor();
  // A line number above 0 marks that line and shows the text, whatever ok says. A failure without
  // a line shows the text alone, and a success leaves the box empty. Carriage returns are dropped,
  // so "a\r\nb" is shown as two lines.
  if (result.errorLine > 0) {
    editor_->MarkLine(result.errorLine);
    error_->setPlainText(QString::fromStdString(result.errorText).remove(u'\r'));
  } else if (!result.ok) {
    error_->setPlainText(QString::fromStdString(result.errorText).remove(u'\r'));
  }
  // Done after failed runs too, since a script can have done part of its work before it stopped.
  if (env_.refresh) env_.refresh();
  execute_->setPalette(normal);
  execute_->setAutoFillBackground(false);
  execute_->setText(caption);
  execute_->setToolTip(tip);
  execute_->setIcon(picture);
  running_ = false;
}

// Escape and the window's close button come here as well as Cancel. During a run this only asks
// the script to stop, and the dialog stays open. Otherwise the script-built dialogs are closed
// before the question about unsaved text, so they are gone even if the user then decides to stay.
void CKXScript::reject() {
  if (running_) {
    if (env_.host.stop) env_.host.stop();
    return;
  }
  if (env_.host.resetDialogs) env_.host.resetDialogs();
  if (AskUnsaved() == plat::IDCANCEL) return;
  CResizableDialog::reject();
}
