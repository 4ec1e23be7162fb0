/*
 * Loads, defaults and stores the program-wide settings by walking one table that ties each key to
 * a struct member through a member pointer. The constructor puts the defaults in place, Read lays
 * the stored values over them, and WriteBack stores the entries marked for it. A new setting
 * therefore needs a member and a table entry, not code in each of these methods. The order of the
 * table matters where one entry depends on another.
 */
#include "editor/shell/ProgramSettings.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

using K = CProgramSettings::Kind;
using S = CProgramSettings;

const char CProgramSettings::kSection[] = "Options";

namespace {
// A minimum above the maximum marks an entry without a range; Clamp tests for this.
constexpr int kNoMin = 1, kNoMax = 0;

// Entry is filled by position, so this helper and the two below must follow the order of its
// members. back sets writtenBack.
S::Entry I(const char* key, int def, int lo, int hi, bool back, int S::*m) {
  return {key, K::Int, def, "", lo, hi, false, back, m, nullptr, nullptr, nullptr, nullptr};
}
S::Entry B(const char* key, int def, bool back, int S::*m) {
  return {key, K::Bool, def, "", kNoMin, kNoMax, false, back, m, nullptr, nullptr, nullptr, nullptr};
}
S::Entry T(const char* key, std::string S::*m) {
  return {key, K::String, 0, "", kNoMin, kNoMax, false, false, nullptr, m, nullptr, nullptr, nullptr};
}
}  // namespace

const std::vector<S::Entry>& CProgramSettings::Table() {
  static const std::vector<Entry> table = [] {
    std::vector<Entry> t;
    // A width of 0 makes the thumbnail box negative: the range holds on read.
    Entry thumb = I("ThumbWidth", 160, 16, 160, false, &S::ThumbWidth);
    // This is the one entry clamped on read: a stored 5 becomes 16 and 200 becomes 160, for the
    // working and the shown width alike.
    thumb.clampOnRead = true;
    thumb.alsoInt = &S::ThumbWidthShown;
    t.push_back(thumb);
    t.push_back(I("JPEGQual", 97, 0, 100, true, &S::JPEGQual));
    t.push_back(B("JPEGColorSubSample", 1, true, &S::JPEGColorSubSample));
    t.push_back(I("ThumbQual", 75, 0, 100, true, &S::ThumbQual));
    t.push_back(I("JPEG2KQual", 10, 0, 100, true, &S::JPEG2KQual));
    t.push_back(B("NiceMode", 0, true, &S::NiceMode));
    t.push_back(B("FitScreen", 0, true, &S::FitScreen));
    t.push_back(B("Raster16", 0, true, &S::Raster16));
    t.push_back(T("ExternView", &S::ExternView));
    t.push_back(T("ExternEdit", &S::ExternEdit));
    t.push_back(T("Plugins", &S::Plugins));
    t.push_back({"ThumbNails", K::Folder, 0, "", kNoMin, kNoMax, false, false, nullptr, &S::ThumbNails,
                 nullptr, nullptr, nullptr});
    t.push_back(B("HQPPreview", 0, true, &S::HQPPreview));
    t.push_back(B("HQScreen", 0, true, &S::HQScreen));
    t.push_back(B("SaveSettings", 0, true, &S::SaveSettings));
    t.push_back(B("BorderText", 1, false, &S::BorderText));
    t.push_back(B("FullScreenText", 1, false, &S::FullScreenText));
    t.push_back(B("PAutoCut", 0, true, &S::PAutoCut));
    t.push_back(B("SharpThumb", 0, true, &S::SharpThumb));
    t.push_back(B("NoExifThumb", 0, true, &S::NoExifThumb));
    t.push_back(B("ZoomFullScreen", 1, true, &S::ZoomFullScreen));
    t.push_back(B("UseTrash", 0, true, &S::UseTrash));
    t.push_back(I("ImageUndo", 20, 0, 20, false, &S::ImageUndo));
    t.push_back(B("ThumbLoad", 0, true, &S::ThumbLoad));
    t.push_back({"CameraVFac", K::Double, 0, "", kNoMin, kNoMax, false, false, nullptr, nullptr,
                 &S::CameraVFac, nullptr, nullptr});
    t.push_back(B("SinglePrint", 1, true, &S::SinglePrint));
    t.push_back(B("CutterPrint", 1, true, &S::CutterPrint));
    t.push_back(B("ScalePrint", 0, true, &S::ScalePrint));
    t.push_back(B("LoadFS", 0, true, &S::LoadFS));
    t.push_back(B("StartEdit", 0, true, &S::StartEdit));
    t.push_back(I("ScaleMode", 0, kNoMin, kNoMax, true, &S::ScaleMode));
    t.push_back(B("ExifFromJPG", 1, true, &S::ExifFromJPG));
    t.push_back(B("PermaOverwrite", 0, false, &S::PermaOverwrite));
    // PermaOverwrite must stand before this entry, because Read tests that member when it gets
    // here. In the opposite order it would still see the default 0 and skip the stored value.
    Entry over = B("Overwrite", 0, false, &S::Overwrite);
    over.onlyIf = &S::PermaOverwrite;
    t.push_back(over);
    t.push_back(I("PreviewDelay", 50, kNoMin, kNoMax, false, &S::PreviewDelay));
    t.push_back(I("UILook", 33214, kNoMin, kNoMax, true, &S::UILook));
    t.push_back(I("ScreenXmm", 0, kNoMin, kNoMax, true, &S::ScreenXmm));
    t.push_back(I("ScreenYmm", 0, kNoMin, kNoMax, true, &S::ScreenYmm));
    t.push_back(I("ClearType", 0, 0, 65, true, &S::ClearType));
    t.push_back(B("KeepFileDate", 0, true, &S::KeepFileDate));
    t.push_back(I("Provider", 0, kNoMin, kNoMax, true, &S::Provider));
    t.push_back(T("ProviderPath", &S::ProviderPath));
    t.push_back(T("CalFile", &S::CalFile));
    t.push_back(T("CCalFile", &S::CCalFile));
    return t;
  }();
  return table;
}

