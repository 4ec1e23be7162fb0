/*
 * Runs one of three exports with the values of its page model, all through the template Export,
 * which asks, runs and reports. Each page function hands it the path to confirm and a lambda that
 * calls the exporter and fills the failure text. The lambdas capture by reference, which holds
 * because Export runs them before it returns.
 */
#include "editor/browse/AviExportPages.h"

#include "editor/browse/AviExport.h"
#include "editor/browse/TilesHtml.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/IWaitCursor.h"
#include "platform/Prompter.h"

namespace {
// Asks, runs, tells the failure.
template <class Run>
int Export(const std::string& asked, const AviExportEnv& env, Run run) {
  if (ConfirmOverwrite(asked, env.prompter) != plat::IDYES) return 0;
  std::string failure;
  if (env.wait) env.wait->Begin();
  const bool done = run(failure);
  // The wait cursor ends before the message box, so it does not stay up while the user reads the
  // failure.
  if (env.wait) env.wait->End();
  if (done) return 1;
  plat::MessageBox(env.prompter, failure, "", plat::MB_OK | plat::MB_ICONERROR);
  return 0;
}
}  // namespace

int ExportSplitterPage(CDib& image, const CAviSplitterModel& page, const AviExportEnv& env) {
  return Export(page.path, env, [&](std::string& failure) {
    return ExportTilesAvi(image, page.columns, page.rows, CAviSplitterModel::ParseSpeed(page.speed), page.quality,
                          page.path, env.status, &failure);
  });
}

int ExportPanoPage(CDib& image, const CAviPanoModel& page, const AviExportEnv& env) {
  return Export(page.path, env, [&](std::string& failure) {
    return ExportPanoramaAvi(image, page.direction, page.Size(), page.Step(), page.Speed(), page.quality, page.path,
                             env.status, &failure);
  });
}

int ExportTilesPage(CDib& image, const CJpgSplitterModel& page, const AviExportEnv& env) {
  const JpgSplitterValues& v = page.values;
  // The question is about the HTML page's path, while the export itself gets v.file.
  return Export(TilesPagePath(v.file), env, [&](std::string& failure) {
    return ExportTilesHtml(image, v.file.c_str(), page.TileWidth(), page.TileHeight(), v.quality, env.jpegSubsample,
                           env.status, &failure);
  });
}
