#include "editor/tools_tone/FormatterFormats.h"

#include "editor/view/Crop.h"

CProviderPhotoFormats::CProviderPhotoFormats(IProviderFormats* list, int provider) {
  if (list) {
    const int count = list->SelectProvider(provider);
    for (int i = 0; i < count; ++i) {
      PhotoFormat f{list->GetFormatName(i), list->GetFormatDPI(i), list->GetFormatWidth(i), list->GetFormatHeight(i)};
      if (f.dpi > 0 && f.width > 0 && f.height > 0) formats_.push_back(std::move(f));
    }
  }
  if (formats_.empty()) formats_ = CFixedProviderFormats().Formats();
}
