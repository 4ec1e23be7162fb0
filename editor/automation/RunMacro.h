#pragma once
// The macro player: a step file replayed on a copy of an image.
#include <memory>
#include <string>

#include "editor/automation/StepRunner.h"

class StatusProgress;

// A new 24-bit image: the steps of the macro file at path carried out on a
// copy of image (left unchanged; copied only when needed) by the macro's rules; viewPath is the open
// image's file. Empty lines are skipped, codes the macro does not carry out
// (and codes above 34) pass. Null on any failure, why then names the file
// and line. progress (may be null) counts the lines with string 339.
std::unique_ptr<CDib> RunMacroFile(CDib& image, const std::string& path, const std::string& viewPath,
                                   const StepEnv& env, StatusProgress* progress, std::string* why = nullptr);

class CImageDocument;

// The macro at path on the document's image: on success the image before
// it goes onto the undo store as one whole-image entry (string 442), the
// result replaces the image and the modified flag is set; true. On failure
// nothing changes.
bool ApplyMacro(CImageDocument& doc, const std::string& path, const StepEnv& env, StatusProgress* progress,
                std::string* why = nullptr);
