#include "editor/browse/CameraSource.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "editor/browse/CameraPreviews.h"
#include "editor/browse/CameraScript.h"
#include "editor/browse/CameraTargetFile.h"
#include "editor/browse/ReplaceQuestion.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/IWaitCursor.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/StatusProgress.h"
#include "imagelib/ops/Dib24Work.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

namespace {

enum : int { IDS_COPY_FROM_CAMERA = 122, IDS_MOVE_FROM_CAMERA = 123 };


std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}


}  // namespace

CCameraSource::CCameraSource(const CCameraEnv& env) : m_Env(env) {}

CCameraSource::~CCameraSource() = default;

bool CCameraSource::Open(ICameraTree&) { return false; }
int CCameraSource::FillList(ICameraTree&, ICameraList&) { return 0; }
std::unique_ptr<CDib> CCameraSource::GetThumbnail(int) { return nullptr; }
std::unique_ptr<CDib> CCameraSource::LoadImage(int) { return nullptr; }
int CCameraSource::GetSelection(ICameraList&, const std::string&, std::vector<std::string>&,
                                std::vector<std::string>&) {
  return 0;
}
void CCameraSource::PrepareTransfer(const std::vector<std::string>&) {}
bool CCameraSource::CopyFile(const std::string&, const std::string&) { return false; }
bool CCameraSource::DeleteFiles(const std::vector<std::string>&) { return false; }

std::string CCameraSource::GetSelectedFolder(const ICameraTree& tree) const {
  ICameraTree::Item item = tree.Selected();
  if (!item) return m_RootPath;
  std::string path = tree.ItemText(item);
  for (item = tree.Parent(item); item; item = tree.Parent(item)) path = tree.ItemText(item) + "/" + path;
  return path;
}

int CCameraSource::SplitPath(std::vector<std::string>& out, const std::string& path) const {
  out.clear();
  size_t pos = 0;
  if (!m_RootPath.empty() && path.compare(0, m_RootPath.size(), m_RootPath) == 0 &&
      (path.size() == m_RootPath.size() || path[m_RootPath.size()] == '/')) {
    out.push_back(m_RootPath);
    pos = m_RootPath.size() + 1;
  }
  while (pos < path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    if (slash > pos) out.push_back(path.substr(pos, slash - pos));
    pos = slash + 1;
  }
  return int(out.size());
}

ICameraTree::Item CCameraSource::FindTreeItem(const ICameraTree& tree, ICameraTree::Item start,
                                              const std::string& text) {
  for (ICameraTree::Item item = start ? start : tree.FirstChild(0); item; item = tree.NextSibling(item)) {
    if (tree.ItemText(item) == text) return item;
    if (ICameraTree::Item child = tree.FirstChild(item))
      if (ICameraTree::Item found = FindTreeItem(tree, child, text)) return found;
  }
  return 0;
}

ICameraTree::Item CCameraSource::SelectPath(ICameraTree& tree, const std::string& path) {
  std::vector<std::string> parts;
  SplitPath(parts, path);
  ICameraTree::Item last = 0;
  for (const std::string& part : parts) {
    const ICameraTree::Item start = last ? tree.FirstChild(last) : 0;
    if (last && !start) break;
    const ICameraTree::Item found = FindTreeItem(tree, start, part);
    if (!found) break;
    tree.Expand(found);
    last = found;
  }
  if (last) tree.Select(last);
  return last;
}

std::string CCameraSource::GetFileName(int index) const {
  return ValidIndex(index) ? NameOf(m_Files[size_t(index)]) : std::string();
}

std::string CCameraSource::ThumbKey(int index) const { return ValidIndex(index) ? m_Files[size_t(index)] : std::string(); }

uint64_t CCameraSource::FileSize(int) const { return 0; }

CDib* CCameraSource::GetCachedThumbnail(int index) {
  if (!ValidIndex(index)) return nullptr;
  bool none = false;
  if (CDib* known = KnownThumbnail(index, &none); known || none) return known;
  std::unique_ptr<CDib> image;
  {
    WaitCursorScope wait(m_Env.wait);
    image = GetThumbnail(index);
    if ((!image || !image->m_hBitmap) && FileSize(index) <= kMaxWholeForThumb) image = LoadImage(index);
  }
  KeepThumbnail(index, std::move(image));
  return KnownThumbnail(index);
}

CDib* CCameraSource::KnownThumbnail(int index, bool* none) const {
  if (none) *none = false;
  if (!ValidIndex(index)) return nullptr;
  if (auto it = m_Thumbs.find(m_Files[size_t(index)]); it != m_Thumbs.end()) return it->second.get();
  if (none) *none = m_NoThumbs.count(ThumbKey(index)) > 0;
  return nullptr;
}

void CCameraSource::KeepThumbnail(int index, std::unique_ptr<CDib> image) {
  if (!ValidIndex(index)) return;
  if ((image = FitThumbnail(std::move(image), m_Env.thumbWidth)))
    m_Thumbs[m_Files[size_t(index)]] = std::move(image);
  else
    m_NoThumbs.insert(ThumbKey(index));
}

std::unique_ptr<CCameraPreviews> CCameraSource::MakePreviews(const std::vector<int>&) { return nullptr; }

