/*
 * Completes an environment for the full-screen windows from the main frame, member by member, so
 * that whatever the owner has set beforehand wins over the frame's value.
 */
#include "editor/browse/ui/FullScreenEnv.h"

#include <QApplication>

#include "editor/browse/ui/BrowseFrame.h"
#include "editor/browse/ui/ComputerList.h"

void FullScreenEnv::FillFromFrame() {
  CBrowseFrame* frame = GetBrowseFrame();
  if (!frame) return;
  if (!settings) settings = &frame->Settings();
  if (!store) store = frame->Services().settings;
  if (!prompter) prompter = frame->Services().prompter;
  if (!help) help = frame->Services().help;
  if (!cache)
    if (CComputerList* list = frame->ComputerList()) {
      list->Environment();
      cache = list->Cache();
    }
  // Both callbacks hold the bare frame pointer, so the frame has to outlive this environment.
  if (!showImageInfo)
    showImageInfo = [frame](const std::string& path, bool quick) {
      frame->ShowImageInfo(path, QApplication::activeWindow(), quick);
    };
  if (!openImage) openImage = [frame](const std::string& path) { return frame->OpenInImageView(path); };
}
