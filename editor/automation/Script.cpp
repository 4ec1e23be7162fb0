/*
 * Runs a script against a private copy of the view's image and hands the result back only if the
 * script succeeded and asked for it. Create selects the engine and must succeed before Run; Run
 * then copies image and EXIF data in, executes the text and stores the changed image with an undo
 * step. While the engine runs, script calls arrive in CallMember, which moves them to the
 * user-interface thread where needed and turns reported failures into an interrupt. CallScript
 * runs another file in a nested CScript that shares the same run.
 */
#include "editor/automation/Script.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <filesystem>

#include "editor/automation/ScriptMembers.h"
#include "editor/automation/ScriptRun.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/view/ImageDocument.h"

namespace {
constexpr int kScriptsUndoText = 526;
constexpr int kStoppedText = 67000;
constexpr int kNotImplementedText = 67001;
constexpr int kOutOfMemoryText = 67050;

bool IsCancel(const std::string& status) {
  // The comparison ignores case but needs exactly six characters, so "cancel" counts and "CANCEL "
  // doesn't.
  if (status.size() != 6) return false;
  for (size_t i = 0; i < 6; ++i)
    if (std::toupper(static_cast<unsigned char>(status[i])) != "CANCEL"[i]) return false;
  return true;
}

std::string ToCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

ScriptValue FailureValue(ScriptKind kind) {
  switch (kind) {
    case ScriptKind::Text: return ScriptValue::Text({});
    case ScriptKind::None: return {};
    default: return ScriptValue::Long(0);
  }
}
}  // namespace

void CopyScriptExif(CExif& dst, CExif& src) {
  // Reading an object's own block back into it, or cleaning it up, could lose the data.
  if (&dst == &src) return;
  std::vector<uint8_t> block;
  if (src.HasExif() && src.Write(block)) {
    dst.Read(block);
  } else {
    // Without a usable source block, dst must not keep the data of an earlier image.
    dst.Cleanup();
  }
}

CScript::CScript(ScriptEnv environment) : env(std::move(environment)) {}

CScript::~CScript() { Close(); }

void CScript::OnUi(const std::function<void()>& fn) {
  // Callers pass lambdas that write to their locals and use the values straight afterwards, so fn
  // must have finished when this returns.
  if (run_) {
    run_->OnUi(fn);
  } else {
    fn();
  }
}

bool CScript::Create(const std::string& programId, void* ownerWindow) {
  // Starts from an empty state, so a failed Create can't leave the previous engine selected.
  Close();
  m_Owner = ownerWindow;
  if (!m_Owner && env.ownerWindow) OnUi([this] { m_Owner = env.ownerWindow(); });
  // The dialogs kept from an earlier run stay with the window they have.
  m_Dialogs.SetOwnerWindow(m_Owner);
  if (!HasScriptEngine(programId)) {
    programId_.clear();
    return false;
  }
  programId_ = programId;
  OnUi([this] {
    m_FileList = env.selectedFiles ? env.selectedFiles() : std::vector<std::string>();
    m_CurrentPath = env.currentFolder ? env.currentFolder() : std::string();
  });
  m_ImageCount = static_cast<int32_t>(m_FileList.size());
  return true;
}

void CScript::Close() {
  programId_.clear();
  m_Owner = nullptr;
  m_FileList.clear();
  m_ScriptImage.Exit();
  while (!m_ImageStack.empty()) m_ImageStack.pop_back();
  // A nested script also gets here, from Create and from its destructor; closing the pictures then
  // would take them from the calling script.
  if (env.ui && !parent_) env.ui->ClosePictures();
}

void CScript::Stop() {
  // A script waiting on one of its dialogs gets "CANCEL" and stops.
  if (run_) {
    run_->Stop();
    return;
  }
  QCoreApplication* app = QCoreApplication::instance();
  // Without a run there is no one to pass the request to, so the dialogs are stopped directly, but
  // only from the application's own thread.
  if (app && QThread::currentThread() == app->thread()) m_Dialogs.StopAll();
}

bool CScript::ViewHasImage() {
  bool has = false;
  OnUi([&] {
    CImageDocument* doc = env.view ? env.view() : nullptr;
    has = doc && doc->HasImage();
  });
  return has;
}

