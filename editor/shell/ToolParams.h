#pragma once
// The declaration every tool makes once: its integer parameters (name in
// the step language and the scripts, settings key, range, default, unit and
// when the key is kept) and what the command worker needs (command id, mask
// use, undo text, installation, end of the command, the engine). Defaults,
// clamping and the settings code exist once here; dialogs, workers, steps
// and scripts reach the values only through the declaration.
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "editor/shell/ToolSettings.h"

class CDib;
class CDib24Work;

// One integer parameter.
struct ToolField {
  const char* name;  // step-language and script name
  const char* key;   // key in "Options"
  int lo, hi, def;   // range (inclusive) and default
  const char* unit;  // "" for a plain number
  KeepRule keep;     // value keys: WithSaveSettings; mode keys: the tool's own rule
};

// The before/after split of every preview dialog, shared by all of them.
extern const ToolField kPreDivField;

// How a worker installs its result into the current image.
enum class ToolInstall { Copy, TakeOver };
// How a worker ends: R redraws the view, F fits it under "FitScreen".
enum class ToolEnd { Refresh, RefreshOrFit };

// The declaration without its value type: registry, checks, the worker.
class CToolInfo {
 public:
  const char* id;        // the tool's name
  int command;           // command id of its menu entry
  bool usesMask;         // results merge through the selection mask
  int undoTextId;        // string id of the undo entry
  ToolInstall install;
  ToolEnd end;
  bool preview;          // its dialog shows the preview (and keeps "PreDiv")
  int stepCode;          // step-language code, -1 none
  const char* scriptMember;  // script member, "" none

  CToolInfo(const char* id_, int command_, bool usesMask_, int undoTextId_, ToolInstall install_, ToolEnd end_,
            bool preview_, int stepCode_, const char* scriptMember_)
      : id(id_), command(command_), usesMask(usesMask_), undoTextId(undoTextId_), install(install_), end(end_),
        preview(preview_), stepCode(stepCode_), scriptMember(scriptMember_) {}
  virtual ~CToolInfo() = default;

  // The tool's own fields in table order, then "PreDiv" for preview tools.
  std::vector<const ToolField*> Fields() const;
  // The field of that name, or null.
  const ToolField* Find(std::string_view name) const;

 protected:
  virtual std::vector<const ToolField*> OwnFields() const { return {}; }
};

// The value clamped into the field's range.
int ClampField(const ToolField& field, int value);
// The field's kept value (its default when the rule keeps nothing now),
// clamped into its range.
int LoadField(const ToolField& field, const CToolSettings& settings);
// False only when a kept value could not be written.
bool SaveField(const ToolField& field, int value, CToolSettings& settings);

template <class V>
struct ToolSlot {
  ToolField field;
  int V::*member;
};

template <class V>
class CToolDecl : public CToolInfo {
 public:
  // The engine: a new image (the tool applied to the whole of src), null on failure.
  using Engine = std::unique_ptr<CDib> (*)(CDib24Work& ops, CDib& src, const V& values);

  // (Not named "slots": Qt's keyword macro would erase the name in widget code.)
  CToolDecl(const CToolInfo& info, std::span<const ToolSlot<V>> slotList, Engine engine)
      : CToolInfo(info), slots_(slotList), engine_(engine) {}

  std::unique_ptr<CDib> Run(CDib24Work& ops, CDib& src, const V& values) const { return engine_(ops, src, values); }
  std::span<const ToolSlot<V>> Slots() const { return slots_; }

  V Defaults() const {
    V v{};
    for (const ToolSlot<V>& s : slots_) v.*s.member = s.field.def;
    return v;
  }
  void Clamp(V& v) const {
    for (const ToolSlot<V>& s : slots_) v.*s.member = ClampField(s.field, v.*s.member);
  }
  // The values the settings keep; defaults for the rest.
  V Load(const CToolSettings& settings) const {
    V v{};
    for (const ToolSlot<V>& s : slots_) v.*s.member = LoadField(s.field, settings);
    return v;
  }
  bool Save(const V& v, CToolSettings& settings) const {
    bool ok = true;
    for (const ToolSlot<V>& s : slots_) ok = SaveField(s.field, v.*s.member, settings) && ok;
    return ok;
  }
  // A member by field name: null when the tool has no such field.
  int* Member(V& v, std::string_view name) const {
    for (const ToolSlot<V>& s : slots_)
      if (name == s.field.name) return &(v.*s.member);
    return nullptr;
  }

 protected:
  std::vector<const ToolField*> OwnFields() const override {
    std::vector<const ToolField*> out;
    for (const ToolSlot<V>& s : slots_) out.push_back(&s.field);
    return out;
  }

 private:
  std::span<const ToolSlot<V>> slots_;
  Engine engine_;
};
