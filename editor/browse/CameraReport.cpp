#include "editor/browse/CameraReport.h"

#include <filesystem>

#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/WriteFailure.h"

namespace {
enum : int {
  IDS_ARRIVED = 67202,
  IDS_NOT_ARRIVED = 67203,
  IDS_REASON_EMPTY = 67204,
  IDS_REASON_SHORT = 67205,
  IDS_REASON_UNREADABLE = 67206,
  IDS_REASON_TOO_LARGE = 67207,
  IDS_REASON_GONE = 67208,
  IDS_REASON_NOT_WRITTEN = 67209,
  IDS_REASON_NO_NAME = 67210,
  IDS_KEPT = 67240,
  IDS_CANCELLED_LEFT = 67244,
  IDS_RENAMED = 67250,
  IDS_RENAMED_AS = 67251,
};
constexpr size_t kListed = 20;
}  // namespace

namespace {
// A heading and the first lines under it.
void AddList(std::string& text, const std::string& heading, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  if (!text.empty()) text += "\n\n";
  text += heading;
  for (size_t i = 0; i < lines.size() && i < kListed; ++i) text += "\n" + lines[i];
  if (lines.size() > kListed) text += "\n...";
}
}  // namespace

std::string CCameraReport::Text(const std::string& folder) const {
  const int of = chosen > 0 ? chosen : tried;
  std::string text = folder.empty() ? std::string() : LanguageStrings().Format(IDS_ARRIVED, {arrived, of, folder});
  std::vector<std::string> lines;
  for (const Renamed& r : renamed) lines.push_back(LanguageStrings().Format(IDS_RENAMED_AS, {r.from, r.as}));
  AddList(text, LanguageStrings().Format(IDS_RENAMED, {int(renamed.size())}), lines);
  lines.clear();
  for (const Failure& f : failed) lines.push_back(f.name + ": " + f.reason);
  AddList(text, LanguageStrings().Get(IDS_NOT_ARRIVED), lines);
  AddList(text, LanguageStrings().Format(IDS_KEPT, {int(kept.size())}), kept);
  const int left = of - arrived - int(failed.size()) - int(kept.size());
  if (cancelled && left > 0 && !folder.empty()) text += "\n\n" + LanguageStrings().Format(IDS_CANCELLED_LEFT, {left, of});
  return text;
}

namespace camerareason {
std::string Empty() { return LanguageStrings().Get(IDS_REASON_EMPTY); }
std::string Short(uint64_t got, uint64_t want) {
  return LanguageStrings().Format(IDS_REASON_SHORT, {std::to_string(got), std::to_string(want)});
}
std::string Unreadable() { return LanguageStrings().Get(IDS_REASON_UNREADABLE); }
std::string TooLarge(uint64_t limit) {
  return LanguageStrings().Format(IDS_REASON_TOO_LARGE, {std::to_string(limit >> 20) + " MiB"});
}
std::string Gone() { return LanguageStrings().Get(IDS_REASON_GONE); }
std::string NotWritten(const std::string& target, int error) {
  return LanguageStrings().Format(IDS_REASON_NOT_WRITTEN, {std::filesystem::path(target).parent_path().string(),
                                                          WriteFailureReason(target, error)});
}
std::string NoFileName() { return LanguageStrings().Get(IDS_REASON_NO_NAME); }
}  // namespace camerareason