bool CScript::Run(const std::string& text, StatusProgress* progress) {
  // -1 stands for no error; RecordError, the final test in Run and RunText all rely on it.
  m_ErrorLine = -1;
  m_ErrorText.clear();
  m_LineCorrection = 0;
  m_Progress = progress;
  m_ClickColor = 0;
  m_Reload = false;
  m_TextAlign = 0;
  m_Area.Reset();
  pending_.clear();

  CImageDocument* doc = env.view ? env.view() : nullptr;
  if (doc && doc->HasImage()) {
    if (!m_ScriptImage.Copy(doc->m_Image)) return false;
    m_DpiX = doc->m_Image.m_DpiX;
    m_DpiY = doc->m_Image.m_DpiY;
    CopyScriptExif(m_ScriptExif, doc->m_Exif);
  } else {
    m_ScriptImage.Exit();
  }
  if (programId_.empty()) return false;

  // The run exists only around Execute. Once it is reset, OnUi calls its function directly.
  run_ = std::make_shared<CScriptRun>(env.ui);
  run_->SetMemoryLimit(env.memoryLimit);
  run_->Execute([this, &text] { RunText(text); });
  run_.reset();

  // The view is updated only if no error was recorded, m_Reload was set during the run, the status
  // isn't "CANCEL" and there is an image to hand over.
  if (m_ErrorLine == -1 && m_Reload && !IsCancel(m_StatusText) && doc && m_ScriptImage.Adr()) {
    const std::string undoText = KalveroStrings().Get(kScriptsUndoText);
    // The view keeps its image when the undo step can't be made.
    if (!doc->HasImage() || doc->m_Undo.Push(doc->m_Image, nullptr, undoText.c_str())) {
      if (doc->m_Image.Copy(m_ScriptImage)) {
        doc->m_bModified = true;
        CopyScriptExif(doc->m_Exif, m_ScriptExif);
        if (env.refreshView) env.refreshView();
      }
    }
  }
  return m_ErrorLine == -1;
}

bool CScript::RunText(const std::string& text) {
  std::unique_ptr<IScriptEngine> engine = CreateScriptEngine(programId_, *this, env.keepLines);
  if (!engine) return false;
  engine_ = engine.get();
  // Enter and Leave bracket the engine's life in the run; engine is destroyed on return, so the
  // run must not keep the pointer.
  run_->Enter(engine_, [this] { m_Dialogs.StopAll(); });
  const bool ok = engine->Run(text);
  run_->Leave(engine_);
  engine_ = nullptr;
  return ok && m_ErrorLine == -1;
}

std::string CScript::Resolve(const std::string& path) const {
  if (path.empty() || path.front() == '/') return path;
  // Relative paths start at the program folder, not at the script's: with "/opt/app", "a/../b.js"
  // gives "/opt/app/b.js".
  return (std::filesystem::path(env.programFolder) / path).lexically_normal().string();
}

void CScript::ReportError(unsigned id, const char* member) {
  ReportText(std::string(member) + ": " + KalveroStrings().Get(static_cast<int>(id)));
}

void CScript::ReportText(const std::string& text) {
  // The first report of a call wins, as later ones are often only its consequences.
  if (pending_.empty()) pending_ = text;
}

ScriptValue CScript::CallMember(const ScriptMember& member, const ScriptArgs& args) {
  ScriptValue result;
  if (!member.handler) {
    ReportText(std::string(member.name) + ": " + KalveroStrings().Get(kNotImplementedText));
    result = FailureValue(member.result);
  } else if (member.thread == ScriptThread::Ui) {
    OnUi([&] { result = member.handler(*this, args); });
  } else {
    result = member.handler(*this, args);
  }
  // Handlers report through pending_ instead of stopping the engine themselves, so they can finish
  // normally first.
  if (!pending_.empty()) {
    // The call's own line: the engine's line is 1-based already.
    const int line = engine_ ? engine_->CurrentLine() : 0;
    // Recorded before Interrupt: the engine's interruption then reaches OnScriptError with
    // m_ErrorLine set and doesn't overwrite the real cause with "stopped".
    RecordError(pending_, "Kalvero", line, kScriptBreakCode, 0);
    pending_.clear();
    if (engine_) engine_->Interrupt();
    result = FailureValue(member.result);
  }
  return result;
}

