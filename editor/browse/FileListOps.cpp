/*
 * Runs the file list's operations on its selection: collect the selected paths, act on them one at
 * a time with progress on the status panes, then show the folder again. The transfers, deletions
 * and rotations are done by helpers outside this class; decided here are which files take part,
 * what is asked and what is selected afterwards. Whatever changes the list or its selection raises
 * busy_ meanwhile, so that such changes can be told from the user's. Callbacks in the context may
 * be unset, and each is tested before its call.
 */
#include "editor/browse/FileListOps.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "editor/browse/FileOps.h"
#include "editor/browse/KeepFileDate.h"
#include "editor/browse/RunTargets.h"
#include "editor/shell/ExifTexts.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/ILauncher.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/browse/RotateFile.h"
#include "editor/shell/StatusProgress.h"
#include "editor/shell/WriteFailure.h"
#include "platform/Prompter.h"

namespace {

enum : int { kAskYes = 1, kAskAll = 4, kAskNo = 7, kAskCancel = 2 };
constexpr int kListedNames = 20;
constexpr int kReadOnlyQuestion = IDS_CONFIRM_OVERWRITE_READONLY;

// No write permission bit on the file a name leads to (the read-only
// attribute; root may write anyway, so the bits decide, not access(2)).
bool IsReadOnly(const std::string& path) {
  // stat follows links, so a dangling link fails here and counts as not read-only. Mode 0444 is
  // read-only; 0464 is not, as the group may write.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Goes by the two leading bytes FF D8, whatever the file is called. A file that can't be opened or
// is shorter than two bytes is no JPEG.
bool HasJpegContent(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char head[2] = {};
  const bool jpeg = std::fread(head, 1, 2, f) == 2 && head[0] == 0xFF && head[1] == 0xD8;
  std::fclose(f);
  return jpeg;
}

bool HasExtension(const std::string& path, const char* ext) {
  const std::string name = DisplayName(path);
  // Compares from the last dot on: "trip.old.JPG" has the extension ".jpg", a file called just
  // "jpg" has none.
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && strcasecmp(name.c_str() + dot, ext) == 0;
}

const CProgramSettings& SettingsOf(const FileListOpsContext& ctx) {
  // Static, because a reference to it is returned and must outlive the call.
  static const CProgramSettings defaults;
  return ctx.settings ? *ctx.settings : defaults;
}

}  // namespace

void CFileListOps::Refresh() {
  // A plain flag, not a counter: a call nested between raising and clearing it would clear it too
  // early. That is why DeleteSelected raises it again only after its Refresh.
  busy_ = true;
  const SavedSelection saved = SaveSelection(list_);
  list_.Display(ctx_.currentFolder ? ctx_.currentFolder() : std::string());
  RestoreSelection(list_, saved);
  busy_ = false;
}

void CFileListOps::Restore(const SavedSelection& saved) {
  busy_ = true;
  RestoreSelection(list_, saved);
  busy_ = false;
}

int CFileListOps::GetSelectedFiles(std::vector<std::string>& out) const {
  for (int i : SelectedItems(list_)) out.push_back(list_.Path(i));
  return int(out.size());
}

int CFileListOps::GetSelectedImages(std::vector<std::string>& out) const {
  for (int i : SelectedItems(list_))
    if (IsImageFile(list_.Path(i))) out.push_back(list_.Path(i));
  return int(out.size());
}

int CFileListOps::GetAllFiles(std::vector<std::string>& out, bool videos) const {
  for (int i = 0; i < list_.Count(); ++i) {
    std::string path = list_.Path(i);
    if (videos || !IsVideoFile(path)) out.push_back(std::move(path));
  }
  return int(out.size());
}

void CFileListOps::SelectAllItems(bool select) {
  busy_ = true;
  for (int i = 0; i < list_.Count(); ++i) list_.SetSelected(i, select);
  busy_ = false;
}

void CFileListOps::InvertSelection() {
  busy_ = true;
  for (int i = 0; i < list_.Count(); ++i) list_.SetSelected(i, !list_.IsSelected(i));
  busy_ = false;
}

void CFileListOps::CopyMoveSelected(const std::string& folder, bool move) {
  std::vector<std::string> files;
  if (!GetSelectedFiles(files)) return;
  const plat::StringTable& strings = KalveroStrings();
  StatusProgress progress(ctx_.status);
  progress.prefix = strings.Get(move ? 305 : 304);
  progress.SetTotal(files.size());
  // Trailing slashes go so that targets are joined with a single one: "/mnt/card//" becomes
  // "/mnt/card". The root "/" is kept as it is.
  std::string dir = folder;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  bool all = false;
  // A second file of a name the run wrote or kept already (a.jpg and A.JPG
  // onto a FAT card) gets a name of its own; only a file that was there
  // before is asked about, once.
  CRunTargets written;
  std::vector<std::string> renamed;
  for (const std::string& source : files) {
    const std::string name = written.NameFor(dir, DisplayName(source));
    const std::string target = dir + "/" + name;
    progress.SetText(name.c_str());
    // lstat: a link whose file is gone is still a name the copy replaces.
    // A read-only target is asked for even after All.
    struct stat st {};
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
      // A folder of that name is in the way: nothing may replace it, so no
      // overwrite is offered.
      plat::MessageBox(ctx_.prompter, strings.Format(move ? 62441 : 62440, {source, WriteFailureReason(target, EISDIR)}),
                       "", plat::MB_OK | plat::MB_ICONERROR);
      break;
    }
    const bool readOnly = exists && IsReadOnly(target);
    // After All, an existing writable target is replaced without a question, while one of mode
    // 0444 still gets its own.
    if (exists && (!all || readOnly)) {
      const std::string question = strings.Format(readOnly ? kReadOnlyQuestion : 120, {name, dir});
      const int answer = ctx_.askAll ? ctx_.askAll(question) : kAskCancel;
      // Leaves only the loop: files already transferred stay so, and the renamed names and the
      // Refresh below still follow.
      if (answer == kAskCancel) break;
      if (answer == kAskNo) {
        // Kept: a later file of this name gets one of its own, unasked.
        written.Kept(target);
        progress.AddPos(1);
        continue;
      }
      if (answer == kAskAll) all = true;
    }
    std::string reason;
    // "KeepFileDate": the copy gets the times of its source.
    CKeepFileDate keep(source.c_str(), SettingsOf(ctx_).KeepFileDate, ctx_.cache);
    // A kSame result falls through both branches below: nothing was written, so it is neither
    // noted as written nor reported, and the run goes on.
    const TransferResult result = TransferFile(source, target, move, reason);
    if (result == TransferResult::kDone) {
      keep.Restore(target.c_str());
      written.Wrote(target);
      if (name != DisplayName(source)) renamed.push_back(strings.Format(67251, {source, name}));
    }
    if (result == TransferResult::kFailed) {
      plat::MessageBox(ctx_.prompter, strings.Format(move ? 62441 : 62440, {source, reason}), "",
                       plat::MB_OK | plat::MB_ICONERROR);
      break;
    }
    progress.AddPos(1);
  }
  if (!renamed.empty()) {
    std::string text = strings.Format(66612, {int(renamed.size())});
    // The count in the text covers all of them but only the first 20 are listed: 25 renamed files
    // give 20 lines and then "...".
    for (size_t i = 0; i < renamed.size() && i < size_t(kListedNames); ++i) text += "\n" + renamed[i];
    if (renamed.size() > size_t(kListedNames)) text += "\n...";
    plat::MessageBox(ctx_.prompter, text, "", plat::MB_OK | plat::MB_ICONINFORMATION);
  }
  Refresh();
}

