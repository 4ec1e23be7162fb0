#pragma once
// An engine for encoded script files (".vbe", ".jse"): decodes the text's
// encoded blocks, then runs it on the language's engine. A damaged block is
// a compile error at its line, and nothing of the text runs.
#include <memory>

#include "editor/automation/ScriptEngine.h"

class CEncodedEngine : public IScriptEngine {
 public:
  // compileSource: the language's source name for compile errors.
  CEncodedEngine(std::unique_ptr<IScriptEngine> inner, IScriptSite& site, std::string compileSource);

  bool Run(const std::string& text) override;
  void Interrupt() override { inner_->Interrupt(); }
  int CurrentLine() override { return inner_->CurrentLine(); }

 private:
  std::unique_ptr<IScriptEngine> inner_;
  IScriptSite& site_;
  std::string compileSource_;
};
