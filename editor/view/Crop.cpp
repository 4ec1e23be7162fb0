#include "editor/view/Crop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "editor/shell/FileSelector.h"
#include "editor/browse/ImageCompose.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/view/ViewPeers.h"
#include "editor/view/ChildView.h"
#include "editor/view/ViewModes.h"
#include "imagelib/core/Exif.h"
#include "imagelib/core/Jpeg.h"
#include "platform/File.h"
#include "platform/WriterTemp.h"

CropState& ViewCropState() {
  static CropState state;
  return state;
}

AfterCropScale& AfterCropScaling() {
  static AfterCropScale scale;
  return scale;
}

double RatioForCommand(int id) {
  struct Row {
    int id;
    double ratio;
  };
  static constexpr Row kRatios[] = {
      {32883, 0.0},      {33028, 1.0},      {32976, 16.0 / 9}, {32978, 2.0 / 3}, {32975, 1.5},      {32977, 0.75},
      {32974, 4.0 / 3},  {33012, 5.0 / 7},  {33011, 1.4},      {33080, 7.0 / 9}, {32979, 0.5625},   {33079, 9.0 / 7},
  };
  for (const Row& r : kRatios)
    if (r.id == id) return r.ratio;
  return -1;
}

bool SelectPhotoFormat(int id, int provider, IProviderFormats& formats, CropState& state, std::string& name) {
  const bool landscape = id >= 32781 && id <= 32800;
  const bool portrait = id >= 32802 && id <= 32821;
  if (!landscape && !portrait) return false;
  const int n = landscape ? id - 32781 : id - 32802;
  formats.SelectProvider(provider);
  const double width = formats.GetFormatWidth(n), height = formats.GetFormatHeight(n);
  state.m_dFormatWidth = landscape ? width : height;
  state.m_dFormatHeight = landscape ? height : width;
  state.m_dFormatDpi = double(formats.GetFormatDPI(n));
  name = formats.GetFormatName(n);
  state.m_dCropRatio = state.m_dFormatHeight != 0 ? state.m_dFormatWidth / state.m_dFormatHeight : 0;
  return true;
}

plat::Rect CtrlStartRect(const plat::Rect& v, double a) {
  if (a == 0) return v;
  const int L = v.left, T = v.top, R = v.right, B = v.bottom;
  plat::Rect r = a > 1 ? plat::Rect{L, T, R, T + int(std::trunc((R - L) / a + 0.5))}
                       : plat::Rect{L, T, L + int(std::trunc(a * (B - T) + 0.5)), B};
  if (r.right - r.left > R - L)
    r = {L, T, R, T + int(std::trunc((R - L) / a + 0.5))};
  else if (r.bottom - r.top > B - T)
    r = {L, T, L + int(std::trunc(a * (B - T) + 0.5)), B};
  const int dx = (R - r.right) / 2, dy = ((B - T) - (r.bottom - r.top)) / 2;
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

int FormatDpi(int pixels, double cm) { return cm != 0 ? int(std::trunc(pixels / cm * 2.54 + 0.5)) : 0; }

void EndCrop(CChildView& view, CropState& state, const CropEnv& env) {
  state.m_dFormatHeight = 0;
  state.m_bCtrlAtCommand = false;
  state.m_dFormatWidth = 0;
  view.m_nMode = viewmode::kNormal;
  if (env.worker.refreshOrFit)
    env.worker.refreshOrFit();
  else
    view.RefreshOrFit();
}

int ApplyCrop(CChildView& view, CropState& state, plat::Rect rect, bool ctrlConfirm, const CProgramSettings& settings,
              const CropEnv& env) {
  int ok = 0;
  IWaitCursor* wait = env.worker.wait;
  if (wait) wait->Begin();
  try {
    if (!view.HasImage()) throw 0;
    view.m_Geom.SetImageSize(view.m_Image.Width(), view.m_Image.Lines());
    view.m_Geom.ScreenToImage(rect);
    view.m_Geom.ClampToImage(rect);
    std::unique_ptr<CDib> cut = CopyImageRect(view.m_Image, &rect);
    if (!cut) throw 0;
    view.SaveUndo(394);
    if (env.waitRightUp) env.waitRightUp();
    const bool format = state.m_dFormatWidth != 0 && state.m_dFormatHeight != 0;
    if (ctrlConfirm && format) {
      const int tol = env.store ? env.store->GetInt("Options", "FMTTol", 1) : 1;
      const int filter = env.store ? env.store->GetInt("Options", "FMTFilter", 0) : 0;
      std::unique_ptr<CDib> out = MakeOutputFormat(*cut, state.m_dFormatWidth, state.m_dFormatHeight,
                                                   state.m_dFormatDpi, 0, tol, filter, 0, 0);
      if (!out) throw 0;
      out->CopyMeta(view.m_Image);
      if (!view.m_Image.Replace(out.get())) throw 0;
      out.release();
      ok = 1;
      if (!view.m_strFormatName.empty() && !settings.ProviderPath.empty()) {
        if (env.saveCopy)
          env.saveCopy();
        else
          view.OnFileSaveAs(true);
      }
    } else {
      if (AfterCropScaling().on && view.m_CropWidth > 0 && view.m_CropHeight > 0) {
        cut = ScaleWithFilter(*cut, view.m_CropWidth, view.m_CropHeight, settings.ScaleMode, 0);
        if (!cut) throw 0;
      }
      cut->CopyMeta(view.m_Image);
      if (format) {
        cut->m_DpiX = FormatDpi(cut->Width(), state.m_dFormatWidth);
        cut->m_DpiY = FormatDpi(cut->Lines(), state.m_dFormatHeight);
      }
      if (!view.m_Image.Replace(cut.get())) throw 0;
      cut.release();
      ok = 1;
    }
  } catch (...) {
  }
  if (wait) wait->End();
  EndCrop(view, state, env);
  return ok;
}

namespace {
uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
}  // namespace

bool JpegMcuSize(const std::string& path, int& mcuWidth, int& mcuHeight) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> head(1 << 16);
  head.resize(std::fread(head.data(), 1, head.size(), f));
  bool found = false;
  // Segments may be longer than the first read; read on as needed.
  size_t pos = 2;
  if (head.size() < 4 || head[0] != 0xFF || head[1] != 0xD8) {
    std::fclose(f);
    return false;
  }
  while (!found) {
    while (pos + 4 > head.size()) {
      uint8_t more[4096];
      const size_t n = std::fread(more, 1, sizeof more, f);
      if (n == 0) break;
      head.insert(head.end(), more, more + n);
    }
    if (pos + 4 > head.size() || head[pos] != 0xFF) break;
    const uint8_t marker = head[pos + 1];
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    const size_t len = Be16(&head[pos + 2]);
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      while (pos + 2 + len > head.size()) {
        uint8_t more[4096];
        const size_t n = std::fread(more, 1, sizeof more, f);
        if (n == 0) break;
        head.insert(head.end(), more, more + n);
      }
      if (len < 8 || pos + 2 + len > head.size()) break;
      const uint8_t* p = &head[pos + 4];
      const int components = p[5];
      if (components < 1 || len < size_t(8 + 3 * components)) break;
      int h = 1, v = 1;
      if (components > 1) {
        for (int c = 0; c < components; ++c) {
          h = std::max(h, p[7 + 3 * c] >> 4);
          v = std::max(v, p[7 + 3 * c] & 15);
        }
      }
      mcuWidth = 8 * h;
      mcuHeight = 8 * v;
      found = true;
      break;
    }
    if (marker == 0xD9 || marker == 0xDA) break;
    pos += 2 + len;
  }
  std::fclose(f);
  return found;
}

