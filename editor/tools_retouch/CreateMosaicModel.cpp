/*
 * Works out the mosaic's dimensions from the image size, the part size and the number of parts
 * across. SetImageSize and LoadParts supply the inputs, SetAcross picks a count within the limit
 * they allow, and the texts and the job are derived from that. Width and height are computed on
 * request, so they follow each change.
 */
#include "editor/tools_retouch/CreateMosaicModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/SettingsStore.h"

CCreateMosaicModel::CCreateMosaicModel() : parts(std::make_unique<CMiniImage>()) {}

void CCreateMosaicModel::SetImageSize(int width, int height) {
  imageWidth = width;
  imageHeight = std::abs(height);
}

bool CCreateMosaicModel::LoadParts(const std::string& path, const std::function<void(int, int)>& progress) {
  auto loaded = std::make_unique<CMiniImage>();
  if (!loaded->Load(path.c_str())) return false;
  // Parts and records are built in locals and moved in together, so a failed load leaves the old
  // pair intact.
  std::vector<MosaicPartColors> recs = BuildPartColors(*loaded, progress);
  parts = std::move(loaded);
  partsFile = path;
  records = std::move(recs);
  pw = records.empty() ? 0 : records.front().width;
  ph = records.empty() ? 0 : records.front().height;
  // The limit depends on the part size, so a count chosen for the old parts may be too large now.
  across = 1;
  return true;
}

int CCreateMosaicModel::MaxAcross() const {
  if (!HasParts() || imageWidth <= 0 || imageHeight <= 0) return 1;
  // Keeps both mosaic sides within kMaxSide. Parts of 100 x 80 give M = min(327, 409) = 327, and a
  // 3000 x 2000 image then allows 2000 * 327 / 3000 = 218 parts across.
  const int64_t M = std::min(CMosaicBuilder::kMaxSide / pw, CMosaicBuilder::kMaxSide / ph);
  return int(std::max<int64_t>(1, std::min(imageWidth, imageHeight) * M / std::max(imageWidth, imageHeight)));
}

void CCreateMosaicModel::SetAcross(int n) { across = std::clamp(n, 1, MaxAcross()); }

int CCreateMosaicModel::H() const {
  // Keeps the image's proportions: 3000 x 2000 at width 21800 gives 14533. The product is formed
  // in 64 bits because it can exceed an int.
  return imageWidth > 0 ? int(int64_t(imageHeight) * W() / imageWidth) : 0;
}

std::string CCreateMosaicModel::SizeText() const {
  char text[64];
  std::snprintf(text, sizeof text, "%d x %d", W(), H());
  return text;
}

std::string CCreateMosaicModel::PartsText() const {
  char text[64];
  const int across = pw > 0 ? W() / pw : 0;
  std::snprintf(text, sizeof text, "%d x %d (%d)", across, Down(), across * Down());
  return text;
}

std::string CCreateMosaicModel::FileSizeText() const {
  char text[64];
  std::snprintf(text, sizeof text, "%u MB", unsigned(Megabytes()));
  return text;
}

std::string CCreateMosaicModel::MixText() const {
  char text[32];
  std::snprintf(text, sizeof text, "%d %%", mix);
  return text;
}

void CCreateMosaicModel::ReadMix(plat::SettingsStore& settings, bool saveSettings) {
  mix = saveSettings ? std::clamp(settings.GetInt("Options", "MosaikMix", 25), 0, 100) : 25;
}

void CCreateMosaicModel::WriteMix(plat::SettingsStore& settings, bool saveSettings) const {
  if (saveSettings) settings.WriteInt("Options", "MosaikMix", mix);
}

MosaicJob CCreateMosaicModel::Job(CDib& source, const std::string& path, int previewWidth, int previewHeight) {
  MosaicJob job;
  // The job only borrows source, parts and records, so they must outlive it, and LoadParts must
  // not replace them meanwhile.
  job.source = &source;
  job.parts = parts.get();
  job.records = &records;
  job.pw = pw;
  job.ph = ph;
  job.W = W();
  job.H = H();
  job.mix = mix;
  job.path = path;
  job.previewWidth = previewWidth;
  job.previewHeight = previewHeight;
  return job;
}
