/*
 * Prepares a full-screen thumbnail browser each time it is run: DoModal takes cell size,
 * background colour and cache from the environment, installs the callbacks that render cells and
 * show image information, then enters the base class's DoModal.
 */
#include "editor/browse/ui/KalveroBrowser.h"

#include <QApplication>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ui/ThumbCellDelegate.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/browse/ui/ThumbTiles.h"
#include "platform/SettingsStore.h"

CKalveroBrowser::CKalveroBrowser(QWidget* parent, FullScreenEnv env) : CFullScreenBrowser(parent), env_(std::move(env)) {
  SetHelpTopic(this, "Datei.htm", "Vollbildauswahl");
}

CKalveroBrowser::~CKalveroBrowser() = default;

int CKalveroBrowser::DoModal() {
  env_.FillFromFrame();
  static const CProgramSettings defaults;
  // The static defaults keep s valid beyond this call when there are no settings.
  const CProgramSettings& s = env_.settings ? *env_.settings : defaults;
  cellSize = s.ThumbWidth;
  background = env_.store ? env_.store->GetInt("Options", "FSBColor", 0) : 0;
  if (!m_pCache) m_pCache = env_.cache;
  tiles_ = std::make_unique<CThumbTiles>(s);
  tiles_->BuildThumbnailTile();
  renderCell = [this](const std::string& path, bool sharpen) {
    if (!m_pCache) return QImage();
    // Sharpening off while whole pages render.
    int sharp = 0;
    // Swapping puts 0 into the shared setting for this one rendering; the second swap puts the
    // former value back.
    if (!sharpen && env_.settings) std::swap(sharp, env_.settings->SharpThumb);
    QImage cell = RenderCaptionCell(*tiles_, *m_pCache, path);
    if (!sharpen && env_.settings) std::swap(sharp, env_.settings->SharpThumb);
    return cell;
  };
  if (env_.showImageInfo)
    showImageInfo = [this](const std::string& path) {
      env_.showImageInfo(path, false);
      // Brings keyboard input back to the browser after the information call.
      activateWindow();
      setFocus();
    };
  return CFullScreenBrowser::DoModal();
}