plat::Rect SnapToMcu(plat::Rect r, int mcuWidth, int mcuHeight, int imageWidth, int imageHeight) {
  auto snap = [](int v, int m) { return (v + m / 2) / m * m; };
  r.left = snap(r.left, mcuWidth);
  r.top = snap(r.top, mcuHeight);
  r.right = snap(r.right, mcuWidth);
  if (r.right >= imageWidth) r.right = imageWidth;
  r.bottom = snap(r.bottom, mcuHeight);
  if (r.bottom >= imageHeight) r.bottom = imageHeight;
  return r;
}

bool CutLosslessFile(const std::string& src, const std::string& target, const plat::Rect& rect, int thumbQuality) {
  if (rect.right <= rect.left || rect.bottom <= rect.top || target.empty()) return false;
  CExif exif;
  exif.Read(src.c_str());
  // A fresh name beside the target; renamed over it only when complete.
  const std::string temp = plat::MakeWriterTempBeside(target);
  if (temp.empty()) return false;
  CJpeg jpeg;
  bool ok = jpeg.Crop(src.c_str(), temp.c_str(), rect.left, rect.top, rect.right - rect.left,
                      rect.bottom - rect.top) != 0;
  if (ok && exif.HasExif()) exif.UpdateImageInfo(temp.c_str(), nullptr, thumbQuality);
  if (ok) {
    struct stat st;
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ok = plat::SetWrittenMode(temp, mode) && plat::RenameWriterTemp(temp, target);
  }
  if (!ok) plat::RemoveWriterTemp(temp);
  return ok;
}

int CutLosslessTracked(CChildView& view, plat::Rect rect, const CropEnv& env) {
  bool cut = false;
  plat::Rect r{0, 0, 0, 0};
  if (env.worker.wait) env.worker.wait->Begin();
  if (view.HasImage()) {
    view.m_Geom.SetImageSize(view.m_Image.Width(), view.m_Image.Lines());
    view.m_Geom.ScreenToImage(rect);
    int mw = 8, mh = 8;
    if (!JpegMcuSize(view.m_szPath, mw, mh)) mw = mh = 8;
    r = SnapToMcu(rect, mw, mh, view.m_Image.Width(), view.m_Image.Lines());
    std::unique_ptr<CDib> part = CopyImageRect(view.m_Image, &r);
    if (part) {
      part->CopyMeta(view.m_Image);
      if (view.m_Image.Replace(part.get())) {
        part.release();
        cut = true;
      }
    }
  }
  if (env.worker.wait) env.worker.wait->End();
  view.m_nMode = viewmode::kNormal;
  if (env.worker.refreshOrFit)
    env.worker.refreshOrFit();
  else
    view.RefreshOrFit();
  if (!cut) return 0;

  const CServices& services = view.Services();
  CFileSelector selector(services.files);
  selector.m_Title = KalveroStrings().Get(565);
  selector.m_RecentKey = "RecentDirs";
  selector.m_MustExist = false;
  selector.SetFilter(".jpg|.jpe|.jps|.jpeg");
  selector.SetPath(view.m_szPath);
  if (selector.DoModal() != plat::IDOK || selector.m_Result.empty()) return 0;
  if (env.worker.wait) env.worker.wait->Begin();
  const bool written = CutLosslessFile(view.m_szPath, selector.m_Result[0], r, view.Settings().ThumbQual);
  if (env.worker.wait) env.worker.wait->End();
  if (!written) {
    plat::MessageBox(services.prompter, KalveroStrings().Get(IDS_WRITE_ERROR), "", plat::MB_OK);
    return 0;
  }
  if (view.m_pBrowse) view.m_pBrowse->RefreshFileList();
  return 1;
}
