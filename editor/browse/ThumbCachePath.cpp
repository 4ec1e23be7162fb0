// The cache's base path, apart from the cache so that Kvshow links it alone.
#include "editor/browse/ThumbCache.h"
#include "platform/SettingsStore.h"

std::string CThumbCache::BasePath(const plat::SettingsStore& kalveroSettings, const std::string& dataThumbFolder) {
  std::string folder = kalveroSettings.GetString("Options", "ThumbNails", "");
  if (folder.empty()) folder = dataThumbFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/KXThumb";
}
