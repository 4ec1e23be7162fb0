/*
 * Loads, checks and saves the values of the JPEG tile page. The two size texts go through
 * kTextSlots, whose member pointers let loading, checking and saving share one table, while the
 * quality goes through the slot of the tool declaration. The texts are turned into numbers only
 * when asked for, so unusable input is kept until Check names it.
 */
#include "editor/browse/JpgSplitterModel.h"

#include "editor/browse/AviExportText.h"
#include "editor/browse/AviSplitterModel.h"
#include "editor/shell/TextIO.h"
#include "editor/shell/ToolSettings.h"
#include "imagelib/core/Dib.h"

namespace {
const ToolSlot<JpgSplitterValues> kJpgSplitterSlots[] = {
    {{"quality", "JPGSqual", 0, 100, 97, "", KeepRule::Always}, &JpgSplitterValues::quality},
};

// The two texts, kept as typed.
struct TextSlot {
  const char* key;
  const char* def;
  std::string JpgSplitterValues::*member;
  const char* label;  // the control's caption, for messages
};
const TextSlot kTextSlots[] = {
    {"JPGSWidth", "160", &JpgSplitterValues::tileWidth, "Width"},
    {"JPGSHeight", "120", &JpgSplitterValues::tileHeight, "Height"},
};

std::unique_ptr<CDib> NoImage(CDib24Work&, CDib&, const JpgSplitterValues&) { return nullptr; }

// Relies on the quality being the first slot; a slot put before it would change what Load and
// SetQuality clamp against.
const ToolField& QualityField() { return kJpgSplitterSlots[0].field; }
}  // namespace

const CToolDecl<JpgSplitterValues> kJpgSplitter(CToolInfo("JpgSplitter", 0, false, 0, ToolInstall::Copy,
                                                          ToolEnd::Refresh, false, -1, ""),
                                                kJpgSplitterSlots, &NoImage);

void CJpgSplitterModel::Load(const plat::SettingsStore& store, int programJpegQuality, const std::string& imagePath) {
  // The settings object takes a non-const store; the cast holds because Load only reads through
  // it.
  const CToolSettings settings(const_cast<plat::SettingsStore&>(store), 0);
  for (const TextSlot& t : kTextSlots) values.*t.member = settings.ReadString(t.key, t.def, KeepRule::Always);
  const ToolField& q = QualityField();
  // The program's quality replaces the field's own default of 97, and the clamp covers stored and
  // default values alike: 150 becomes 100.
  values.quality = ClampField(q, settings.ReadInt(q.key, programJpegQuality, q.keep));
  values.file = WithExtension(imagePath, ".jpg");
}

void CJpgSplitterModel::SetQuality(int quality) { values.quality = ClampField(QualityField(), quality); }

int CJpgSplitterModel::TileWidth() const { return textio::TextToInt(values.tileWidth.c_str()); }
int CJpgSplitterModel::TileHeight() const { return textio::TextToInt(values.tileHeight.c_str()); }

std::string CJpgSplitterModel::Check() const {
  // Table order decides the message: with both texts "0", only "Width" is reported.
  for (const TextSlot& t : kTextSlots)
    if (textio::TextToInt((values.*t.member).c_str()) <= 0)
      return exporttext::Text(exporttext::kNeedNumber, {t.label});
  return {};
}

bool CJpgSplitterModel::SaveSettings(plat::SettingsStore& store) const {
  CToolSettings settings(store, 0);
  bool ok = true;
  // The write stands left of && so that a failed width doesn't keep the height from being written;
  // the quality's Save below follows the same order.
  for (const TextSlot& t : kTextSlots) ok = settings.WriteString(t.key, values.*t.member, KeepRule::Always) && ok;
  return kJpgSplitter.Save(values, settings) && ok;
}
