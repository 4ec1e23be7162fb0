/*
 * Turns program settings into editable property rows and puts the edited rows back. The table
 * kRows drives both ways: Fill builds rows from its entries, the page or ResetToDefaults changes
 * them, and Save finds each one again by its data number. Fill must run first, since Save skips
 * entries that have no row. Values normally live in the CProgramSettings member that Member looks
 * up; the colour goes straight to and from the store.
 */
#include "editor/shell/OptionMiscModel.h"

#include <algorithm>
#include <cstring>

namespace {

using Kind = CSettingsProperty::Kind;
using S = CProgramSettings;

enum Special { kPlain, kInverse, kThumbWidth, kColour, kProvider };

struct Row {
  // data joins this table, kResetValues and the rows, so it must stay unique here.
  int data, group, name;
  Kind kind;
  const char* key;
  int max;  // Int: stored clamped to [0, max]; -1 = as entered
  Special special;
};

// Groups "Screen" 477, "Printer" 481, "Preview" 483, "Image manipulation" 489.
constexpr Row kRows[] = {
    {23, 477, 479, Kind::Bool, "NiceMode", -1, kPlain},
    {24, 477, 478, Kind::Bool, "HQScreen", -1, kPlain},
    {25, 477, 480, Kind::Bool, "Raster16", -1, kPlain},
    {26, 477, 582, Kind::Colour, "FSBColor", -1, kColour},
    {27, 477, 585, Kind::Int, "ScreenXmm", -1, kPlain},
    {28, 477, 586, Kind::Int, "ScreenYmm", -1, kPlain},
    {29, 477, 591, Kind::Int, "ClearType", 65, kPlain},
    {1, 481, 482, Kind::Bool, "HQPPreview", -1, kPlain},
    {2, 481, 493, Kind::Bool, "SinglePrint", -1, kPlain},
    {3, 481, 494, Kind::Bool, "CutterPrint", -1, kPlain},
    {4, 481, 499, Kind::Bool, "ScalePrint", -1, kPlain},
    {5, 483, 580, Kind::Int, "ThumbWidth", 160, kThumbWidth},
    {6, 483, 581, Kind::Int, "ThumbQual", 100, kPlain},
    {7, 483, 484, Kind::Bool, "BorderText", -1, kPlain},
    {8, 483, 485, Kind::Bool, "SharpThumb", -1, kPlain},
    {9, 483, 498, Kind::Bool, "NoExifThumb", -1, kInverse},
    {10, 483, 486, Kind::Bool, "ZoomFullScreen", -1, kPlain},
    {11, 483, 487, Kind::Bool, "FullScreenText", -1, kPlain},
    {12, 483, 488, Kind::Bool, "ThumbLoad", -1, kPlain},
    {13, 483, 584, Kind::Int, "PreviewDelay", -1, kPlain},
    {14, 489, 578, Kind::Int, "JPEGQual", 100, kPlain},
    {32, 489, 599, Kind::Bool, "JPEGColorSubSample", -1, kPlain},
    {15, 489, 579, Kind::Int, "JPEG2KQual", 100, kPlain},
    {16, 489, 490, Kind::Bool, "SaveSettings", -1, kPlain},
    {17, 489, 491, Kind::Bool, "PAutoCut", -1, kPlain},
    {18, 489, 492, Kind::Bool, "UseTrash", -1, kPlain},
    {19, 489, 522, Kind::Bool, "LoadFS", -1, kPlain},
    {20, 489, 524, Kind::Bool, "StartEdit", -1, kPlain},
    {21, 489, 535, Kind::Bool, "ExifFromJPG", -1, kPlain},
    {22, 489, 583, Kind::Int, "ImageUndo", 20, kPlain},
    {30, 489, 592, Kind::Bool, "KeepFileDate", -1, kPlain},
    {31, 489, 593, Kind::Choice, "Provider", -1, kProvider},
};

// Values "Reset to default settings" gives, by data number (bools -1/0).
constexpr int kResetValues[][2] = {
    {8, 0},  {1, 0},  {24, 0}, {16, -1}, {7, -1},  {11, -1}, {10, -1}, {17, 0}, {18, 0},
    {12, 0}, {2, -1}, {3, -1}, {4, 0},   {9, 0},   {19, 0},  {32, -1}, {21, -1},
    {14, 97}, {6, 75}, {15, 10}, {13, 50}, {27, 0}, {28, 0}, {26, 0}, {29, 0}, {30, 0},
};

// Written to the settings store when the page is saved; the others go with
// the write-back at the end of the program. "StartEdit" is read only by a
// program that starts, which may be a second one while this one runs (a
// picture opened from the desktop).
constexpr const char* kWrittenAtOnce[] = {"ThumbWidth", "BorderText", "FullScreenText", "FSBColor",
                                          "ImageUndo",  "PreviewDelay", "StartEdit"};

// Finds the settings member behind a row by comparing its key with CProgramSettings::Table(), so a
// key must be spelled alike in both tables. Null means that there is no integer member for the
// key, as with "FSBColor"; callers test for it.
int* Member(S& s, const Row& r) {
  // The width has two copies, and the page edits the shown one, so a save leaves the working width
  // alone.
  if (r.special == kThumbWidth) return &s.ThumbWidthShown;
  for (const S::Entry& e : S::Table())
    if (std::strcmp(e.key, r.key) == 0) return e.intMember ? &(s.*e.intMember) : nullptr;
  return nullptr;
}

}  // namespace