CProgramSettings::CProgramSettings(const std::string& thumbFolder) {
  for (const Entry& e : Table()) {
    if (e.intMember) this->*e.intMember = e.intDefault;
    if (e.alsoInt) this->*e.alsoInt = e.intDefault;
    // A Folder entry ignores textDefault and takes the folder passed in, since that is known only
    // at run time.
    if (e.textMember) this->*e.textMember = e.kind == Kind::Folder ? thumbFolder : e.textDefault;
    if (e.doubleMember) this->*e.doubleMember = TextToDouble(e.textDefault);
  }
}

int CProgramSettings::Clamp(const Entry& e, int value) {
  // ScreenXmm, for example, has 1 and 0 as its limits and so passes through unchanged.
  if (e.min > e.max) return value;
  return value < e.min ? e.min : value > e.max ? e.max : value;
}

double CProgramSettings::TextToDouble(const std::string& text) {
  // Made once and kept for the life of the program. The C locale fixes the decimal point: "1.6"
  // gives 1.6 whatever locale the user has, while "1,6" stops at the comma and gives 1.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return strtod_l(text.c_str(), nullptr, c);
}

void CProgramSettings::Read(const plat::SettingsStore& store, const std::string& thumbFolder) {
  *this = CProgramSettings(thumbFolder);
  for (const Entry& e : Table()) {
    // A skipped entry keeps the default set by the reset above, not a value from an earlier Read.
    if (e.onlyIf && this->*e.onlyIf == 0) continue;
    switch (e.kind) {
      case Kind::Int:
      case Kind::Bool: {
        int v = store.GetInt(kSection, e.key, e.intDefault);
        if (e.clampOnRead) v = Clamp(e, v);
        this->*e.intMember = v;
        if (e.alsoInt) this->*e.alsoInt = v;
        break;
      }
      case Kind::String:
      case Kind::Folder:
        // The member still holds its default from the reset, so it serves as the fallback; for
        // ThumbNails that is thumbFolder.
        this->*e.textMember = store.GetString(kSection, e.key, this->*e.textMember);
        break;
      case Kind::Double:
        this->*e.doubleMember = TextToDouble(store.GetString(kSection, e.key, e.textDefault));
        break;
    }
  }
}

// WriteInt stands to the left of "&& ok", so one failed key does not keep the later ones from
// being written; the result is false if any failed. Only entries with an intMember may be marked
// writtenBack, since the pointer is used untested.
bool CProgramSettings::WriteBack(plat::SettingsStore& store) const {
  bool ok = true;
  for (const Entry& e : Table())
    if (e.writtenBack) ok = store.WriteInt(kSection, e.key, this->*e.intMember) && ok;
  return ok;
}
