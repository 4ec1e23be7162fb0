/*
 * Holds the logo dialog's state and places the logo over an image. Load fills the state from the
 * store, the slider and edit handlers change the placement, and LoadLogoFile or BuildTextLogo puts
 * a 24-bit picture into logo. For the preview, Render packs state and picture with MixValues and
 * hands them to MixLogo, which blends at the box GetLogoRect computes. MakeOverlay builds a
 * separate overlay of its own, so that one does not share the preview's picture. Saving is split
 * over three moments (OK, close and the font dialog), each with its own set of keys.
 */
#include "editor/tools_retouch/LogoModel.h"

#include <cstdlib>
#include <sys/stat.h>

#include "editor/shell/CalcFitRect.h"
#include "editor/shell/ProgramSettings.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"

namespace {
// Each slot ties a key, its range and its default to the LogoValues member it fills. The table
// stands above kLogo because objects in one source file are initialised from top to bottom.
const ToolSlot<LogoValues> kLogoSlots[] = {
    {{"size", "LogoSize", 1, 100, 15, "%", KeepRule::WithSaveSettings}, &LogoValues::size},
    {{"hpos", "LogoHPos", 0, 100, 5, "%", KeepRule::WithSaveSettings}, &LogoValues::hpos},
    {{"vpos", "LogoVPos", 0, 100, 5, "%", KeepRule::WithSaveSettings}, &LogoValues::vpos},
    {{"trans", "LogoTVal", 0, 100, 75, "%", KeepRule::WithSaveSettings}, &LogoValues::trans},
};
// Kept at close whatever "SaveSettings" says; -1 leaves a colour as it is.
const ToolField kBackField{"back", "LogoColor", -1, 0xFFFFFF, -1, "", KeepRule::Always};
const ToolField kTextColourField{"textcolour", "LogoTextColor", -1, 0xFFFFFF, -1, "", KeepRule::Always};
const ToolField kTransparentField{"transparent", "LogoTColor", 0, 1, 0, "", KeepRule::Always};
const ToolField kSoftField{"soft", "LogoTSoft", 0, 1, 0, "", KeepRule::Always};

// Height() may be negative to tell the row order, so sizes are worked out from the absolute value.
int Rows(const CDib& d) { return std::abs(d.Height()); }

// True only for regular files: an empty path, a missing file and a folder all give false.
bool FileExists(const std::string& p) {
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

const CToolDecl<LogoValues> kLogo(CToolInfo("Logo", 33035, false, 425, ToolInstall::TakeOver, ToolEnd::RefreshOrFit,
                                            false, -1, ""),
                                  kLogoSlots, &MixLogo);

// Example: a 200 x 100 logo on a 1000 x 800 image with size 15 gets a box of 150 x 120 and is
// fitted to 150 x 75. With both positions at 5, left is 850 * 5 / 100 = 42 and top is 725 * 5 /
// 100 = 36, fractions dropped.
plat::Rect GetLogoRect(const CDib& image, const CDib& logo, const LogoValues& v) {
  const int iw = image.Width(), ih = Rows(image);
  const int lw = logo.Width(), lh = Rows(logo);
  // An image or logo without pixels gives an empty rectangle before anything is fitted.
  if (iw <= 0 || ih <= 0 || lw <= 0 || lh <= 0) return {0, 0, 0, 0};
  plat::Rect fit{0, 0, 0, 0};
  CalcFitRect(lw, lh, iw * v.size / 100, ih * v.size / 100, &fit);
  const int w = fit.right - fit.left, h = fit.bottom - fit.top;
  // The percentages count the space left over, not the image: 0 puts the logo at the left or top
  // border, 100 makes it touch the right or bottom one.
  const int left = (iw - w) * v.hpos / 100, top = (ih - h) * v.vpos / 100;
  return {left, top, left + w, top + h};
}

std::unique_ptr<CDib> MixLogo(CDib24Work&, CDib& src, const LogoValues& v) {
  // Null stands for "nothing to mix"; Render then falls back to a plain copy.
  if (!v.overlay || !v.overlay->Adr()) return nullptr;
  const plat::Rect r = GetLogoRect(src, *v.overlay, v);
  // The percentage becomes a weight out of 256: 75 gives 192 and 100 gives the full 256.
  return BlendOverlay(src, *v.overlay, &r, v.trans * 256 / 100, v.key, v.soft);
}

void CLogoModel::Load(const plat::SettingsStore& store, int saveSettings) {
  // CToolSettings wants a store it could write to, hence the cast; this method only loads through
  // it.
  const CToolSettings settings(const_cast<plat::SettingsStore&>(store), saveSettings);
  // Loaded into a temporary so that just the four placement values are taken over; overlay, key
  // and soft in values stay as they are.
  const LogoValues placed = kLogo.Load(settings);
  values.size = placed.size;
  values.hpos = placed.hpos;
  values.vpos = placed.vpos;
  values.trans = placed.trans;
  const int b = LoadField(kBackField, settings), t = LoadField(kTextColourField, settings);
  if (b != -1) back = plat::ColorRef(b);
  if (t != -1) textColour = plat::ColorRef(t);
  transparent = LoadField(kTransparentField, settings) != 0;
  soft = LoadField(kSoftField, settings) != 0;
  path = store.GetString(CProgramSettings::kSection, "LogoPath", "");
  text = store.GetString(kTextSection, "LString", "");
  font.face = store.GetString(kTextSection, "LFont", "Arial");
  font.colour = plat::ColorRef(store.GetInt(kTextSection, "LColor", 0));
  font.bold = store.GetInt(kTextSection, "LBold", 0) != 0;
  font.italic = store.GetInt(kTextSection, "LItalic", 0) != 0;
  font.underline = store.GetInt(kTextSection, "LUnderline", 0) != 0;
  // On success this also sets kind to File and builder to 0. On failure path keeps the stored name
  // although there is no logo; the result is not passed on.
  if (!path.empty()) LoadLogoFile(path);
}

bool CLogoModel::SaveOnOk(plat::SettingsStore& store, int saveSettings) const {
  CToolSettings settings(store, saveSettings);
  return kLogo.Save(values, settings);
}

bool CLogoModel::SaveOnClose(plat::SettingsStore& store) const {
  // 0 is enough here, as the fields written below have KeepRule::Always and don't depend on the
  // switch.
  CToolSettings settings(store, 0);
  bool ok = SaveField(kBackField, int(back), settings);
  // The write stands before "&& ok", so one failure doesn't keep the later values from being
  // written; it only turns the result false.
  ok = SaveField(kTextColourField, int(textColour), settings) && ok;
  ok = SaveField(kTransparentField, transparent ? 1 : 0, settings) && ok;
  ok = SaveField(kSoftField, soft ? 1 : 0, settings) && ok;
  ok = store.WriteString(kTextSection, "LString", text) && ok;
  // path only ever names a chosen logo file: rendered logos stay in memory.
  if (FileExists(path)) ok = store.WriteString(CProgramSettings::kSection, "LogoPath", path) && ok;
  return ok;
}

// Writes the same keys Load reads, going on after a failure as SaveOnClose does.
bool CLogoModel::SaveFont(plat::SettingsStore& store) const {
  bool ok = store.WriteString(kTextSection, "LFont", font.face);
  ok = store.WriteInt(kTextSection, "LColor", int(font.colour)) && ok;
  ok = store.WriteInt(kTextSection, "LBold", font.bold ? 1 : 0) && ok;
  ok = store.WriteInt(kTextSection, "LItalic", font.italic ? 1 : 0) && ok;
  ok = store.WriteInt(kTextSection, "LUnderline", font.underline ? 1 : 0) && ok;
  return ok;
}

int CLogoModel::Value(Field f) const {
  switch (f) {
    case Size: return values.size;
    case HPos: return values.hpos;
    case VPos: return values.vpos;
    default: return values.trans;
  }
}

// The vertical position is shown directly, the rest mirrored: size 15 sits at 85, size 100 at 0
// and size 1 at 99, which is why that slider ends at 99.
int CLogoModel::SliderPos(Field f) const { return f == VPos ? values.vpos : 100 - Value(f); }

void CLogoModel::OnSlider(Field f, int pos) {
  // Clamping first keeps the size in 1..100: the highest position, 99, gives 100 - 99 = 1.
  pos = pos < 0 ? 0 : (pos > SliderMax(f) ? SliderMax(f) : pos);
  switch (f) {
    case Size: values.size = 100 - pos; break;
    case HPos: values.hpos = 100 - pos; break;
    case VPos: values.vpos = pos; break;
    case Trans: values.trans = 100 - pos; break;
  }
}

bool CLogoModel::OnEdit(Field f, const std::string& typed) {
  // atoi reads leading digits and gives 0 for text without a number, so "12%" counts as 12, while
  // a word is refused for the size but taken as 0 for the other fields.
  const int v = std::atoi(typed.c_str());
  if (v < (f == Size ? 1 : 0) || v > 100) return false;
  switch (f) {
    case Size: values.size = v; break;
    case HPos: values.hpos = v; break;
    case VPos: values.vpos = v; break;
    case Trans: values.trans = v; break;
  }
  return true;
}

std::unique_ptr<CDib> CLogoModel::RenderTextLogo(int k, ITextRaster& raster, const ImageDateText& dateText) const {
  // The text pointer is null for the two date kinds, and the flag before it asks for the time as
  // well. Callers pass kinds 2..4 only.
  return RenderTextImage(imagePath.c_str(), textColour, back, k == DateTime ? 1 : 0,
                         k == Text ? text.c_str() : nullptr, font.face.c_str(), font.bold, font.italic,
                         font.underline, dateText, raster);
}

std::unique_ptr<CDib> CLogoModel::MakeOverlay(ITextRaster& raster, const ImageDateText& dateText) const {
  std::unique_ptr<CDib> o;
  if (kind == File) {
    // Loaded afresh from path instead of handing out logo, so the caller owns the result and the
    // preview's picture is untouched.
    o = std::make_unique<CDib>();
    if (path.empty() || !o->LoadFile(path.c_str())) return nullptr;
  } else {
    o = RenderTextLogo(kind, raster, dateText);
    if (!o) return nullptr;
  }
  if (o->Bits() != 24 && !o->Convert(24)) return nullptr;
  return o;
}

bool CLogoModel::BuildTextLogo(ITextRaster& raster, const ImageDateText& dateText) {
  // Without a text builder there is nothing to render, which counts as success and keeps the
  // present logo.
  if (builder < 1 || builder > 3) return true;
  const int k = builder + 1;  // builder 1 date, 2 date and time, 3 text
  std::unique_ptr<CDib> made = RenderTextLogo(k, raster, dateText);
  if (!made || (made->Bits() != 24 && !made->Convert(24))) return false;
  // logo and kind change together, and only once rendering and conversion have worked, so kind
  // keeps describing the picture held.
  logo = std::move(made);
  kind = k;
  return true;
}

bool CLogoModel::LoadLogoFile(const std::string& file) {
  auto o = std::make_unique<CDib>();
  if (!o->LoadFile(file.c_str()) || (o->Bits() != 24 && !o->Convert(24))) {
    // The old picture is dropped, but kind, builder and path keep their values.
    logo.reset();
    return false;
  }
  logo = std::move(o);
  kind = File;
  builder = 0;
  // Called from Load, file is path itself; assigning a string to itself changes nothing.
  path = file;
  return true;
}

LogoValues CLogoModel::MixValues(CDib* overlay) const {
  LogoValues v = values;
  // The overlay is only borrowed: it must outlive the returned values.
  v.overlay = overlay;
  v.key = transparent ? int32_t(back) : -1;
  v.soft = soft ? 1 : 0;
  return v;
}

std::unique_ptr<CDib> CLogoModel::Render(CDib24Work& ops, CDib& preview) {
  if (logo && logo->Adr()) {
    if (showLogo) return ops.Scale(*logo, preview.Width(), Rows(preview), 1);
    // A failed mix is not an error for the preview; it falls through to the copy below.
    if (auto mixed = MixLogo(ops, preview, MixValues(logo.get()))) return mixed;
  }
  return rastel::CopyOf(preview, 24);
}
