#include "editor/automation/BatchRunner.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "editor/automation/RenamePattern.h"
#include "editor/automation/StepTable.h"
#include "editor/automation/WorkWait.h"
#include "editor/browse/KeepFileDate.h"
#include "editor/shell/ITextRaster.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/browse/RotateFile.h"
#include "editor/browse/RunTargets.h"
#include "editor/shell/StatusProgress.h"
#include "editor/view/Iptc.h"
#include "imagelib/core/FileType.h"
#include "editor/shell/WriteFailure.h"
#include "platform/File.h"
#include "platform/StringTable.h"
#include "platform/WriterTemp.h"

namespace {
bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Copies src into a new temporary in folder; "" with errno set on failure.
std::string CopyToTemp(const std::string& src, const std::string& folder, const std::string& name) {
  QFile in(QString::fromStdString(src));
  if (!in.open(QIODevice::ReadOnly)) return errno = EACCES, std::string();
  std::string temp;
  const int fd = plat::CreateWriterTemp(folder, name, &temp);
  if (fd < 0) return {};
  char buf[1 << 16];
  bool ok = true;
  for (qint64 n; ok && (n = in.read(buf, sizeof buf)) != 0;) {
    if (n < 0) {
      errno = EIO;
      ok = false;
    }
    for (qint64 done = 0; ok && done < n;) {
      const ssize_t w = ::write(fd, buf + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w == 0) errno = EIO;
      if (w < 0) errno = plat::WriteErrorOf(fd, errno);
      ok = w > 0;
      done += w;
    }
  }
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    plat::RemoveWriterTemp(temp);
    errno = err ? err : EIO;
    return {};
  }
  return temp;
}

// Moves from to to; replace false refuses an existing target (EEXIST).
bool Move(const std::string& from, const std::string& to, bool replace) {
  if (replace) return ::rename(from.c_str(), to.c_str()) == 0;
  return plat::RenameNoReplace(from, to);
}

// Moves the temporary from to to, where its lock ends.
bool MoveFile(const std::string& from, const std::string& to, bool replace) {
  if (!Move(from, to, replace)) return false;
  plat::WriterTempRenamed(from, to);
  return true;
}

void MakeWritable(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) chmod(path.c_str(), st.st_mode | S_IWUSR);
}

int RotationAngle(int code) { return code == 12 ? 270 : code == 13 ? 90 : 180; }

// Device and inode of a file; none when it can't be read.
std::optional<std::pair<dev_t, ino_t>> FileId(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::make_pair(st.st_dev, st.st_ino);
}

// Name without extension and extension with its dot, split at the last dot
// (a leading dot starts no extension).
void SplitName(const std::string& base, std::string& name, std::string& ext) {
  name = base;
  ext.clear();
  if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) {
    name = base.substr(0, dot);
    ext = base.substr(dot);
  }
}

std::string BaseOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The file name of path without ext (which the name ends with).
std::string StemOf(const std::string& path, const std::string& ext) {
  const std::string base = BaseOf(path);
  return base.substr(0, base.size() - std::min(ext.size(), base.size()));
}

// "<file> could not be saved:" and why, the reason found by looking at probe
// (the file that failed, or one in the same folder) and the error.
std::string SaveFailureText(const std::string& file, int error, const std::string& probe) {
  return KalveroStrings().Format(66210, {file, WriteFailureReason(probe, error)});
}

// The program's text drawing for the workers: the screen's resolution read
// once on the run's thread, and one call at a time unless the drawing may
// run on several threads.
class WorkerRaster : public ITextRaster {
 public:
  explicit WorkerRaster(ITextRaster& inner) : inner_(inner), dpi_(inner.LogicalDpiY()) {}
  int LogicalDpiY() override { return dpi_; }
  plat::Size Measure(const std::string& text, const TextFont& font) override {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    if (!inner_.AnyThread()) lock.lock();
    return inner_.Measure(text, font);
  }
  bool Draw(CDib& image, int x, int y, bool centred, const std::string& text, const TextFont& font,
            plat::ColorRef colour, bool opaque, plat::ColorRef back) override {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    if (!inner_.AnyThread()) lock.lock();
    return inner_.Draw(image, x, y, centred, text, font, colour, opaque, back);
  }

