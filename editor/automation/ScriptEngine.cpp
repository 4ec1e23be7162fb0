#include "editor/automation/ScriptEngine.h"

#include "editor/automation/EncodedEngine.h"
#include "editor/automation/JsEngine.h"
#include "editor/automation/ScriptEngineChoice.h"
#include "editor/automation/VbsEngine.h"
#include "editor/automation/vbscript/Errors.h"

std::unique_ptr<IScriptEngine> CreateScriptEngine(const std::string& programId, IScriptSite& site, bool keepLines) {
  if (programId == "JScript") return std::make_unique<CJsEngine>(site, keepLines);
  if (programId == "VBScript") return std::make_unique<CVbsEngine>(site);
  if (programId == "JScript.Encode")
    return std::make_unique<CEncodedEngine>(std::make_unique<CJsEngine>(site, keepLines), site, "JavaScript compilation error");
  if (programId == "VBScript.Encode")
    return std::make_unique<CEncodedEngine>(std::make_unique<CVbsEngine>(site), site, vbs::kCompileSource);
  return nullptr;
}

bool HasScriptEngine(const std::string& programId) {
  return programId == "JScript" || programId == "VBScript" || programId == "JScript.Encode" ||
         programId == "VBScript.Encode";
}

std::string EngineForScriptFile(const std::string& path) {
  const char* id = ScriptEngineChoice::ProgramId(ScriptEngineChoice::ForFile(path, -1));
  return id ? id : std::string();
}
