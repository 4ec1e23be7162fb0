#pragma once
// The model of a dialog whose values are its declaration's fields alone:
// the values and PreDiv, read at the start and written at OK.
#include "editor/shell/ToolParams.h"
#include "editor/tools_tone/ValueAxis.h"

template <class V>
class CToolModel {
 public:
  explicit CToolModel(const CToolDecl<V>& decl) : decl_(decl), values(decl.Defaults()) {}

  void Load(const CToolSettings& settings) {
    values = decl_.Load(settings);
    preDiv = LoadField(kPreDivField, settings);
  }
  bool Save(CToolSettings& settings) const {
    const bool ok = decl_.Save(values, settings);
    return SaveField(kPreDivField, preDiv, settings) && ok;
  }
  // The slider of a field, top = largest: position (lo + hi) - value.
  CValueAxis Axis(const char* name, CValueAxis::Text text = CValueAxis::Text::Int, int textOffset = 0) const {
    const ToolField& f = *decl_.Find(name);
    return {f, true, f.lo + f.hi, text, textOffset};
  }
  int& Member(const char* name) { return *decl_.Member(values, name); }

 private:
  const CToolDecl<V>& decl_;

 public:
  V values;
  int preDiv = 256;
};
