#pragma once
// The batch run: a step list over files into a destination folder. A file
// is decoded only when a step needs the pixels (or a rotation meets a file
// that is not a JPEG); otherwise rotations are lossless, renames move the
// file and EXIF texts are written in place. Files are first copied into the
// destination, which must exist; nothing is written outside it, nothing is
// replaced without the overwrite question.
#include <string>
#include <vector>

#include "editor/automation/StepList.h"
#include "editor/automation/StepRunner.h"

struct CProgramSettings;
class CThumbCache;
class IStatusPanes;

// The overwrite question (string 120 with the target's name and folder):
// 1 Yes, 4 All, 7 No, 2 Cancel.
class IOverwriteAsker {
 public:
  virtual ~IOverwriteAsker() = default;
  virtual int AskOverwrite(const std::string& name, const std::string& folder) = 0;
};

struct BatchJob {
  std::vector<std::string> files;
  std::vector<Step> steps;
  std::string destination;  // as typed
  int quality = 90;
  int startNumber = 1;      // 0 counts as 1
};

struct BatchEnv {
  StepEnv steps;
  const CProgramSettings* settings = nullptr;  // required
  IOverwriteAsker* asker = nullptr;            // null: No to every question
  IStatusPanes* bar = nullptr;
  CThumbCache* cache = nullptr;
};

enum class BatchResult {
  Nothing,    // no file or no step: nothing was done
  Done,       // every file handled (some may have been skipped by No)
  Error,      // stopped at a run error (why names the file and the cause)
  Cancelled,  // Cancel at the overwrite question
};

// True when a step of the list needs the decoded image.
bool StepsNeedImage(const std::vector<Step>& steps);
// The JPEG extensions: ".jpg", ".jpe", ".jpeg", ".jps", any case.
bool IsJpegExtension(const std::string& ext);
// Same folder by device and inode (false when either can't be read).
bool SameFolder(const std::string& a, const std::string& b);

BatchResult RunBatch(const BatchJob& job, const BatchEnv& env, std::string* why = nullptr);