void CScript::OnScriptError(const ScriptError& error) {
  if (error.interrupted) {
    if (m_ErrorLine != -1) return;  // a member's failure, recorded already
    const int line = error.line;
    // Tested before the general case, since running out of memory also arrives as an interruption.
    // The shift turns bytes into megabytes: 268435456 gives 256.
    if (run_ && run_->OutOfMemory()) {
      const int mb = static_cast<int>(env.memoryLimit >> 20);
      RecordError(KalveroStrings().Format(kOutOfMemoryText, {mb}), "Kalvero", line, kScriptMemoryCode,
                  0x800A0000u | kScriptMemoryCode);
      return;
    }
    RecordError(KalveroStrings().Get(kStoppedText), "Kalvero", line, kScriptStopCode, 0);
    return;
  }
  RecordError(error.description, error.source, error.line, error.code, error.scode);
}

bool CScript::AskText(const std::string& prompt, const std::string& title, std::string& text) {
  bool ok = false;
  OnUi([&] {
    if (env.services.prompter)
      ok = env.services.prompter->AskText({prompt, title.empty() ? env.programTitle : title}, text);
  });
  return ok;
}

// Outside a run no memory limit applies.
bool CScript::MayGrow(size_t bytes) { return !run_ || run_->MayGrow(bytes); }

void CScript::RecordError(const std::string& description, const std::string& source, int line, int code,
                          uint32_t scode) {
  // Keeps the first error; later ones don't change its line or text.
  if (m_ErrorLine != -1) return;
  line += m_LineCorrection;
  char tail[96];
  std::snprintf(tail, sizeof tail, "Line:%d Error:%d Scode:%x", line, code, scode);
  m_ErrorText = ToCrLf(description + "\nSrc: " + source + "\n" + tail);
  m_ErrorLine = line;
}

bool CScript::CallScript(const std::string& path) {
  const std::string file = Resolve(path);
  QFile in(QString::fromStdString(file));
  if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  const std::string text = in.readAll().toStdString();
  in.close();

  CScript nested(env);
  // Set before Create, which calls Close and would otherwise close the caller's pictures.
  nested.parent_ = this;
  // Sharing the run puts the nested script under the same stop request and memory limit; RunText
  // needs it as well.
  nested.run_ = run_;
  if (!nested.Create(EngineForScriptFile(file), m_Owner)) return false;
  nested.m_ScriptFolder = std::filesystem::path(file).parent_path().string();
  const bool viewImage = ViewHasImage();
  // The nested script works on its own copy, so its failure or "CANCEL" leaves the caller's image
  // untouched.
  if (viewImage && m_ScriptImage.Adr()) {
    if (!nested.m_ScriptImage.Copy(m_ScriptImage)) return false;
    nested.m_DpiX = m_DpiX;
    nested.m_DpiY = m_DpiY;
    CopyScriptExif(nested.m_ScriptExif, m_ScriptExif);
  }
  nested.m_Param = m_Param;
  if (!nested.RunText(text)) {
    // A stop ends the caller too, so no message is shown. Other failures are displayed here and
    // returned as false, without becoming the caller's own error.
    if (run_->Stopped()) return false;
    const std::string shown = nested.ErrorText();
    OnUi([&] { plat::MessageBox(env.services.prompter, shown, env.programTitle, plat::MB_OK); });
    return false;
  }
  // The parameter travels back even when the nested status is "CANCEL"; image, resolution and EXIF
  // data don't.
  m_Param = nested.m_Param;
  if (!IsCancel(nested.m_StatusText) && viewImage && nested.m_ScriptImage.Adr()) {
    m_ScriptImage.Copy(nested.m_ScriptImage);
    m_DpiX = nested.m_DpiX;
    m_DpiY = nested.m_DpiY;
    CopyScriptExif(m_ScriptExif, nested.m_ScriptExif);
  }
  return true;
}
