/*
 * Holds the choices of the mask dialog and turns them into a blended image. Load fills colour,
 * strength and folder from the settings, FillFileList lists that folder, and ChoosePicture takes
 * an index into that list, so the list must be filled first. Render blends with a snapshot from
 * Values(), which points at the model's own picture.
 */
#include "editor/tools_retouch/MaskImageModel.h"

#include <charconv>
#include <filesystem>

#include "editor/shell/FileHelpers.h"
#include "editor/tools_retouch/OverlayDetail.h"
#include "imagelib/ops/Paint24.h"

// Narrows [a, b) past blanks and tabs, then demands that the conversion uses up the rest: " 12 "
// gives 12, while "12a", "1 2" and a number too big for int fail. out is written only on success.
bool ParseWholeNumber(const std::string& text, int& out) {
  size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
  if (a == b) return false;
  const char* first = text.data() + a;
  // from_chars accepts a minus sign but no plus, so one plus is skipped here; a lone "+" leaves an
  // empty range and fails.
  if (*first == '+') ++first;
  int v = 0;
  const auto r = std::from_chars(first, text.data() + b, v);
  if (r.ec != std::errc() || r.ptr != text.data() + b) return false;
  out = v;
  return true;
}

std::vector<std::string> CMaskImageModel::ListPictures(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // The error_code overload keeps a missing or unreadable folder from throwing.
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return out;
  FindFiles(out, {"*.BMP", "*.JPG", "*.TIF", "*.JPS", "*.JPE", "*.JPEG", "*.PNG", "*.JP2"}, folder);
  return out;
}

void CMaskImageModel::Load(const CToolSettings& settings, const std::string& programFolder) {
  values_.strength = LoadField(*kMaskImage.Find("strength"), settings);
  folder = settings.ReadString("MaskPath", programFolder, KeepRule::Always);
  values_.colour = plat::ColorRef(settings.ReadInt("MaskColor", 0xFFFFFF, KeepRule::Always));
}

bool CMaskImageModel::SaveValues(CToolSettings& settings) const {
  return SaveField(*kMaskImage.Find("strength"), values_.strength, settings);
}

bool CMaskImageModel::SaveColour(CToolSettings& settings) const {
  return settings.WriteInt("MaskColor", int(values_.colour), KeepRule::Always);
}

bool CMaskImageModel::SetFolder(const std::string& f, CToolSettings& settings) {
  folder = f;
  const bool ok = settings.WriteString("MaskPath", f, KeepRule::Always);
  FillFileList();
  return ok;
}

void CMaskImageModel::FillFileList() { files = ListPictures(folder); }

bool CMaskImageModel::ChoosePicture(int index) {
  if (index < 0 || size_t(index) >= files.size()) return false;
  auto loaded = std::make_unique<CDib>();
  if (!loaded->LoadFile(files[size_t(index)].c_str()) || !loaded->Convert(24)) return false;
  // When Replace fails, loaded still owns the bitmap and frees it.
  if (!picture_.Replace(loaded.get())) return false;
  loaded.release();  // Replace deleted it
  return true;
}

MaskImageValues CMaskImageModel::Values() const {
  MaskImageValues v = values_;
  v.picture = picture_.Adr() ? const_cast<CDib*>(&picture_) : nullptr;
  return v;
}

std::unique_ptr<CDib> CMaskImageModel::Render(CDib& source, CDib* document, bool fitted, int scrollX, int scrollY) {
  const MaskImageValues v = Values();
  // Without a document or a chosen picture, detail mode falls back to blending source as well.
  if (fitted || !document || !v.picture) return RenderMaskImage(source, v);
  return RenderDetailCut(*document, scrollX, scrollY, source.Width(), source.Lines(),
                         [&](CDib& full, const RECT& r) { return RenderMaskImage(full, v, &r); });
}

void CMaskImageModel::PickColour(CDib& document, int x, int y) {
  CPaint24 p;
  if (!p.Init(document)) return;
  // Nine equal weights with the sum 9 make the matrix a plain mean.
  for (int& m : p.matrix.m) m = 1;
  p.matrixSum = 9;
  IRGB c{};
  p.GetMatrixClipPixel(x, y, c);
  values_.colour = plat::Rgb(uint8_t(c.red), uint8_t(c.green), uint8_t(c.blue));
}

void CMaskImageModel::OnSlider(int pos) { values_.strength = ClampField(*kMaskImage.Find("strength"), 256 - pos); }

bool CMaskImageModel::OnEdit(const std::string& text) {
  int v = 0;
  // Out-of-range numbers are refused, not clamped: "300" leaves the strength as it was.
  if (!ParseWholeNumber(text, v) || v < 0 || v > 256) return false;
  values_.strength = v;
  return true;
}
