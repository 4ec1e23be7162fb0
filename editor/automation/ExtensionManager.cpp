#include "editor/automation/ExtensionManager.h"

#include <dlfcn.h>

#include <array>

#include "editor/automation/ExtensionApi.h"
#include "editor/automation/SelectedFiles.h"
#include "editor/shell/FileHelpers.h"
#include "editor/view/NewImageNames.h"

namespace {
// A module loaded for one call; unloaded when it goes.
class Module {
 public:
  explicit Module(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  ~Module() {
    if (handle_) dlclose(handle_);
  }
  explicit operator bool() const { return handle_ != nullptr; }
  template <class Fn>
  Fn Find(const std::string& name) const {
    return handle_ ? reinterpret_cast<Fn>(dlsym(handle_, name.c_str())) : nullptr;
  }

 private:
  void* handle_;
};

// The module's commands, or none when it is refused.
std::vector<ExtEntry> ReadModule(const std::string& path) {
  Module module(path);
  if (!module) return {};
  auto getInfo = module.Find<ExtGetInfoFn>("GetExtInfo");
  if (!getInfo) return {};
  ExtInfo info;
  int count = 0;
  try {
    count = getInfo(&info);
  } catch (...) {
    return {};
  }
  if (count <= 0) return {};
  const size_t n = size_t(count);
  if (info.Captions.size() < n || info.Exports.size() < n || info.Types.size() < n) return {};
  std::vector<ExtEntry> out;
  for (size_t j = 0; j < n; ++j) {
    if (info.Types[j] < 1 || info.Types[j] > 5) return {};
    out.push_back({path, info.Captions[j], info.Exports[j], info.Types[j]});
  }
  return out;
}

// Takes over an image an export returned: a 24-bit copy, null when it
// can't be made. The returned object is deleted either way.
std::unique_ptr<CDib> TakeResult(CDib* returned) {
  if (!returned) return nullptr;
  std::unique_ptr<CDib> owned(returned);
  if (!owned->Adr()) return nullptr;
  auto copy = std::make_unique<CDib>(*owned);
  if (!copy->Adr() || (copy->Bits() != 24 && !copy->Convert(24))) return nullptr;
  return copy;
}

// The save question before a command replaces the image by a new file:
// false for Cancel or a save that did not happen.
bool MaySaveFirst(IExtensionView& view) {
  if (!view.Image() || !view.Modified()) return true;
  const int answer = view.AskSave();
  if (answer == 2) return false;
  if (answer == 6) {
    const int saved = view.SaveAs();
    if (saved == 2 || saved == 7) return false;
  }
  return true;
}
}  // namespace

CExtensionManager& Extensions() {
  static CExtensionManager manager;
  return manager;
}

int CExtensionManager::Scan(const std::string& folder) {
  Clear();
  std::vector<std::string> files;
  FindFiles(files, {"KXex_*.so"}, folder);
  std::array<std::vector<ExtEntry>, 6> byType;
  for (const std::string& file : files)
    for (ExtEntry& e : ReadModule(file)) byType[e.Type].push_back(std::move(e));
  for (int type : {1, 3, 2, 4, 5})
    for (ExtEntry& e : byType[size_t(type)]) entries_.push_back(std::move(e));
  return Count();
}

int CExtensionManager::FindExport(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].ExportName == name) return int(i);
  return -1;
}

bool CExtensionManager::IsEnabled(int index, bool hasImage) const {
  if (index < 0 || index >= Count()) return false;
  const int type = entries_[size_t(index)].Type;
  return hasImage || type == 1 || type == 4 || type == 5;
}

bool CExtensionManager::Run(int index, IExtensionView& view, ISelectedFiles* files) {
  if (index < 0 || index >= Count()) return false;
  const ExtEntry& e = entries_[size_t(index)];
  Module module(e.DllPath);
  if (!module) return false;
  try {
    switch (e.Type) {
      case 1: {
        auto fn = module.Find<ExtFolderImageFn>(e.ExportName);
        if (!fn || !MaySaveFirst(view)) return false;
        const std::string folder = view.CurrentFolder();
        std::unique_ptr<CDib> image = TakeResult(fn(folder.c_str()));
        if (!image) return false;
        view.ClearUndo();
        return view.Install(std::move(image), NextNewImagePath(folder));
      }
      case 2: {
        auto fn = module.Find<ExtImageFn>(e.ExportName);
        CDib* current = view.Image();
        if (!fn || !current) return false;
        view.SetWaitCursor(true);
        std::unique_ptr<CDib> image;
        try {
          image = TakeResult(fn(current));
        } catch (...) {
          view.SetWaitCursor(false);
          throw;
        }
        const bool ok = image && view.PushUndo(505) && view.Install(std::move(image), std::string());
        view.SetWaitCursor(false);
        return ok;
      }
      case 3: {
        auto fn = module.Find<ExtImageFolderFn>(e.ExportName);
        CDib* current = view.Image();
        if (!fn || !current) return false;
        return fn(current, view.CurrentFolder().c_str()) != 0;
      }
      case 4: {
        const std::vector<std::string> list = files ? files->GetSelectedImages() : std::vector<std::string>();
        if (list.empty()) return true;
        auto fn = module.Find<ExtFilesFn>(e.ExportName);
        if (!fn) return false;
        fn(&list);
        return true;
      }
      case 5: {
        const std::vector<std::string> list = files ? files->GetSelectedImages() : std::vector<std::string>();
        if (list.empty()) return true;
        auto fn = module.Find<ExtFilesImageFn>(e.ExportName);
        if (!fn || !MaySaveFirst(view)) return false;
        std::unique_ptr<CDib> image = TakeResult(fn(&list));
        if (!image) return false;
        view.ClearUndo();
        return view.Install(std::move(image), NextNewImagePath(view.CurrentFolder()));
      }
      default:
        return true;
    }
  } catch (...) {
    return false;
  }
}

std::unique_ptr<CDib> CExtensionManager::RunOnImage(CDib& image, int index) const {
  if (index < 0 || index >= Count() || entries_[size_t(index)].Type != 2) return nullptr;
  const ExtEntry& e = entries_[size_t(index)];
  Module module(e.DllPath);
  auto fn = module.Find<ExtImageFn>(e.ExportName);
  if (!fn) return nullptr;
  try {
    return TakeResult(fn(&image));
  } catch (...) {
    return nullptr;
  }
}
