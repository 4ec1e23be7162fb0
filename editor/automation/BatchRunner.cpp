#include "editor/automation/BatchRunner.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cstring>

#include "editor/automation/RenamePattern.h"
#include "editor/automation/StepTable.h"
#include "editor/browse/KeepFileDate.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/RotateFile.h"
#include "editor/shell/StatusProgress.h"
#include "editor/view/Iptc.h"
#include "imagelib/core/FileType.h"

namespace {
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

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

// Copies src over dst through a file beside dst renamed over it.
bool CopyFile(const std::string& src, const std::string& dst) {
  QFile in(QString::fromStdString(src));
  if (!in.open(QIODevice::ReadOnly)) return false;
  QSaveFile out(QString::fromStdString(dst));
  if (!out.open(QIODevice::WriteOnly)) return false;
  char buf[1 << 16];
  for (;;) {
    const qint64 n = in.read(buf, sizeof buf);
    if (n < 0) {
      out.cancelWriting();
      return false;
    }
    if (n == 0) break;
    if (out.write(buf, n) != n) {
      out.cancelWriting();
      return false;
    }
  }
  return out.commit();
}

// Moves from to to; replace false refuses an existing target.
bool MoveFile(const std::string& from, const std::string& to, bool replace) {
  if (replace) return ::rename(from.c_str(), to.c_str()) == 0;
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

void MakeWritable(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) chmod(path.c_str(), st.st_mode | S_IWUSR);
}

int RotationAngle(int code) { return code == 12 ? 270 : code == 13 ? 90 : 180; }

class Run {
 public:
  Run(const BatchJob& job, const BatchEnv& env, std::string* why)
      : job_(job), env_(env), why_(why), progress_(env.bar), counter_(job.startNumber == 0 ? 1 : job.startNumber) {}

  BatchResult Go() {
    if (job_.files.empty() || job_.steps.empty()) return BatchResult::Nothing;
    if (!IsFolder(job_.destination)) return Fail(job_.destination, "the destination folder does not exist");
    progress_.SetTotal(uint64_t(job_.files.size()) * job_.steps.size());
    decodeList_ = StepsNeedImage(job_.steps);
    for (const Step& s : job_.steps) hasRotation_ = hasRotation_ || (s.code >= 12 && s.code <= 14);
    for (const std::string& file : job_.files) {
      const BatchResult r = OneFile(file);
      if (r != BatchResult::Done) return r;
    }
    return BatchResult::Done;
  }

 private:
  BatchResult Fail(const std::string& file, const std::string& cause) {
    if (why_) *why_ = file + ": " + cause;
    return BatchResult::Error;
  }

  // The overwrite question unless All was given: Done to write, Nothing to
  // skip the file, Cancelled to stop.
  BatchResult MayOverwrite(const std::string& target) {
    if (overwriteAll_) return BatchResult::Done;
    const std::string name = target.substr(target.rfind('/') + 1);
    const int answer = env_.asker ? env_.asker->AskOverwrite(name, FolderOf(target)) : 7;
    if (answer == 4) overwriteAll_ = true;
    if (answer == 1 || answer == 4) return BatchResult::Done;
    return answer == 7 ? BatchResult::Nothing : BatchResult::Cancelled;
  }

  BatchResult OneFile(const std::string& source) {
    const CProgramSettings& settings = *env_.settings;
    StepState state;
    CExif exif;
    std::vector<uint8_t> iptc;
    std::string path = source;
    const std::string base = source.substr(source.rfind('/') + 1);
    progress_.SetText(base.c_str());

    const bool decode = decodeList_ || (hasRotation_ && CDib::Identify(source.c_str()) != FT_JPEG);
    if (decode) {
      state.image = std::make_unique<CDib>();
      if (!state.image->LoadFile(source.c_str()) ||
          (state.image->Bits() != 24 && !state.image->Convert(24)))
        return Fail(source, "can't be decoded");
    }
    CKeepFileDate times(source.c_str(), settings.KeepFileDate, env_.cache);

    const std::string folder = FolderOf(source);
    std::string name = base, ext;
    if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) {
      name = base.substr(0, dot);
      ext = base.substr(dot);
    }
    state.targetExt = ext;
    if (IsJpegExtension(ext)) {
      exif.Read(source.c_str());
      state.exif = &exif;
      if (decode) CopyIptcFromImage(iptc, *state.image);
    }