std::unique_ptr<CDib> CCameraSource::FitThumbnail(std::unique_ptr<CDib> image, int side) {
  if (!image || !image->m_hBitmap) return nullptr;
  side = std::max(1, side);
  if (image->Width() <= side && image->Lines() <= side) return image;
  CDib24Work work;
  if ((image = To24(std::move(image)))) image = work.Scale(*image, side, side, 1);
  return image && image->m_hBitmap ? std::move(image) : nullptr;
}

bool CCameraSource::RunCameraScript(const std::string& file, const std::string& scriptPath) {
  if (!m_Env.script || !HasExtension(scriptPath, {".vbs", ".js", ".vbe", ".jse"})) return false;
  if (!std::ifstream(scriptPath, std::ios::binary)) return false;
  WaitCursorScope wait(m_Env.wait);
  return m_Env.script->Run(file, scriptPath);
}

bool CCameraSource::Transfer(const std::vector<std::string>& sources, const std::vector<std::string>& targets,
                             bool move) {
  const int useScript = m_Env.settings ? m_Env.settings->GetInt("Options", "UseCameraScript", 0) : 0;
  const std::string script = m_Env.settings ? m_Env.settings->GetString("Options", "CameraScript", "") : "";
  StatusProgress progress(m_Env.status);
  progress.prefix = LanguageStrings().Get(move ? IDS_MOVE_FROM_CAMERA : IDS_COPY_FROM_CAMERA);
  progress.SetTotal(m_Total);
  m_Progress = &progress;
  m_Report = {};
  m_Written = {};
  m_Targets.assign(sources.size(), std::string());
  CReplaceQuestion replace(m_Env.askReplace, m_Env.prompter);
  bool all = true;
  const size_t n = std::min(sources.size(), targets.size());
  for (size_t i = 0; i < n; ++i) {
    // A second file of a name the run gave already gets a name of its own;
    // only a file that was there before is asked about.
    const std::string target = m_Written.PathFor(FolderOf(targets[i]), NameOf(targets[i]));
    const bool renamed = target != targets[i];
    std::error_code ec;
    if (!renamed && std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
      const int answer = replace.Ask(NameOf(target), FolderOf(target));
      if (answer == plat::IDCANCEL) {
        all = false;
        break;
      }
      if (answer != plat::IDYES) {
        // Kept: a later file of this name gets one of its own, unasked.
        all = false;
        ++m_Report.tried;
        m_Written.Kept(target);
        m_Report.Keep(CameraPlace(sources[i]));
        continue;
      }
    }
    ++m_Report.tried;
    progress.SetText(NameOf(target).c_str());
    m_CopyError.clear();
    if (!CopyFile(sources[i], target)) {
      all = false;
      m_Report.Fail(NameOf(target), m_CopyError.empty() ? camerareason::Unreadable() : m_CopyError);
      continue;
    }
    ++m_Report.arrived;
    // The copy as the camera script left it (turned, tagged) is its own.
    if (useScript && !script.empty()) RunCameraScript(target, script);
    m_Written.Wrote(target);
    m_Targets[i] = target;
    if (renamed) m_Report.Rename(CameraPlace(sources[i]), NameOf(target));
  }
  m_Progress = nullptr;
  TransferEnded();
  return all && n == sources.size();
}

std::string CCameraSource::CameraPlace(const std::string& source) const {
  const size_t n = m_RootPath.size();
  const bool below = n > 1 && source.size() > n && source.compare(0, n, m_RootPath) == 0 && source[n] == '/';
  return below ? source.substr(n) : source;
}

bool CCameraSource::CopyOrMoveTo(ICameraList& list, const std::string& folder, bool move) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return false;
  std::vector<std::string> sources, targets;
  if (GetSelection(list, folder, sources, targets) == 0) return false;
  PrepareTransfer(sources);
  const bool all = Transfer(sources, targets, move);
  // The originals go only once every copy is on the disk, each only while
  // its own copy is there whole.
  if (all && move && SyncFolder(folder)) {
    std::vector<std::string> whole;
    for (size_t i = 0; i < sources.size(); ++i)
      if (!m_Targets[i].empty() && m_Written.Whole(m_Targets[i])) whole.push_back(sources[i]);
    DeleteFiles(whole);
  }
  if (!m_Report.failed.empty() || !m_Report.renamed.empty())
    plat::MessageBox(m_Env.prompter, m_Report.Text(folder), "",
                     plat::MB_OK | (m_Report.failed.empty() ? plat::MB_ICONINFORMATION : plat::MB_ICONWARNING));
  return all;
}

void CCameraSource::UpdateProgress() {
  if (m_Progress) m_Progress->SetPos(int64_t(m_Done));
}

int CCameraSource::FillListOf(ICameraList& list, const std::string& folder) {
  list.DeleteAllItems();
  for (size_t i = 0; i < m_Files.size(); ++i)
    if (FolderOf(m_Files[i]) == folder) list.AppendItem(int(i));
  return list.Count();
}

std::string CCameraSource::JoinPath(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::unique_ptr<CDib> CCameraSource::To24(std::unique_ptr<CDib> image) {
  if (!image || !image->m_hBitmap) return nullptr;
  if (image->Bits() != 24 && !image->Convert(24)) return nullptr;
  return image;
}

bool CCameraSource::HasExtension(const std::string& name, std::initializer_list<const char*> exts) {
  std::string ext = PathExtension(name);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return std::any_of(exts.begin(), exts.end(), [&](const char* e) { return ext == e; });
}
