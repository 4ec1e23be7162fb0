/*
 * Collects a tool's parameters and passes their values to and from the settings, clamped both
 * ways.
 */
#include "editor/shell/ToolParams.h"

#include <algorithm>

const ToolField kPreDivField{"PreDiv", "PreDiv", 0, 256, 256, "1/256", KeepRule::WithSaveSettings};

std::vector<const ToolField*> CToolInfo::Fields() const {
  std::vector<const ToolField*> out = OwnFields();
  if (preview) out.push_back(&kPreDivField);
  return out;
}

const ToolField* CToolInfo::Find(std::string_view name) const {
  for (const ToolField* f : Fields())
    if (name == f->name) return f;
  return nullptr;
}

// field.lo must not exceed field.hi, as std::clamp requires.
int ClampField(const ToolField& field, int value) { return std::clamp(value, field.lo, field.hi); }

// A stored value may lie outside the range: 300 for PreDiv comes back as 256.
int LoadField(const ToolField& field, const CToolSettings& settings) {
  return ClampField(field, settings.ReadInt(field.key, field.def, field.keep));
}

bool SaveField(const ToolField& field, int value, CToolSettings& settings) {
  return settings.WriteInt(field.key, ClampField(field, value), field.keep);
}