    const bool inDestination = SameFolder(folder, job_.destination);
    if (!decode && !inDestination) {
      const std::string copy = Join(job_.destination, base);
      if (Exists(copy)) {
        const BatchResult answer = MayOverwrite(copy);
        if (answer != BatchResult::Done) return answer == BatchResult::Nothing ? SkipFile() : answer;
        MakeWritable(copy);
      }
      if (!CopyFile(source, copy)) return Fail(source, "can't be copied to " + copy);
      path = copy;
    }
    state.path = path;

    for (const Step& step : job_.steps) {
      progress_.SetText((base + ": " + step.text).c_str());
      if (step.code == 15) {
        const std::string newName = RenamePattern(path, step.text, counter_++);
        if (!IsPlainFileName(newName) || !IsPlainFileName(newName + state.targetExt))
          return Fail(source, "the new name \"" + newName + "\" is no file name");
        name = newName;
        if (!decode) {
          const std::string moved = Join(job_.destination, name + state.targetExt);
          if (moved != path) {
            bool replace = false;
            if (Exists(moved)) {
              const BatchResult answer = MayOverwrite(moved);
              if (answer != BatchResult::Done) return answer == BatchResult::Nothing ? SkipFile() : answer;
              replace = true;
            }
            if (!MoveFile(path, moved, replace)) return Fail(source, "can't be renamed to " + moved);
            path = moved;
            state.path = path;
          }
        }
      } else if (step.code >= 12 && step.code <= 14 && !decode) {
        if (!RotateJpegLossless(path.c_str(), RotationAngle(step.code), nullptr, settings))
          return Fail(source, "the lossless rotation failed");
      } else if (!RunStep(StepMode::Batch, step.code, step.text, state, env_.steps)) {
        return Fail(source, "the step failed: " + step.text);
      }
      progress_.AddPos(1);
    }

    const std::string target = Join(job_.destination, name + state.targetExt);
    if (decode) {
      if (Exists(target)) {
        const BatchResult answer = MayOverwrite(target);
        if (answer != BatchResult::Done) return answer == BatchResult::Nothing ? SkipFile() : answer;
      }
      MakeWritable(target);
      CDib& image = *state.image;
      if (!iptc.empty()) CopyIptcToImage(iptc, image);
      image.m_JpegSubsample = settings.JPEGColorSubSample;
      if (IsJpegExtension(state.targetExt) && exif.HasExif() &&
          !exif.UpdateImageInfo(&image, nullptr, settings.ThumbQual))
        return Fail(source, "its EXIF data can't be written");
      if (!IsJpegExtension(state.targetExt)) image.m_App1.clear();
      if (!image.SaveFile(target.c_str(), 0, job_.quality)) return Fail(source, "can't be saved as " + target);
    } else {
      MakeWritable(target);
      if (state.exifChanged && !exif.UpdateImageInfo(target.c_str(), nullptr, settings.ThumbQual))
        return Fail(source, "its EXIF data can't be written");
    }
    times.Restore(target.c_str());
    return BatchResult::Done;
  }

  BatchResult SkipFile() {
    progress_.AddPos(0);
    return BatchResult::Done;
  }

  const BatchJob& job_;
  const BatchEnv& env_;
  std::string* why_;
  StatusProgress progress_;
  int counter_;
  bool decodeList_ = false;
  bool hasRotation_ = false;
  bool overwriteAll_ = false;
};
}  // namespace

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

BatchResult RunBatch(const BatchJob& job, const BatchEnv& env, std::string* why) {
  if (!env.settings) return BatchResult::Nothing;
  Run run(job, env, why);
  return run.Go();
}
