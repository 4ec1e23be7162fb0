#pragma once
// The macro player: a step file replayed on a copy of an image.
#include <functional>
#include <memory>
#include <string>

#include "editor/automation/StepRunner.h"

class CImageDocument;
class StatusProgress;

// A new 24-bit image: the steps of the macro file at path carried out on a
// copy of image (left unchanged; copied only when needed) by the macro's rules; viewPath is the open
// image's file. Every line must hold a code and a text: an empty line, also
// the last, fails; codes of steps the macro does not carry out and codes of
// no step at all (above 34) pass. Null on any failure, why then names the file
// and line. progress (may be null; user-interface thread only) counts the
// lines with string 339; onLine (may be empty) is told each line done, from
// the thread the macro runs on. env.cancel stops it before the next line
// or inside the running step; that too gives null.
std::unique_ptr<CDib> RunMacroFile(CDib& image, const std::string& path, const std::string& viewPath,
                                   const StepEnv& env, StatusProgress* progress, std::string* why = nullptr,
                                   const std::function<void(size_t done, size_t total)>& onLine = {});

// Puts a macro's result onto the document as ApplyMacro does; false (and
// nothing changed) when result is null or the undo step can't be pushed.
bool TakeMacroResult(CImageDocument& doc, std::unique_ptr<CDib> result, std::string* why = nullptr);

// The macro at path on the document's image: on success the image before
// it goes onto the undo store as one whole-image entry (string 442), the
// result replaces the image and the modified flag is set; true. On failure
// nothing changes.
bool ApplyMacro(CImageDocument& doc, const std::string& path, const StepEnv& env, StatusProgress* progress,
                std::string* why = nullptr);
