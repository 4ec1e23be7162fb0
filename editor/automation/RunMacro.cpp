/*
 * Replays a step file line by line and, through ApplyMacro, puts the outcome onto a document. The
 * steps share one StepState, which begins with either the caller's image as a source or a
 * converted copy. The document is touched only after the last line has succeeded, so a failing
 * macro leaves it as it was.
 */
#include "editor/automation/RunMacro.h"

#include "editor/automation/StepList.h"
#include "editor/automation/StepTable.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/StatusProgress.h"
#include "editor/view/ImageDocument.h"
#include "platform/StringTable.h"

std::unique_ptr<CDib> RunMacroFile(CDib& image, const std::string& path, const std::string& viewPath,
                                   const StepEnv& env, StatusProgress* progress, std::string* why,
                                   const std::function<void(size_t, size_t)>& onLine) {
  std::vector<std::string> lines;
  if (!ReadStepFileLines(path, lines)) {
    if (why) *why = path + ": can't be read";
    return nullptr;
  }
  if (progress) {
    progress->SetTotal(lines.size());
    progress->SetText(KalveroStrings().Get(339).c_str());
  }
  StepState state;
  state.path = viewPath;
  // The steps read the image itself until one makes a new one.
  CDib* source = &image;
  // Only a 24-bit image can serve directly as the source; another depth is copied and converted,
  // leaving the caller's image alone.
  if (!image.Adr() || image.Bits() != 24) {
    state.image = std::make_unique<CDib>(image);
    if (!state.image->Adr() || !state.image->Convert(24)) {
      if (why) *why = path + ": no image";
      return nullptr;
    }
  } else {
    state.source = source;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string where = path + ", line " + std::to_string(i + 1) + ": ";
    // Every line is a step: an empty one fails the macro like any line without code and text.
    if (line.empty()) {
      if (why) *why = where + "an empty line";
      return nullptr;
    }
    Step step;
    std::string fault;
    // A code of no step (a later version's): skipped.
    if (CStepList::SplitLine(line, step) && !FindStepDef(step.code)) {
      if (progress) progress->AddPos(1);
      if (onLine) onLine(i + 1, lines.size());
      continue;
    }
    // CheckStep runs only on a line that parsed, and its answer replaces fault, so the message
    // below carries the reason from whichever test failed.
    if (!CStepList::ParseLine(line, step, &fault) || !(fault = CheckStep(step.code, step.text)).empty()) {
      if (why) *why = where + fault + ": " + line;
      return nullptr;
    }
    if (progress) progress->SetText(step.text.c_str());
    if (!RunStep(StepMode::Macro, step.code, step.text, state, env)) {
      if (why) *why = where + (env.cancel && env.cancel->load() ? "stopped" : "the step failed: " + line);
      return nullptr;
    }
    if (progress) progress->AddPos(1);
    if (onLine) onLine(i + 1, lines.size());
    // A cancel that arrives after the last line is ignored, since the result is complete. i + 2 is
    // the 1-based number of the line not started: after the first line (i = 0) that is 2.
    if (env.cancel && env.cancel->load() && i + 1 < lines.size()) {
      if (why) *why = path + ", line " + std::to_string(i + 2) + ": stopped";
      return nullptr;
    }
  }
  // No step made a new image, so the caller gets a copy it can own.
  if (!state.image) state.image = std::make_unique<CDib>(image);
  if (!state.image->Adr()) return nullptr;
  return std::move(state.image);
}

bool TakeMacroResult(CImageDocument& doc, std::unique_ptr<CDib> result, std::string* why) {
  if (!result) return false;
  // Pushed before the copy, because afterwards the old pixels would be gone.
  if (!doc.m_Undo.Push(doc.m_Image, nullptr, KalveroStrings().Get(442).c_str())) {
    if (why) *why = "no room for the undo step";
    return false;
  }
  doc.m_Image.Copy(*result);
  doc.m_bModified = true;
  return true;
}

bool ApplyMacro(CImageDocument& doc, const std::string& path, const StepEnv& env, StatusProgress* progress,
                std::string* why) {
  if (!doc.HasImage()) return false;
  std::unique_ptr<CDib> result = RunMacroFile(doc.m_Image, path, doc.m_szPath, env, progress, why);
  if (!result) return false;
  if (!TakeMacroResult(doc, std::move(result), why)) {
    // result is not null here, so the failure was the undo push, and why already holds its text.
    if (why) *why = path + ": " + *why;
    return false;
  }
  return true;
}
