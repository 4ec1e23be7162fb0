/*
 * Looks a row up by linear search; of equal numbers the first wins.
 */
#include "editor/shell/SettingsProperty.h"

CSettingsProperty* CSettingsProperty::Find(std::vector<CSettingsProperty>& rows, int data) {
  for (CSettingsProperty& p : rows)
    if (p.data == data) return &p;
  return nullptr;
}
