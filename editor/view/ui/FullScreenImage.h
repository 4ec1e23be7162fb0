#pragma once
// The view's full-screen picture: one image in memory on the whole screen
// through the full-screen view's single-image mode.
#include "editor/view/ViewPeers.h"

class CFullScreenImage : public IFullScreenImage {
 public:
  void Show(CDib& image) override;
};