COptionMiscModel::COptionMiscModel(CProgramSettings& settings, plat::SettingsStore& store,
                                   std::vector<std::string> providerNames)
    : s_(settings), store_(store), providers_(std::move(providerNames)) {}

void COptionMiscModel::Fill() {
  rows_.clear();
  for (const Row& r : kRows) {
    CSettingsProperty p;
    p.data = r.data;
    p.group = r.group;
    p.name = r.name;
    p.kind = r.kind;
    const int* m = Member(s_, r);
    switch (r.special) {
      case kColour:
        p.value = store_.GetInt(S::kSection, r.key, 0);
        break;
      case kProvider:
        // Without providers no row is made; Save then finds none for data 31 and leaves the index
        // unchanged.
        if (providers_.empty()) continue;
        p.options = providers_;
        // An index outside the list leaves the text empty instead of reading past the end.
        if (s_.Provider >= 0 && s_.Provider < int(providers_.size())) p.text = providers_[size_t(s_.Provider)];
        break;
      case kInverse:
        // The row shows the opposite of the member: NoExifThumb 0 gives -1 (on), 1 gives 0 (off).
        p.value = (m && *m) ? 0 : -1;
        break;
      default:
        // A row holds a true bool as -1 whatever non-zero value the member has, so a default of 1
        // shows as -1.
        p.value = m ? (r.kind == Kind::Bool ? (*m ? -1 : 0) : *m) : 0;
    }
    rows_.push_back(std::move(p));
  }
}

void COptionMiscModel::ResetToDefaults() {
  // Rows without an entry in kResetValues, such as ThumbWidth (5) and Provider (31), keep their
  // value.
  for (const auto& [data, value] : kResetValues)
    if (CSettingsProperty* p = Find(data)) p->value = value;
  s_.ScaleMode = 0;
}

void COptionMiscModel::Save() {
  for (const Row& r : kRows) {
    CSettingsProperty* p = Find(r.data);
    if (!p) continue;
    int* m = Member(s_, r);
    switch (r.special) {
      case kColour:
        store_.WriteInt(S::kSection, r.key, p->value);
        continue;
      case kProvider: {
        const auto it = std::find(providers_.begin(), providers_.end(), p->text);
        // The row carries the provider's name, so its position in the list is looked up; an
        // unknown name keeps the old index.
        if (it != providers_.end()) s_.Provider = int(it - providers_.begin());
        continue;
      }
      case kInverse:
        if (m) *m = p->value ? 0 : 1;
        continue;
      default:
        break;
    }
    if (!m) continue;
    // With a maximum of 100, a ThumbQual of 120 becomes 100 and -5 becomes 0; ScreenXmm has -1
    // there and is kept as entered.
    if (r.kind == Kind::Bool)
      *m = p->value ? -1 : 0;
    else
      *m = r.max < 0 ? p->value : std::clamp(p->value, 0, r.max);
  }
  // Apart from "StartEdit" and the colour, these keys are not marked writtenBack in
  // CProgramSettings::Table(), so WriteBack would not store them. This loop comes after the one
  // above so that it writes the clamped members.
  for (const char* key : kWrittenAtOnce) {
    if (std::strcmp(key, "FSBColor") == 0) continue;  // written above
    for (const Row& r : kRows)
      if (std::strcmp(r.key, key) == 0)
        if (const int* m = Member(s_, r)) store_.WriteInt(S::kSection, key, *m);
  }
}
