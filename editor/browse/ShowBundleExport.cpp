#include "editor/browse/ShowBundleExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

#include "editor/browse/ShowBundle.h"
#include "editor/browse/ShowRuntime.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/MessageLines.h"
#include "editor/shell/StatusProgress.h"
#include "editor/shell/WriteFailure.h"
#include "platform/Prompter.h"

namespace {

constexpr int kIncompleteShow = 62101;
constexpr int kShowWritten = 62102;
constexpr int kFolderHoldsShow = 62103;
constexpr int kSystemFolder = 62105;
constexpr int kLinkTo = 62106;
constexpr int kFolderHoldsLinks = 62107;

// The folder the chooser starts in: one the user can write into (by the
// rights the writing will have).
std::string StartFolder(const std::string& wanted) {
  const QFileInfo dir(QString::fromStdString(wanted));
  if (!wanted.empty() && dir.isDir() && ::faccessat(AT_FDCWD, wanted.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
    return wanted;
  return QDir::homePath().toStdString();
}

// The names at the show's root, and those of the viewer's runtime whether
// this viewer has them or not, that folder holds already.
std::vector<std::string> TakenRootNames(const CShowBundle& bundle, const std::string& folder) {
  std::vector<std::string> names, taken;
  for (const ShowEntry& e : bundle.Entries()) names.push_back(e.path.substr(0, e.path.find('/')));
  names.insert(names.end(), {showruntime::kLibFolder, showruntime::kPluginFolder, "qt.conf"});
  std::set<std::string> seen;
  const QDir root(QString::fromStdString(folder));
  for (const std::string& name : names) {
    if (!seen.insert(name).second) continue;
    const QFileInfo there(root.filePath(QString::fromStdString(name)));
    if (there.exists() || there.isSymLink()) taken.push_back(name);
  }
  return taken;
}

std::string CommaList(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// The links where the plan puts a folder or file, as one message; empty
// when there are none. named: also those below the names the typed name
// gives (the list, its siblings, the picture folder).
std::string LinksMessage(const CShowBundle& bundle, const std::string& folder, bool named) {
  const std::string list = bundle.ListNameMade();
  const std::set<std::string> fromName = {list, CShowBundle::SiblingName(list, ".bat"),
                                          CShowBundle::SiblingName(list, ".sh"), bundle.PictureFolder()};
  std::vector<std::string> links;
  for (const ShowLink& link : ShowLinks(bundle, folder))
    if (named || !fromName.count(link.path.substr(0, link.path.find('/'))))
      links.push_back(link.path + ": " + KalveroStrings().Format(kLinkTo, {link.target}));
  return links.empty() ? std::string() : KalveroStrings().Format(kFolderHoldsLinks, {folder, MessageLines(links)});
}

// The folder, or the nearest one above it that is there: where a folder
// still to be made will be.
std::string ExistingFolder(const std::string& folder) {
  std::string there = folder;
  struct stat dir {};
  while (::stat(there.c_str(), &dir) != 0 && there.rfind('/') != std::string::npos && there != "/")
    there = there.rfind('/') == 0 ? "/" : there.substr(0, there.rfind('/'));
  return there;
}

// Whether the folder's disk takes the plan: each file in whole blocks, a
// file already there giving back its blocks once replaced but needed
// beside its copy until then, a block for each folder to be made. The
// plan's name-given files count as new. True when the disk can't be asked;
// else *need and *free are set (bytes).
bool FolderTakesShow(const CShowBundle& bundle, const std::string& folder, uint64_t* need, uint64_t* free) {
  const std::string there = ExistingFolder(folder);
  struct statvfs vfs {};
  if (::statvfs(there.c_str(), &vfs) != 0 || vfs.f_frsize == 0) return true;
  const uint64_t block = vfs.f_frsize;
  const auto blocks = [&](uint64_t bytes) { return (bytes + block - 1) / block * block; };
  uint64_t grows = 0, freed = 0, largestReplaced = 0;
  std::set<std::string> folders;
  for (const ShowEntry& e : bundle.Entries()) {
    const uint64_t size = blocks(e.source.empty() ? e.text.size() : GetFileSize64(e.source));
    for (size_t slash = e.path.find('/'); slash != std::string::npos; slash = e.path.find('/', slash + 1)) {
      const std::string sub = e.path.substr(0, slash);
      struct stat st {};
      if (folders.insert(sub).second && ::stat((folder + "/" + sub).c_str(), &st) != 0) grows += block;
    }
    grows += size;
    struct stat st {};
    if (::lstat((folder + "/" + e.path).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      freed += blocks(uint64_t(st.st_size));
      largestReplaced = std::max(largestReplaced, size);
    }
  }
  *need = (grows > freed ? grows - freed : 0) + largestReplaced;
  *free = uint64_t(vfs.f_bavail) * block;
  return *need <= *free;
}

// The show is whole: where it went (a folder, an image file or a recorder).
void Done(const ShowExportContext& ctx, const std::string& where) {
  plat::MessageBox(ctx.prompter, KalveroStrings().Format(kShowWritten, {where}), {}, plat::MB_OK | plat::MB_ICONINFORMATION);
}

}  // namespace

ShowExportResult WriteShowBundle(const ShowExportContext& ctx, const std::vector<std::string>& slides,
                                 const std::string& secondsText, const std::string& sharpenText) {
  const std::vector<ShowEntry> runtime = showruntime::Collect(ctx.programFolder);
  if (slides.empty() || runtime.empty() || !ctx.ask) return ShowExportResult::Nothing;
  const auto& strings = KalveroStrings();

  CCDWriter::Ui ui;
  ui.prompter = ctx.prompter;
  ui.wait = ctx.wait;
  ui.selectItem = [&](const std::string& title, const std::vector<std::string>& lines) {
    return ctx.ask->SelectItem(title, lines);
  };
  ui.chooseImageFile = [&] { return ctx.ask->ChooseImageFile(); };
  ui.progress = [&](int64_t, int64_t) { ctx.ask->Idle(); };
  CCDWriter writer(ui, ctx.scanDrives, ctx.extraRecorders);

  // The name is asked after the size is shown: size a plan under a stand-in
  // name (the texts differ by a few bytes only).
  const int seconds = std::atoi(secondsText.c_str()), sharpening = std::atoi(sharpenText.c_str());
  CShowBundle sizing;
  sizing.Make({slides, "show", seconds, sharpening, ctx.programFolder}, runtime);
  const uint64_t bytes = sizing.Bytes();
  const bool disc = writer.Prepare(bytes) &&
                    plat::MessageBox(ctx.prompter, strings.Get(573), {}, plat::MB_YESNO | plat::MB_ICONQUESTION) ==
                        plat::IDYES;
  // Not to the disc: the drive goes now, and with it an image file's
  // temporary, before anything else is asked or written.
  if (!disc) writer.Release();
  std::string folder;
  if (!disc && !ctx.ask->ChooseFolder(strings.Get(369), StartFolder(ctx.startFolder), &folder)) return ShowExportResult::Cancelled;
  if (!disc && IsSystemFolder(folder)) {
    plat::MessageBox(ctx.prompter, strings.Format(kSystemFolder, {folder}), {}, plat::MB_OK | plat::MB_ICONERROR);
    return ShowExportResult::Failed;
  }
  // What the folder refuses is said before the name is asked.
  if (!disc) {
    std::string refusal = LinksMessage(sizing, folder, false);
    uint64_t need = 0, free = 0;
    if (refusal.empty() && !FolderTakesShow(sizing, folder, &need, &free))
      refusal = folder + ": " + ShowNoRoomReason(ExistingFolder(folder) + "/" + sizing.ListNameMade(), need, free);
    if (!refusal.empty()) {
      plat::MessageBox(ctx.prompter, refusal, {}, plat::MB_OK | plat::MB_ICONERROR);
      return ShowExportResult::Failed;
    }
  }

  const uint64_t mb = bytes / 1048576;
  std::string name;
  if (!ctx.ask->AskText(strings.Format(371, {static_cast<int>(mb > INT_MAX ? INT_MAX : mb)}), &name))
    return ShowExportResult::Cancelled;

  ShowInput input;
  input.slides = slides;
  input.name = name;
  input.seconds = seconds;
  input.sharpening = sharpening;
  input.programFolder = ctx.programFolder;
  CShowBundle bundle;
  if (!bundle.Make(input, runtime)) {
    plat::MessageBox(ctx.prompter, strings.Format(kIncompleteShow, {name + ": not a file name"}), {},
                     plat::MB_OK | plat::MB_ICONERROR);
    return ShowExportResult::Failed;
  }

  if (!disc) {
    // Links below the names the typed name gives.
    if (const std::string links = LinksMessage(bundle, folder, true); !links.empty()) {
      plat::MessageBox(ctx.prompter, links, {}, plat::MB_OK | plat::MB_ICONERROR);
      return ShowExportResult::Failed;
    }
    const std::vector<std::string> taken = TakenRootNames(bundle, folder);
    if (!taken.empty() &&
        plat::MessageBox(ctx.prompter, strings.Format(kFolderHoldsShow, {folder, CommaList(taken)}), {},
                         plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
      return ShowExportResult::Cancelled;
  }

  StatusProgress progress(ctx.status);
  progress.prefix = strings.Get(365);
  progress.SetTotal(bundle.SlideCount());

  if (!disc) {
    std::vector<std::string> failures = bundle.Failures();
    WriteShowFolder(bundle, folder, [&](size_t index, const std::string& path) {
      if (index >= bundle.SlideCount()) return;
      progress.SetText(path.substr(path.rfind('/') + 1).c_str());
      progress.SetPos(static_cast<int64_t>(index) + 1);
      ctx.ask->Idle();
    }, failures);
    if (failures.empty()) {
      Done(ctx, folder);
      return ShowExportResult::Folder;
    }
    plat::MessageBox(ctx.prompter, strings.Format(kIncompleteShow, {folder + "\n" + MessageLines(failures)}), {},
                     plat::MB_OK | plat::MB_ICONWARNING);
    return ShowExportResult::Failed;
  }

  // A disc is written whole or not at all.
  std::string error = MessageLines(bundle.Failures());
  if (error.empty()) {
    progress.SetText(strings.Get(575).c_str());
    progress.SetPos(0);
    writer.SetProgress([&](int64_t done, int64_t blocks) {
      if (blocks > 0) {
        progress.SetTotal(static_cast<uint64_t>(blocks));
        progress.SetPos(done);
      }
      ctx.ask->Idle();
    });
    if (writer.Record(bundle, &error)) {
      Done(ctx, writer.Target());
      return ShowExportResult::Disc;
    }
  }
  plat::MessageBox(ctx.prompter, strings.Get(574) + "\n" + error, {}, plat::MB_OK | plat::MB_ICONERROR);
  return ShowExportResult::Failed;
}
