/*
 * Runs the thumbnail browser for the show, with settings and folders looked up afresh on each
 * pick, and passes its answer through.
 */
#include "viewer/KalveroPicker.h"

#include "editor/browse/ui/ViewerBrowser.h"
#include "editor/shell/AppFolders.h"
#include "platform/Registry.h"

bool CKalveroPicker::Pick(QWidget* parent, const std::vector<std::string>& list, int& index) {
  const plat::Registry kalvero("Kalvero");
  const CAppFolders folders = CAppFolders::FromEnvironment(programFolder_);
  return RunViewerBrowser(parent, list, index, kalvero, folders.ThumbnailFolder());
}
