// The mask image dialog over a folder of 20 mask pictures (thumbnails from a
// fresh cache), the brightness gradient and the copyright dialog, for
// looking at:
//   xvfb-run -s "-screen 0 1280x1024x24" build/test/bin/retouch_screens CORPUS OUTDIR
// Settings, cache and pictures go to a temporary folder, never the user's.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ThumbThread.h"
#include "editor/shell/WindowBroadcast.h"
#include "editor/browse/ui/ThumbTiles.h"
#include "editor/tools_retouch/ui/GetCopyMix.h"
#include "editor/tools_retouch/ui/GetMask.h"
#include "editor/tools_retouch/ui/GetVerlauf.h"
#include "imagelib/ops/PixelRows.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"

namespace {
// Mask picture n: white inside an ellipse or a rounded frame, black outside,
// soft edges of a width growing with n.
bool MakeMask(int n, const std::string& path) {
  const int w = 600, h = 400;
  std::unique_ptr<CDib> dib = rastel::NewImage(w, h, 24);
  rastel::PixelRows r;
  if (!dib || !rastel::GetRows(*dib, 24, r)) return false;
  // The softness repeats every five pictures: 0.04 for n = 0, 0.12 for n = 4, 0.04 again for n =
  // 5.
  const double soft = 0.04 + 0.02 * (n % 5);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = (x - w / 2.0) / (w / 2.0), v = (y - h / 2.0) / (h / 2.0);
      // Pictures 0 to 9 vary the exponent from 2 to 11 at one size; 10 to 19 stay ellipses and
      // grow from 0.6 to 0.87.
      const double p = n < 10 ? 2.0 + n : 2.0;  // superellipse exponent
      const double d = std::pow(std::pow(std::fabs(u), p) + std::pow(std::fabs(v), p), 1.0 / p);
      const double edge = n < 10 ? 0.9 : 0.6 + 0.03 * (n - 10);
      // d is 0 at the centre and grows outwards. For n = 0, with edge 0.9 and soft 0.04, x = 558
      // and y = 200 give d = 0.86 and t = 1, white; x = 564 gives d = 0.88 and grey 127; from x =
      // 570 on the row is black.
      const double t = std::clamp((edge - d) / soft, 0.0, 1.0);
      const uint8_t g = uint8_t(255 * t);
      uint8_t* q = r.Row(y) + 3 * x;
      q[0] = q[1] = q[2] = g;
    }
  return dib->SaveFile(path.c_str()) != 0;
}
}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir temp;
  qputenv("KALVERO_SETTINGS_DIR", temp.path().toUtf8());
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  CDib image;
  if (!image.LoadFile((std::string(argv[1]) + "/jpeg/camera/exif-samples/DSCN0021.jpg").c_str())) return 1;
  const std::string masks = temp.path().toStdString() + "/masks";
  QDir().mkpath(QString::fromStdString(masks));
  for (int n = 0; n < 20; ++n) {
    // 10 + n keeps two digits in each name, so sorting by name gives the order of n: frame10.png,
    // frame11.JPG, frame12.bmp.
    const char* ext = n % 3 == 0 ? ".png" : n % 3 == 1 ? ".JPG" : ".bmp";
    if (!MakeMask(n, masks + "/frame" + std::to_string(10 + n) + ext)) return 1;
  }

  testenv::RecordingStore store;
  store.WriteString("Options", "MaskPath", masks);
  store.WriteInt("Options", "MaskColor", 0x204060);
  store.WriteInt("Options", "HArc", 30);
  store.WriteInt("Options", "HBright", 140);
  store.WriteInt("Options", "HSatu", 60);
  store.WriteInt("Options", "PreDiv", 256);
  store.WriteInt("Options", "CopyMix", 120);
  CProgramSettings program;
  program.SaveSettings = 1;
  program.PreviewDelay = 0;
  AdjustDialogEnv env;
  env.services.settings = &store;
  env.program = &program;
  env.image = &image;

  WindowBroadcast broadcast;
  CThumbCache cache(CThumbCache::Config::Kalvero(75, 0, &broadcast));
  if (!cache.Open((temp.path().toStdString() + "/thumbs/KXThumb").c_str())) return 1;
  CThumbTiles tiles(program);
  tiles.BuildThumbnailTile();
  {
    CGetMask::Context ctx;
    ctx.thumbnail = MaskThumbnails(tiles, cache);
    ctx.broadcast = &broadcast;
    CGetMask dlg(env, ctx);
    dlg.move(10, 10);
    dlg.resize(900, 620);
    dlg.show();
    dlg.ChooseItem(4);
    // Waits 4000 ms instead of Shoot's usual 400, as the cache starts empty and the thumbnails
    // have yet to be made.
    screens::Shoot(dlg, out + "/mask_image_dialog.png", 4000);
    dlg.reject();
  }
  // Stopped while tiles, cache and broadcast still exist; they are destroyed only when main
  // returns.
  CThumbThread::Stop();
  {
    CImageDocument doc;
    doc.m_Image.Copy(image);
    ToolWorkerEnv worker;
    CGetVerlauf dlg(env, doc, worker);
    dlg.move(10, 10);
    dlg.resize(640, 480);
    screens::Shoot(dlg, out + "/brightness_gradient_dialog.png");
    dlg.reject();
  }
  {
    CGetCopyMix dlg(env, "");
    dlg.move(10, 10);
    dlg.resize(640, 480);
    dlg.show();
    dlg.TextEdit()->setText(QString::fromUtf8("\xC2\xA9 Jane Doe 2026"));
    screens::Shoot(dlg, out + "/copyright_dialog.png");
    dlg.reject();
  }
  return 0;
}
