/*
 * Lends the caller's list and a locally opened thumbnail cache to a modal full-screen browser, and
 * passes the chosen position back through index, which stays unchanged on cancel.
 */
#include "editor/browse/ui/ViewerBrowser.h"

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ui/FullScreenBrowser.h"
#include "editor/shell/WindowBroadcast.h"
#include "platform/Prompter.h"

bool RunViewerBrowser(QWidget* parent, const std::vector<std::string>& list, int& index,
                      const plat::SettingsStore& kalveroSettings, const std::string& dataThumbFolder) {
  if (list.empty()) return false;
  // The cache is given this object's address, so it is declared first and destroyed last.
  WindowBroadcast broadcast;
  CThumbCache cache(CThumbCache::Config::Kvshow(&broadcast));
  const std::string base = CThumbCache::BasePath(kalveroSettings, dataThumbFolder);
  if (!cache.Open(base.c_str())) return false;
  CFullScreenBrowser browser(parent);
  browser.m_pList = &list;
  browser.m_pCache = &cache;
  browser.m_Current = index;
  const bool chosen = browser.DoModal() == plat::IDOK;
  if (chosen) index = browser.m_Current;
  cache.WriteIndex(base.c_str());
  return chosen;
}
