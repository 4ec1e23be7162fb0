#pragma once
// Kalvero's thumbnail browser: caption thumbnails (MakeCaptionThumbnail,
// "BorderText") on "ThumbWidth" cells, the information dialog on Space,
// the settings of the environment (the main frame's where unset).
#include <memory>

#include "editor/browse/ui/FullScreenBrowser.h"
#include "editor/browse/ui/FullScreenEnv.h"

class CThumbTiles;

class CKalveroBrowser : public CFullScreenBrowser {
  Q_OBJECT
 public:
  explicit CKalveroBrowser(QWidget* parent = nullptr, FullScreenEnv env = {});
  ~CKalveroBrowser() override;
  int DoModal() override;

 private:
  FullScreenEnv env_;
  std::unique_ptr<CThumbTiles> tiles_;
};
