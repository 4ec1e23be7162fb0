#pragma once
// The script host: runs one script text against the automation members on
// private copies of the view's image and EXIF, and hands the result back
// to the view as one undo step "Scripts" when the script asked for it with
// KX_Reload. The engine runs on a script thread of its own while the
// caller waits in a local event loop (see ScriptRun.h); nested scripts
// (KX_CallScript) run on that thread with hosts of their own.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/automation/ScriptArea.h"
#include "editor/automation/ScriptDialogLink.h"
#include "editor/automation/ScriptDialogSet.h"
#include "editor/automation/ScriptEngine.h"
#include "editor/automation/ScriptEnv.h"
#include "editor/automation/ScriptPainter.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/Exif.h"

class CScriptRun;
class StatusProgress;

// The first error of a run is recorded as
// "%s\nSrc: %s\nLine:%d Error:%d Scode:%x", every LF made CRLF; the line is
// the 1-based line of the failing statement or member call:
//   a syntax error: "JavaScript compilation error", 1002, 800a03ea;
//   ReferenceError, TypeError, RangeError, URIError: "JavaScript runtime
//     error", 5009, 5002, 5029, 5016, 800a0000 + the code;
//   any other error or thrown value: "JavaScript runtime error", 5022,
//     800a139e;
//   a member failure ("KX_LoadImage: not found"), KX_ErrorBreak, a member
//     not built yet ("...: not implemented"): "Kalvero", 2003, 0;
//   Stop ("The script was stopped."): "Kalvero", 2004, 0;
//   the run grew the program past its limit, or a string builder would
//     have (both languages: "Out of memory: the script grew the program by
//     more than 1024 MB and was stopped."): "Kalvero", 7, 800a0007;
//   a JavaScript text past 256 KB, refused before it compiles ("The script
//     is too large for the JavaScript engine: 601 KB, at most 256 KB can be
//     run. It was not run."): "Kalvero", 2003, 0, line 0.
// The codes of the host's own errors:
constexpr int kScriptBreakCode = 2003;  // member failures and KX_ErrorBreak
constexpr int kScriptStopCode = 2004;   // Stop
constexpr int kScriptMemoryCode = 7;    // out of memory (Scode 800a0007)

class CScript : public IScriptSite {
 public:
  explicit CScript(ScriptEnv env);
  ~CScript() override;
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Picks the engine by program identifier and takes the file-list pane's
  // selection and the folder tree's folder. False (nothing shown) when the
  // identifier gives no engine.
  bool Create(const std::string& programId, void* ownerWindow = nullptr);
  // Runs text (user-interface thread; progress may be null). True when it
  // ran without a recorded error; then, after KX_Reload and unless the last
  // script dialog ended with "CANCEL", the view takes the script image.
  bool Run(const std::string& text, StatusProgress* progress);
  // Frees the run's working data: file list, script image, image stack,
  // picture windows. Dialogs, status text and parameter text stay.
  void Close();
  // Stops the running script (any thread); a no-op when none runs.
  void Stop();

  // A member's failure: "<member>: <text of string id>". Recorded with the
  // call's line when the member returns; the script then stops.
  void ReportError(unsigned id, const char* member);
  // A failure with its whole text (KX_ErrorBreak, members not built).
  void ReportText(const std::string& text);

  int ErrorLine() const { return m_ErrorLine; }
  const std::string& ErrorText() const { return m_ErrorText; }

  // The host's run: the blocking calls to the user-interface thread.
  CScriptRun& RunControl() { return *run_; }
  void OnUi(const std::function<void()>& fn);
  // A path as given when absolute, else under the program folder.
  std::string Resolve(const std::string& path) const;
  // KX_CallScript: runs the file as a nested script; see the header above.
  bool CallScript(const std::string& path);

  ScriptValue CallMember(const ScriptMember& member, const ScriptArgs& args) override;
  void OnScriptError(const ScriptError& error) override;
  // Through the prompter on the user-interface thread; the program's title
  // when title is empty.
  bool AskText(const std::string& prompt, const std::string& title, std::string& text) override;
  bool MayGrow(size_t bytes) override;

  ScriptEnv env;
  void* m_Owner = nullptr;
  int32_t m_ImageCount = 0;
  CDib m_ScriptImage;
  int m_DpiX = 0;
  int m_DpiY = 0;
  CExif m_ScriptExif;
  int m_LineCorrection = 0;
  std::string m_Param;
  std::string m_CurrentPath;
  std::string m_ChosenFile;
  std::string m_BreakText;
  std::string m_ScriptFolder;
  StatusProgress* m_Progress = nullptr;
  std::string m_StatusText;  // the result of the last script dialog
  std::array<int32_t, 10> m_PrinterCaps{};  // properties 2 to 11
  bool m_Reload = false;
  uint32_t m_TextAlign = 0;
  std::vector<std::unique_ptr<CDib>> m_ImageStack;
  std::vector<std::string> m_FileList;
  uint32_t m_ClickColor = 0;
  // The working area, the pixel members' painter and the script's dialogs.
  CScriptArea m_Area;
  CScriptPainter m_Painter;
  CScriptDialogSet m_Dialogs;
  CScriptDialogLink m_DialogLink{*this};

 private:
  // Runs text on the engine in this thread; false on any error.
  bool RunText(const std::string& text);
  void RecordError(const std::string& description, const std::string& source, int line, int code,
                   uint32_t scode);
  bool ViewHasImage();

  std::string programId_;
  std::shared_ptr<CScriptRun> run_;
  CScript* parent_ = nullptr;  // the caller of a nested script
  IScriptEngine* engine_ = nullptr;  // while RunText runs
  std::string pending_;  // a failure reported by the running member
  int m_ErrorLine = -1;
  std::string m_ErrorText;
};

// Copies the EXIF through its serialised block (empties dst when src has
// no data).
void CopyScriptExif(CExif& dst, CExif& src);
