/*
 * Loads, edits and saves the dialog's strength and split; without a store or with saving off, Open
 * gives 100 and 256 and OnOK writes nothing.
 */
#include "editor/automation/OptimizerDialogModel.h"

#include <algorithm>
#include <cctype>

#include "platform/SettingsStore.h"

void COptimizerDialogModel::Open() {
  strength = 100;
  split = 256;
  if (save_ && store_) {
    strength = std::clamp(store_->GetInt("Options", "Zt519", 100), 0, 100);
    split = std::clamp(store_->GetInt("Options", "PreDiv", 256), 0, 256);
  }
}

bool COptimizerDialogModel::SetText(const std::string& text) {
  long n = 0;
  // Stopping once n exceeds 100 keeps long digit strings from overflowing: "1000" ends at 1000 and
  // is refused, leaving strength alone.
  for (size_t i = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && n <= 100; ++i)
    n = n * 10 + (text[i] - '0');
  if (n > 100) return false;
  strength = int(n);
  return true;
}

void COptimizerDialogModel::SetSliderPos(int pos) { strength = 100 - std::clamp(pos, 0, 100); }

void COptimizerDialogModel::OnOK() const {
  if (!save_ || !store_) return;
  store_->WriteInt("Options", "Zt519", strength);
  store_->WriteInt("Options", "PreDiv", split);
}
