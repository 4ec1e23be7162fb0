#pragma once
// Dialog 1101 "KXScript Editor": writes, loads, saves and runs scripts
// against the current image with the dialog's own script host, keeps the
// script catalogue, and can reload a file another program saved.
#include <functional>
#include <string>

#include "editor/shell/Services.h"
#include "editor/shell/ui/ResizableDialog.h"

class CAppFolders;
class CFileWatcher;
class CScriptEdit;
class CScriptHighlighter;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class CKXScript : public CResizableDialog {
  Q_OBJECT

 public:
  enum {
    IDD = 1101,
    IDC_ERROR = 1043,
    IDC_NEW_CATEGORY = 1010,
    IDC_DELETE_CATEGORY = 1011,
    IDC_NEW_ENTRY = 1012,
    IDC_DELETE_ENTRY = 1013,
    IDC_AUTO_CONFIG = 1014,
    IDC_EDITOR = 1084,
    IDC_VBSCRIPT = 1040,
    IDC_JSCRIPT = 1041,
    IDC_LOAD = 615,
    IDC_SAVE = 617,
    IDC_SAVE_AS = 618,
    IDC_AUTO_RELOAD = 1054,
    IDC_TREE = 1044,
  };

  struct RunResult {
    bool ok = false;
    int errorLine = -1;  // 1-based, -1 none
    std::string errorText;
  };
  // The dialog's script host: it lives as long as the dialog.
  struct Host {
    // Runs text with the engine (a program identifier) and the script
    // folder; returns when the script ended.
    std::function<RunResult(const std::string& engine, const std::string& text, const std::string& folder)> run;
    // Asks a running script to stop (the Execute button while it runs).
    std::function<void()> stop;
    // Closes the script-built dialogs (Cancel).
    std::function<void()> resetDialogs;
  };
  struct Env {
    CServices services;
    const CAppFolders* folders = nullptr;
    Host host;
    // The automation interface's method and property names.
    std::vector<std::string> methods, properties;
    // The file list reloads its folder and the status bar is refreshed.
    std::function<void()> refresh;
    // One line of text under the string-table prompt; false when cancelled.
    std::function<bool(int prompt, std::string* text)> askText;
    // Rebuilds the catalogue from the script folder's files and packages.
    std::function<void()> rebuildCatalog;
  };

  CKXScript(QWidget* parent, Env env);
  ~CKXScript() override;

  // Loads a script (after the question about unsaved edits); false when
  // the question was cancelled or the file can't be read (text and path
  // stay as they were).
  bool LoadFile(const std::string& path);
  void RunScript();
  bool Save();
  bool SaveAs();
  void FillTree();
  void SetAutoReload(bool on);

  CScriptEdit* Editor() const { return editor_; }
  CScriptHighlighter* Highlighter() const { return highlighter_; }
  QTreeWidget* Tree() const { return tree_; }
  QPlainTextEdit* ErrorLine() const { return error_; }
  QPushButton* ExecuteButton() const { return execute_; }
  int Engine() const { return engine_; }
  const std::string& CurrentPath() const { return path_; }
  bool Running() const { return running_; }

  void reject() override;

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;

 private:
  int AskUnsaved();
  void SetEngine(int engine);
  void ClearError();
  bool ReadInto(const std::string& path, bool asOneEdit);
  bool WriteTo(const std::string& path);
  // The message of a file that could not be written, with the reason.
  void WriteFailed(const std::string& path);
  std::string SelectedCategory() const;
  // The Load selector; "" when cancelled.
  std::string ChooseScript();
  void WriteCatalog(const std::function<void(class CIniFile&)>& change);
  void OnTreeDoubleClick(QTreeWidgetItem* item);
  void OnExecute();
  void OnFileChanged();

  Env env_;
  int engine_ = 0;
  std::string path_;
  std::string scriptFolder_;
  bool running_ = false;
  CScriptEdit* editor_;
  CScriptHighlighter* highlighter_;
  QPlainTextEdit* error_;
  QTreeWidget* tree_;
  QRadioButton* vbscript_;
  QRadioButton* jscript_;
  QCheckBox* autoReload_;
  QPushButton* execute_;
  QPushButton* cancel_;
  CFileWatcher* watcher_;
};