std::string CFileListOps::DeleteQuestion(const std::vector<std::string>& paths) {
  std::string text = KalveroStrings().Get(129) + "\n";
  for (size_t i = 0; i < paths.size() && i < size_t(kListedNames); ++i) text += DisplayName(paths[i]) + "\n";
  if (paths.size() >= size_t(kListedNames)) text += "...";
  return text;
}

void CFileListOps::DeleteSelected() {
  std::vector<std::string> files;
  // The indices are taken before anything is deleted, since the Refresh below renumbers the list;
  // the last one is needed afterwards to find the next item.
  const std::vector<int> items = SelectedItems(list_);
  if (!GetSelectedFiles(files)) return;
  if (plat::MessageBox(ctx_.prompter, DeleteQuestion(files), "", plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
    return;
  StatusProgress progress(ctx_.status);
  progress.SetTotal(files.size());
  int deleted = 0;
  for (const std::string& path : files) {
    progress.SetText(DisplayName(path).c_str());
    if (DeleteFileOrRecycle(path, SettingsOf(ctx_))) ++deleted;
    progress.AddPos(1);
  }
  Refresh();
  if (list_.Count() == 0) return;
  // With items 3, 4 and 5 deleted this gives 5 + 1 - 3 = 3, where the former item 6 now stands. If
  // one of the three could not be deleted it gives 4, again the former item 6, as the remaining
  // file holds place 3.
  int next = items.back() + 1 - deleted;
  // When the deleted block reached the end of the list there is no item after it, so the new last
  // one is taken.
  if (next >= list_.Count()) next = list_.Count() - 1;
  if (next < 0) next = 0;
  busy_ = true;
  for (int i = 0; i < list_.Count(); ++i) list_.SetSelected(i, i == next);
  list_.SetFocus(next);
  list_.EnsureVisible(next);
  busy_ = false;
}

void CFileListOps::RotateSelected(double degrees) {
  std::vector<std::string> files;
  if (!GetSelectedFiles(files)) return;
  StatusProgress progress(ctx_.status);
  progress.prefix = KalveroStrings().Get(130);
  // Two steps are reserved for each file. The loop itself never advances the position; the
  // progress is passed to the rotating call instead.
  progress.SetTotal(files.size() * 2);
  for (const std::string& path : files) {
    progress.SetText(DisplayName(path).c_str());
    // The content decides, not the extension, so a JPEG named ".png" also takes the lossless way.
    if (HasJpegContent(path))
      RotateJpegLossless(path.c_str(), int(degrees), &progress, SettingsOf(ctx_), ctx_.cache);
    else
      RotateImageFile(path.c_str(), degrees, &progress, SettingsOf(ctx_), ctx_.cache);
  }
  Refresh();
}

void CFileListOps::RestoreExifThumbnails() {
  std::vector<std::string> files;
  // Here the extension decides, unlike in RotateSelected: a JPEG under another name, ".jpeg"
  // included, is left out.
  for (int i : SelectedItems(list_))
    if (HasExtension(list_.Path(i), ".jpg")) files.push_back(list_.Path(i));
  if (files.empty()) return;
  StatusProgress progress(ctx_.status);
  progress.prefix = KalveroStrings().Get(456);
  progress.SetTotal(files.size() * 2);
  for (const std::string& path : files) {
    progress.SetText(DisplayName(path).c_str());
    UpdateJpegExifInfo(path.c_str(), &progress, SettingsOf(ctx_));
  }
  Refresh();
}

int CFileListOps::OpenSelected() {
  if (ctx_.editToolOpen && ctx_.editToolOpen()) return 0;
  const std::vector<int> items = SelectedItems(list_);
  if (items.empty()) return 0;
  const std::string path = list_.Path(items.front());
  // Returns 0 even when the video was played, because the image view opened nothing.
  if (IsVideoFile(path)) {
    if (ctx_.playVideo) ctx_.playVideo(path);
    return 0;
  }
  return ctx_.openImage ? ctx_.openImage(path) : 0;
}

std::string CFileListOps::CaptionText(const std::string& folder, int count,
                                      const std::function<bool(const std::string&)>& fits) {
  std::string shown = folder;
  char number[16];
  // Sixteen bytes hold the colon, the longest 32-bit int with its sign (11 characters) and the
  // terminator.
  std::snprintf(number, sizeof number, ":%d", count);
  for (;;) {
    const std::string text = shown + number;
    if (!fits || fits(text)) return text;
    // Drop the leading component (and its separator).
    const size_t start = shown.find_first_not_of('/');
    // For "/data/trip/pics" and 12 the texts tried are "/data/trip/pics:12", "trip/pics:12" and
    // "pics:12". The last component is never cut, so that text is returned even if it is too wide.
    const size_t slash = start == std::string::npos ? std::string::npos : shown.find('/', start);
    if (slash == std::string::npos) return text;
    shown = shown.substr(slash + 1);
  }
}

bool CFileListOps::StartExternal(const std::string& program, const std::string& file) const {
  if (program.empty() || file.empty() || !ctx_.launcher) return false;
  return ctx_.launcher->Start(program, {file});
}

bool CFileListOps::FullScreenList(std::vector<std::string>& files, int& start) const {
  std::vector<std::string> images;
  if (!GetSelectedImages(images)) return false;
  start = 0;
  // Several images replace what files held, whereas the single-image case below appends to it;
  // callers should pass an empty list.
  if (images.size() > 1) {
    files = std::move(images);
    return true;
  }
  GetAllFiles(files, false);
  for (size_t i = 0; i < files.size(); ++i)
    if (strcasecmp(files[i].c_str(), images.front().c_str()) == 0) {
      // If the image isn't found among the files, start keeps the 0 set above.
      start = int(i);
      break;
    }
  return true;
}
