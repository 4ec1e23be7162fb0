#pragma once
// The batch run: a step list over files into a destination folder. A file
// is decoded only when a step needs the pixels (or a rotation meets a file
// that is not a JPEG); otherwise rotations are lossless, renames move the
// file and EXIF texts are written in place. Files are first copied into the
// destination, which must exist; nothing is written outside it, nothing is
// replaced without the overwrite question, and no file of the run replaces
// another of the same run: a second file of a name the run wrote already
// is named "<stem>_1<ext>" and so on (BatchReport::renamed).
//
// Decoded files are worked on in parallel, one file a worker (its steps may
// still split rows over the row pool); each worker writes its result into a
// temporary file in the destination, and the thread that runs the batch
// takes the files in list order: it names them (rename counter), asks the
// overwrite question and renames the temporary file over the target. The
// outputs, names, counters and progress are those of a serial run, and a
// stopped run leaves only finished targets.
#include <atomic>
#include <functional>
#include <memory>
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
  StepEnv steps;                               // its cancel is the run's own
  const CProgramSettings* settings = nullptr;  // required
  IOverwriteAsker* asker = nullptr;            // null: No to every question
  IStatusPanes* bar = nullptr;                 // user-interface thread only
  CThumbCache* cache = nullptr;
  int workers = 0;      // files worked on at once; 0: one per core
  bool events = false;  // the run's thread serves its Qt events while it waits
  // Told on the run's thread, in list order, as file n (from 1) of total
  // becomes the current one.
  std::function<void(int n, int total, const std::string& file)> onFile;
};

enum class BatchResult {
  Nothing,    // no file or no step: nothing was done
  Done,       // every file handled (some may have been skipped by No)
  Error,      // stopped at a run error (why names the file and the cause)
  Cancelled,  // Cancel at the overwrite question
  Stopped,    // stopped by CBatchRun::Cancel
};

struct BatchReport {
  int total = 0;    // files of the run
  int written = 0;  // files whose target was written
  int skipped = 0;  // files left by No at the overwrite question
  int failed = 0;   // the file of a run error
  // Files whose result took another name, as a file of the run had the
  // name already: the file and the name its result got.
  struct Renamed {
    std::string file, as;
  };
  std::vector<Renamed> renamed;
};

// True when a step of the list needs the decoded image.
bool StepsNeedImage(const std::vector<Step>& steps);
// The JPEG extensions: ".jpg", ".jpe", ".jpeg", ".jps", any case.
bool IsJpegExtension(const std::string& ext);
// Same folder by device and inode (false when either can't be read).
bool SameFolder(const std::string& a, const std::string& b);

class CBatchRun {
 public:
  CBatchRun(const BatchJob& job, const BatchEnv& env);
  ~CBatchRun();
  CBatchRun(const CBatchRun&) = delete;
  CBatchRun& operator=(const CBatchRun&) = delete;

  // Runs the batch on the calling thread (with its workers) to its end.
  BatchResult Run(std::string* why = nullptr, BatchReport* report = nullptr);
  // Any thread, also from an event served while Run waits: no further file
  // begins, running operations stop between row bands, unfinished results
  // are deleted; Run then returns Stopped.
  void Cancel();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

BatchResult RunBatch(const BatchJob& job, const BatchEnv& env, std::string* why = nullptr,
                     BatchReport* report = nullptr);
