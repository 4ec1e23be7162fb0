#include "editor/app/PopupFill.h"

#include <algorithm>
#include <cstdio>

#include "editor/print/ProviderList.h"
#include "editor/shell/CommandTable.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/KalveroStrings.h"

namespace {

constexpr int kUndo = 32881, kRedo = 32882, kAfterCrop = 33252, kBL1 = 32781, kBP1 = 32802, kSP1 = 535,
              kEx1 = 33116;

// Items 0..n-1 take the names; with `dropRest` (or names) the items after them go.
void Rename(std::vector<PopupItem>& items, const std::vector<std::string>& names, bool dropRest) {
  const size_t n = std::min({names.size(), items.size(), size_t(20)});
  for (size_t i = 0; i < n; ++i) items[i].text = MenuLiteral(names[i]);
  if (dropRest) items.resize(n);
}

}  // namespace

void FillPopupItems(std::vector<PopupItem>& items, const PopupContext& context) {
  char size[32];
  std::snprintf(size, sizeof size, " %dx%d", context.cropWidth, context.cropHeight);
  for (PopupItem& item : items)
    if (item.id == kAfterCrop) item.text.append(size);

  const auto& strings = KalveroStrings();
  if (items.size() > 2) {
    const int first = items[0].id;
    if (first == kUndo && !context.undo.empty()) items[0].text = strings.Format(387, {MenuLiteral(context.undoTop)});
    if (items[1].id == kRedo && !context.redo.empty()) items[1].text = strings.Format(389, {MenuLiteral(context.redoTop)});
    if (first == kBL1 || first == kBP1) Rename(items, context.providerFormats, !context.providerFormats.empty());
    if (first == kSP1) Rename(items, context.stuckPixelFiles, true);
    if (first == kEx1) Rename(items, context.extensions, true);
  }
  if (context.parentButton == kUndo || context.parentButton == kRedo) {
    const std::vector<std::string>& list = context.parentButton == kUndo ? context.undo : context.redo;
    const size_t n = std::min(list.size(), items.size());
    for (size_t i = 0; i < n; ++i) {
      char number[24];
      std::snprintf(number, sizeof number, "%zu ", i + 1);
      items[i].text = number;
      items[i].text.append(MenuLiteral(list[i]));
    }
    items.resize(n);
  }
}

std::vector<std::string> ProviderFormatNames(const std::string& iniPath, int provider) {
  CProviderList providers(iniPath);
  std::vector<std::string> names;
  const int count = providers.SelectProvider(provider);
  for (int i = 0; i < count; ++i) names.push_back(providers.GetFormatName(i));
  return names;
}

std::vector<std::string> StuckPixelFileNames(const std::string& folder) {
  std::vector<std::string> files;
  FindFiles(files, {"*.spd"}, folder);
  for (std::string& file : files) {
    file = file.substr(file.rfind('/') + 1);
    file = file.substr(0, file.rfind('.'));
  }
  return files;
}
