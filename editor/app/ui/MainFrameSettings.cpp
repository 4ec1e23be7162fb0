// File/Settings of the main frame.
#include "editor/browse/ThumbCache.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/browse/ui/ThumbCellDelegate.h"
#include "editor/print/ProviderList.h"
#include "editor/view/ui/ViewFrame.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/shell/ui/OptionsDlg.h"
#include "editor/browse/ui/ThumbTiles.h"
#include "editor/view/ChildView.h"

void CMainFrame::OnFileSettings() {
  if (!services_.settings || folders_.DataFolder().empty()) return;  // before Create
  COptionsContext ctx;
  ctx.services = services_;
  ctx.settings = &settings_;
  ctx.favorites = &favorites_;
  ctx.folders = &folders_;
  const CProviderList providers(folders_.KalveroIni());
  for (int i = 0; i < providers.GetCount(); ++i) ctx.providerNames.push_back(providers.GetName(i));
  ctx.currentFolder = GetCurrentFolder();
  ctx.compactThumbnails = [] {
    // The program's one cache: a second one would take over its worker.
    if (CComputerList* list = GetComputerList())
      if (CThumbCache* cache = list->Cache()) cache->Compact();
  };
  ctx.afterSave = [this]() {
    CThumbTiles tiles(settings_);
    tiles.BuildThumbnailTile();
    if (CComputerList* list = GetComputerList()) {
      list->SaveSelection();
      list->RestoreSelection();
      // The cells drawn before (captions, sharpening) are drawn again.
      list->Cells()->Clear();
      list->List()->viewport()->update();
    }
  };
  COptionsDlg dlg(ctx, this);
  if (dlg.exec() == QDialog::Accepted && view_) view_->RefreshOrFit();
}