 private:
  ITextRaster& inner_;
  const int dpi_;
  std::mutex mutex_;
};

// The worker's result for one decoded file.
struct Pixels {
  enum State { Waiting, Ready, Failed, Stopped } state = Waiting;
  std::string temp;  // the saved result in the destination folder
  std::string targetExt;
  std::string cause;
};
}  // namespace

class CBatchRun::Impl {
 public:
  Impl(const BatchJob& job, const BatchEnv& env)
      : job_(job), env_(env), wait_(env.events), counter_(job.startNumber == 0 ? 1 : job.startNumber) {
    steps_ = env.steps;
    steps_.cancel = &cancel_;
    if (env.steps.raster) {
      raster_ = std::make_unique<WorkerRaster>(*env.steps.raster);
      steps_.raster = raster_.get();
    }
  }
  ~Impl() { StopWorkers(); }

  void Cancel() {
    cancel_ = true;
    work_.notify_all();
    wait_.Wake();
  }

  BatchResult Go(BatchReport& report) {
    report = BatchReport{};
    report.total = int(job_.files.size());
    report_ = &report;
    if (job_.files.empty() || job_.steps.empty()) return BatchResult::Nothing;
    if (!IsFolder(job_.destination)) return Fail(job_.destination, "the destination folder does not exist");
    for (size_t i = 0; i < job_.steps.size(); ++i)
      if (const std::string fault = CheckStep(job_.steps[i].code, job_.steps[i].text); !fault.empty())
        return Fail("step " + std::to_string(i + 1), fault + ": " + job_.steps[i].text);
    progress_ = std::make_unique<StatusProgress>(env_.bar);
    progress_->SetTotal(uint64_t(job_.files.size()) * job_.steps.size());
    const bool decodeList = StepsNeedImage(job_.steps);
    bool hasRotation = false;
    for (const Step& s : job_.steps) hasRotation = hasRotation || (s.code >= 12 && s.code <= 14);
    decoded_.resize(job_.files.size());
    redo_.assign(job_.files.size(), false);
    pixels_.resize(job_.files.size());
    ids_.resize(job_.files.size());
    for (size_t i = 0; i < job_.files.size(); ++i) {
      decoded_[i] = decodeList || (hasRotation && CDib::Identify(job_.files[i].c_str()) != FT_JPEG);
      if (decoded_[i]) {
        queue_.push_back(i);
        ids_[i] = FileId(job_.files[i]);
      }
    }
    StartWorkers();
    BatchResult result = BatchResult::Done;
    for (size_t i = 0; i < job_.files.size() && result == BatchResult::Done; ++i) {
      if (cancel_) {
        result = BatchResult::Stopped;
        break;
      }
      const std::string base = BaseOf(job_.files[i]);
      current_ = KalveroStrings().Format(66600, {int(i + 1), int(job_.files.size())}) + " " + base;
      progress_->SetText(current_.c_str());
      if (env_.onFile) env_.onFile(int(i + 1), int(job_.files.size()), base);
      result = decoded_[i] ? Commit(i) : FileLevel(i);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        committed_ = i + 1;
      }
      work_.notify_all();
    }
    if (result == BatchResult::Error) report.failed = 1;
    StopWorkers();
    return result;
  }

  std::string why;

 private:
  BatchResult Fail(const std::string& file, const std::string& cause) {
    why = file + ": " + cause;
    return BatchResult::Error;
  }

  // The overwrite question unless All was given: Done to write, Nothing to
  // skip the file, Cancelled to stop.
  BatchResult MayOverwrite(const std::string& target) {
    if (overwriteAll_) return BatchResult::Done;
    const int answer = env_.asker ? env_.asker->AskOverwrite(BaseOf(target), FolderOf(target)) : 7;
    if (answer == 4) overwriteAll_ = true;
    if (answer == 1 || answer == 4) return BatchResult::Done;
    return answer == 7 ? BatchResult::Nothing : BatchResult::Cancelled;
  }

  // Moves from (a temporary of the run, or the file being renamed) to target
  // without replacing a file there unless the overwrite question allows
  // it: a target that appeared since the run began is asked about too. A
  // temporary that replaces a file gets its mode and is on disk first.
  // *skipped when the answer was No; Error with the reason in why.
  BatchResult Place(const std::string& from, const std::string& target, size_t index, bool temporary, bool* skipped) {
    Replacing(target, index);
    if (MoveFile(from, target, false)) return BatchResult::Done;
    if (errno != EEXIST) return why = SaveFailureText(target, errno, from), BatchResult::Error;
    // A folder of that name is in the way: no overwrite is offered.
    struct stat in {};
    if (::lstat(target.c_str(), &in) == 0 && S_ISDIR(in.st_mode))
      return why = SaveFailureText(target, EISDIR, target), BatchResult::Error;
    const BatchResult answer = MayOverwrite(target);
    // Kept: a later file of this name gets one of its own, unasked.
    if (answer == BatchResult::Nothing) return targets_.Kept(target), *skipped = true, BatchResult::Done;
    if (answer != BatchResult::Done) return answer;
    if (temporary) {
      MakeWritable(target);
      struct stat st;
      if (stat(target.c_str(), &st) == 0) chmod(from.c_str(), st.st_mode & 07777);
      if (const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::fdatasync(fd);
        ::close(fd);
      }
    }
    Replacing(target, index);
    if (!MoveFile(from, target, true)) return why = SaveFailureText(target, errno, from), BatchResult::Error;
    return BatchResult::Done;
  }

  BatchResult Skip() {
    ++report_->skipped;
    return BatchResult::Done;
  }

  // A file about to be replaced may be a later file's source: that file is
  // then worked on again from its new content, as a serial run would.
  // The sources' identities are read once at the start (a source replaced
  // since is already marked); one missing then is looked at now.
  void Replacing(const std::string& target, size_t current) {
    const auto id = FileId(target);
    if (!id) return;
    for (size_t j = current + 1; j < job_.files.size(); ++j)
      if (decoded_[j] && !redo_[j] && (ids_[j] ? ids_[j] == id : FileId(job_.files[j]) == id)) redo_[j] = true;
  }

  // ---- decoded files: workers ----

  void StartWorkers() {
    if (queue_.empty()) return;
    int n = env_.workers > 0 ? env_.workers : int(std::max(1u, std::thread::hardware_concurrency()));
    n = std::min<int>(n, int(queue_.size()));
    window_ = size_t(n) * 2;
    for (int k = 0; k < n; ++k) threads_.emplace_back([this] { Worker(); });
  }

  void StopWorkers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    cancel_ = true;
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    for (Pixels& p : pixels_)
      if (!p.temp.empty()) {
        plat::RemoveWriterTemp(p.temp);
        p.temp.clear();
      }
  }

  void Worker() {
    for (;;) {
      size_t index;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // A file is begun only a few places ahead of the one being taken.
        work_.wait(lock, [&] {
          return quit_ || cancel_ || next_ >= queue_.size() || queue_[next_] < committed_ + window_;
        });
        if (quit_ || cancel_ || next_ >= queue_.size()) return;
        index = queue_[next_++];
      }
      Pixels result = Work(index);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        pixels_[index] = std::move(result);
        if (pixels_[index].state == Pixels::Waiting) pixels_[index].state = Pixels::Stopped;
      }
      wait_.Wake();
    }
  }

  // Decodes the file, carries out its steps (renames are named later) and
  // saves the result into a temporary file of the destination folder.
  Pixels Work(size_t index) const {
    Pixels out;
    const std::string& source = job_.files[index];
    const CProgramSettings& settings = *env_.settings;
    StepState state;
    CExif exif;
    std::vector<uint8_t> iptc;
    state.image = std::make_unique<CDib>();
    StepCancelSink sink(&cancel_);
    std::optional<rastel::RowSinkScope> scope(&sink);
    const bool loaded = state.image->LoadFile(source.c_str());
    scope.reset();
    if (cancel_) return out;
    if (!loaded || (state.image->Bits() != 24 && !state.image->Convert(24))) {
      out.state = Pixels::Failed;
      out.cause = "can't be decoded";
      return out;
    }
    // Carried into a JPEG as the file holds them: the colour profile, and an
    // EXIF block the reader could not take apart (sizes and all).
    const std::vector<std::vector<uint8_t>> icc = state.image->m_Icc;
    const std::vector<uint8_t> rawExif = state.image->m_App1;
    std::string name, ext;
    SplitName(BaseOf(source), name, ext);
    state.targetExt = ext;
    state.path = source;
    if (IsJpegExtension(ext)) {
      exif.Read(source.c_str());
      state.exif = &exif;
      CopyIptcFromImage(iptc, *state.image);
    }
    for (const Step& step : job_.steps) {
      if (step.code == 15) continue;
      if (cancel_) return out;
      // Extensions are foreign code: one call at a time.
      std::unique_lock<std::mutex> one(serial_, std::defer_lock);
      if (step.code == 32) one.lock();
      if (!RunStep(StepMode::Batch, step.code, step.text, state, steps_)) {
        if (cancel_) return out;
        out.state = Pixels::Failed;
        out.cause = "the step failed: " + step.text;
        return out;
      }
    }
    if (!IsPlainFileName("x" + state.targetExt)) {
      out.state = Pixels::Failed;
      out.cause = "\"" + state.targetExt + "\" is no file extension";
      return out;
    }
    CDib& image = *state.image;
    if (!iptc.empty()) CopyIptcToImage(iptc, image);
    image.m_JpegSubsample = settings.JPEGColorSubSample;
    if (IsJpegExtension(state.targetExt) && exif.HasExif() &&
        !exif.UpdateImageInfo(&image, nullptr, settings.ThumbQual)) {
      out.state = Pixels::Failed;
      out.cause = "its EXIF data can't be written";
      return out;
    }
    if (IsJpegExtension(state.targetExt)) {
      image.m_Icc = icc;
      if (!exif.HasExif()) image.m_App1 = rawExif;
    } else {
      image.m_App1.clear();
    }
    if (cancel_) return out;
    // Named by the source until the renames are known.
    const std::string temp = plat::MakeWriterTemp(job_.destination, name + state.targetExt);
    int error = temp.empty() ? errno : 0;
    // Only the name is needed: the save writes beside it and renames over it
    // (its lock passes to the name), and an empty file there would make that
    // rename sync first.
    if (!temp.empty()) ::unlink(temp.c_str());
    plat::ClearReplaceError();
    if (temp.empty() || !image.SaveFile(temp.c_str(), 0, job_.quality)) {
      if (!error) error = plat::LastReplaceError();
      if (!temp.empty()) plat::RemoveWriterTemp(temp);
      out.state = Pixels::Failed;
      out.cause = "can't be saved in " + job_.destination + ": " +
                  SaveFailureText(Join(job_.destination, name + state.targetExt), error,
                                  temp.empty() ? Join(job_.destination, name + state.targetExt) : temp);
      return out;
    }
    out.state = Pixels::Ready;
    out.temp = temp;
    out.targetExt = state.targetExt;
    return out;
  }

  // ---- decoded files: taken in list order ----

  BatchResult Commit(size_t index) {
    const std::string& source = job_.files[index];
    wait_.Wait([&] {
      std::lock_guard<std::mutex> lock(mutex_);
      return cancel_ || pixels_[index].state != Pixels::Waiting;
    });
    Pixels result;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (cancel_ || pixels_[index].state == Pixels::Waiting) return BatchResult::Stopped;
      result = std::move(pixels_[index]);
      pixels_[index] = Pixels{};
      pixels_[index].state = Pixels::Stopped;
    }
    // The source was replaced by an earlier file of the run: again from it.
    if (redo_[index] && result.state != Pixels::Stopped) {
      if (!result.temp.empty()) plat::RemoveWriterTemp(result.temp);
      result = Work(index);
    }
    if (result.state == Pixels::Stopped || (cancel_ && result.state != Pixels::Ready)) {
      if (!result.temp.empty()) plat::RemoveWriterTemp(result.temp);
      return BatchResult::Stopped;
    }
    if (result.state == Pixels::Failed) return Fail(source, result.cause);
    // From here on the temporary file is this function's.
    struct Drop {
      std::string& path;
      ~Drop() {
        if (!path.empty()) plat::RemoveWriterTemp(path);
      }
    } drop{result.temp};

    std::string name, ext;
    SplitName(BaseOf(source), name, ext);
    for (const Step& step : job_.steps) {
      if (step.code != 15) continue;
      const std::string newName = RenamePattern(source, step.text, counter_++);
      if (!IsPlainFileName(newName) || !IsPlainFileName(newName + result.targetExt))
        return Fail(source, "the new name <" + newName + "> is no file name");
      name = newName;
    }
    bool renamed = false;
    const std::string target = Target(name + result.targetExt, &renamed);
    CKeepFileDate times(source.c_str(), env_.settings->KeepFileDate, env_.cache);
    bool skipped = false;
    if (const BatchResult placed = Place(result.temp, target, index, true, &skipped); placed != BatchResult::Done)
      return placed == BatchResult::Error ? Fail(source, "can't be saved as " + target + ": " + why) : placed;
    if (skipped) {
      progress_->AddPos(int64_t(job_.steps.size()));
      return Skip();
    }
    result.temp.clear();
    times.Restore(target.c_str());
    Wrote(source, target, renamed);
    progress_->AddPos(int64_t(job_.steps.size()));
    return BatchResult::Done;
  }

  // ---- files whose pixels the list does not need: here, in order ----

  BatchResult FileLevel(size_t index) {
    const std::string& source = job_.files[index];
    const CProgramSettings& settings = *env_.settings;
    StepState state;
    CExif exif;
    std::string path = source;
    const std::string base = BaseOf(source);
    CKeepFileDate times(source.c_str(), settings.KeepFileDate, env_.cache);

    const std::string folder = FolderOf(source);
    std::string name, ext;
    SplitName(base, name, ext);
    bool renamed = false;
    state.targetExt = ext;
    if (IsJpegExtension(ext)) {
      exif.Read(source.c_str());
      state.exif = &exif;
    }

    if (!SameFolder(folder, job_.destination)) {
      const std::string copy = Target(base, &renamed);
      name = StemOf(copy, state.targetExt);
      struct Drop {
        std::string path;
        ~Drop() {
          if (!path.empty()) plat::RemoveWriterTemp(path);
        }
      } temp{CopyToTemp(source, job_.destination, base)};
      if (temp.path.empty())
        return Fail(source, "can't be copied to " + copy + ": " + SaveFailureText(copy, errno, copy));
      bool skipped = false;
      if (const BatchResult placed = Place(temp.path, copy, index, true, &skipped); placed != BatchResult::Done)
        return placed == BatchResult::Error ? Fail(source, "can't be copied to " + copy + ": " + why) : placed;
      if (skipped) return Skip();
      temp.path.clear();
      targets_.Wrote(copy);
      path = copy;
    }
    state.path = path;

    for (const Step& step : job_.steps) {
      if (cancel_) return BatchResult::Stopped;
      progress_->SetText((current_ + ": " + step.text).c_str());
      if (step.code == 15) {
        const std::string newName = RenamePattern(path, step.text, counter_++);
        if (!IsPlainFileName(newName) || !IsPlainFileName(newName + state.targetExt))
          return Fail(source, "the new name <" + newName + "> is no file name");
        name = newName;
        if (Join(job_.destination, name + state.targetExt) != path) {
          const std::string moved = Target(name + state.targetExt, &renamed);
          name = StemOf(moved, state.targetExt);
          bool skipped = false;
          if (const BatchResult placed = Place(path, moved, index, false, &skipped); placed != BatchResult::Done)
            return placed == BatchResult::Error ? Fail(source, "can't be renamed to " + moved) : placed;
          if (skipped) return Skip();
          targets_.Moved(path, moved);
          path = moved;
          state.path = path;
        }
      } else if (step.code >= 12 && step.code <= 14) {
        if (!RotateJpegLossless(path.c_str(), RotationAngle(step.code), nullptr, settings, env_.cache))
          return Fail(source, "the lossless rotation failed");
      } else if (!RunStep(StepMode::Batch, step.code, step.text, state, steps_)) {
        if (cancel_) return BatchResult::Stopped;
        return Fail(source, "the step failed: " + step.text);
      }
      progress_->AddPos(1);
    }

    const std::string target = Join(job_.destination, name + state.targetExt);
    MakeWritable(target);
    plat::ClearReplaceError();
    if (state.exifChanged && !exif.UpdateImageInfo(target.c_str(), nullptr, settings.ThumbQual)) {
      // A target refused before any write (a read-only file system) leaves
      // no error; the helper then finds the reason on the disk.
      const int error = plat::LastReplaceError();
      const bool known = error || ::access(target.c_str(), W_OK) != 0;
      return Fail(source, "its EXIF data can't be written" + (known ? ": " + SaveFailureText(target, error, target) : ""));
    }
    times.Restore(target.c_str());
    Wrote(source, target, renamed);
    return BatchResult::Done;
  }

  // Where a file of the run called name goes: name, unless the run wrote or
  // kept a file of that name already (then "<stem>_1<ext>" and so on,
  // *renamed set), so that two files of one name both arrive; only a file
  // that was there before the run is asked about, once.
  std::string Target(const std::string& name, bool* renamed) const {
    const std::string target = targets_.PathFor(job_.destination, name);
    if (BaseOf(target) != name) *renamed = true;
    return target;
  }

  // The run wrote source's result at target.
  void Wrote(const std::string& source, const std::string& target, bool renamed) {
    targets_.Wrote(target);
    ++report_->written;
    if (renamed) report_->renamed.push_back({source, BaseOf(target)});
  }

  const BatchJob& job_;
  const BatchEnv& env_;
  StepEnv steps_;
  CWorkWait wait_;
  std::unique_ptr<StatusProgress> progress_;
  std::string current_;  // "n of N" and the current file's name
  BatchReport* report_ = nullptr;
  std::unique_ptr<WorkerRaster> raster_;
  mutable std::mutex serial_;  // steps whose engines must not run twice at once
  int counter_;
  bool overwriteAll_ = false;
  CRunTargets targets_;  // the files the run wrote
  std::vector<bool> decoded_;
  std::vector<bool> redo_;
  std::vector<std::optional<std::pair<dev_t, ino_t>>> ids_;  // decoded sources

  // Shared with the workers (under mutex_, cancel_ also without).
  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::condition_variable work_;
  std::vector<size_t> queue_;  // the decoded files' indexes in list order
  size_t next_ = 0;            // the next of queue_ to begin
  size_t committed_ = 0;       // files taken so far
  size_t window_ = 0;
  bool quit_ = false;
  std::vector<Pixels> pixels_;
  std::vector<std::thread> threads_;
};

CBatchRun::CBatchRun(const BatchJob& job, const BatchEnv& env) : impl_(std::make_unique<Impl>(job, env)) {}
CBatchRun::~CBatchRun() = default;

BatchResult CBatchRun::Run(std::string* why, BatchReport* report) {
  BatchReport local;
  if (!report) report = &local;
  const BatchResult result = impl_->Go(*report);
  if (why) *why = impl_->why;
  return result;
}

void CBatchRun::Cancel() { impl_->Cancel(); }

bool StepsNeedImage(const std::vector<Step>& steps) {
  for (const Step& s : steps)
    if (const StepDef* def = FindStepDef(s.code); def && def->needsImage) return true;
  return false;
}

bool IsJpegExtension(const std::string& ext) {
  std::string e;
  for (char c : ext) e += char(std::tolower(static_cast<unsigned char>(c)));
  return e == ".jpg" || e == ".jpe" || e == ".jpeg" || e == ".jps";
}

bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

BatchResult RunBatch(const BatchJob& job, const BatchEnv& env, std::string* why, BatchReport* report) {
  if (!env.settings) return BatchResult::Nothing;
  CBatchRun run(job, env);
  return run.Run(why, report);
}
