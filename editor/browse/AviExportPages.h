#pragma once
// The AVI tools command after OK: the export of the page that was active,
// on the view's current image. The output (for the tile page: its HTML
// page) is replaced only when ConfirmOverwrite answers Yes; a failed export
// tells its reason through the prompter. 1 exported; 0 declined or failed.
#include "editor/browse/AviPanoModel.h"
#include "editor/browse/AviSplitterModel.h"
#include "editor/browse/JpgSplitterModel.h"

class CDib;
class IStatusPanes;
class IWaitCursor;
namespace plat {
class Prompter;
}

struct AviExportEnv {
  plat::Prompter* prompter = nullptr;
  IStatusPanes* status = nullptr;  // progress; null: none
  int jpegSubsample = 1;           // "JPEGColorSubSample" for the tiles
  IWaitCursor* wait = nullptr;     // shown while the export runs; null: none
};

int ExportSplitterPage(CDib& image, const CAviSplitterModel& page, const AviExportEnv& env);
int ExportPanoPage(CDib& image, const CAviPanoModel& page, const AviExportEnv& env);
int ExportTilesPage(CDib& image, const CJpgSplitterModel& page, const AviExportEnv& env);
