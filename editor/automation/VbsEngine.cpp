#include "editor/automation/VbsEngine.h"

#include <string>
#include <unordered_map>

#include "editor/automation/ScriptMembers.h"
#include "editor/automation/vbscript/Conversions.h"
#include "editor/automation/vbscript/Errors.h"
#include "editor/automation/vbscript/Interpreter.h"
#include "editor/automation/vbscript/Library.h"

namespace {

constexpr int kStopNumber = 2004;

// The members by lower-case name.
const std::unordered_map<std::string, const ScriptMember*>& MembersByName() {
  static const std::unordered_map<std::string, const ScriptMember*> map = [] {
    std::unordered_map<std::string, const ScriptMember*> m;
    for (const ScriptMember& member : ScriptMembers()) m.emplace(vbs::Lower(member.name), &member);
    return m;
  }();
  return map;
}

const ScriptMember* FindMember(std::string_view name) {
  const auto& map = MembersByName();
  auto it = map.find(vbs::Lower(name));
  return it == map.end() ? nullptr : it->second;
}

ScriptValue Convert(ScriptKind kind, const vbs::Variant& v) {
  switch (kind) {
    case ScriptKind::Text: return ScriptValue::Text(vbs::ToString(v));
    case ScriptKind::Double: return ScriptValue::Real(vbs::ToDouble(v));
    case ScriptKind::ULong: return {ScriptKind::ULong, ScriptNumberToULong(vbs::ToDouble(v)), 0, {}};
    case ScriptKind::Bool: return ScriptValue::Bool(vbs::ToBoolean(v));
    default: return ScriptValue::Long(vbs::ToLong(v));
  }
}

vbs::Variant ToVariant(const ScriptValue& r) {
  switch (r.kind) {
    case ScriptKind::Text: return vbs::Variant::String(r.text);
    case ScriptKind::Double: return vbs::Variant::Double(r.real);
    case ScriptKind::Long:
    case ScriptKind::Bool: return vbs::Variant::Long(static_cast<int32_t>(r.number));
    case ScriptKind::ULong:
      if (r.number > INT32_MAX) return vbs::Variant::Double(static_cast<double>(r.number));
      return vbs::Variant::Long(static_cast<int32_t>(r.number));
    default: return {};
  }
}

// The program's item: every member, reached by name without regard to case.
class CKalveroItem : public vbs::ScriptObject {
 public:
  explicit CKalveroItem(IScriptSite& site) : site_(site) {}
  std::string TypeName() const override { return "Kalvero"; }
  bool HasMember(std::string_view name) const override { return FindMember(name) != nullptr; }
  vbs::Variant Invoke(std::string_view name, vbs::Access access, std::span<vbs::Variant> args) override {
    const ScriptMember* m = FindMember(name);
    if (!m) vbs::Raise(vbs::kErrNoSuchMember);
    ScriptArgs values;
    if (m->property) {
      if (access == vbs::Access::Set) {
        if (args.size() != 1) vbs::Raise(vbs::kErrWrongArgs);
        values.values.push_back(ScriptValue::Long(vbs::ToLong(args[0])));
      } else if (!args.empty()) {
        vbs::Raise(vbs::kErrWrongArgs);
      }
    } else {
      if (access == vbs::Access::Set || args.size() != m->args.size()) vbs::Raise(vbs::kErrWrongArgs);
      values.values.reserve(args.size());
      for (size_t i = 0; i < args.size(); ++i) values.values.push_back(Convert(m->args[i], args[i]));
    }
    return ToVariant(site_.CallMember(*m, values));
  }

 private:
  IScriptSite& site_;
};

// MsgBox(prompt[, buttons[, title ...]]): the box of KX_MessageBox, with
// the title given (the program's title without one).
vbs::Variant MsgBox(IScriptSite& site, std::span<vbs::Variant> a) {
  static const ScriptMember* box = FindMember("KX_MessageBox");
  ScriptArgs values;
  values.values.push_back(ScriptValue::Text(a[0].IsNull() ? std::string() : vbs::ToString(a[0])));
  const uint32_t style = vbs::lib::Has(a, 1) && !a[1].IsEmpty() ? static_cast<uint32_t>(vbs::ToLong(a[1])) : 0;
  values.values.push_back({ScriptKind::ULong, style, 0, {}});
  if (vbs::lib::Has(a, 2) && !a[2].IsNull()) values.values.push_back(ScriptValue::Text(vbs::ToString(a[2])));
  return vbs::Variant::Integer(static_cast<int16_t>(site.CallMember(*box, values).number));
}

// InputBox(prompt[, title[, default ...]]): the typed text, "" when cancelled.
vbs::Variant InputBox(IScriptSite& site, std::span<vbs::Variant> a) {
  auto text = [&](size_t i) { return vbs::lib::Has(a, i) && !a[i].IsNull() ? vbs::ToString(a[i]) : std::string(); };
  std::string answer = text(2);
  if (!site.AskText(text(0), text(1), answer)) answer.clear();
  return vbs::Variant::String(std::move(answer));
}

}  // namespace

CVbsEngine::CVbsEngine(IScriptSite& site) : site_(site), in_(std::make_unique<vbs::Interpreter>()) {
  vbs::AddLibrary(*in_);
  in_->AddNamedItem("Kalvero", std::make_shared<CKalveroItem>(site_), true);
  // A big string asks the run first; a refusal ends the script "Out of memory".
  in_->SetGrowthCheck([this](size_t bytes) { return site_.MayGrow(bytes); });
  in_->AddBuiltin({"MsgBox", 1, 5, [this](vbs::Interpreter&, std::span<vbs::Variant> a) { return MsgBox(site_, a); }});
  in_->AddBuiltin(
      {"InputBox", 1, 7, [this](vbs::Interpreter&, std::span<vbs::Variant> a) { return InputBox(site_, a); }});
}

CVbsEngine::~CVbsEngine() = default;

bool CVbsEngine::Run(const std::string& text) {
  if (in_->Execute(text)) return true;
  const vbs::ScriptError& e = in_->Error();
  ScriptError error;
  error.line = e.line;
  // A refused growth stopped the run too: whichever of the run's memory
  // watch and the refusal comes first, the run reports the same stop.
  if (in_->Interrupted()) {
    error.interrupted = true;
  } else {
    error.description = e.description;
    error.source = e.source;
    error.code = e.number;
    error.scode = 0x800A0000u | static_cast<uint32_t>(e.number & 0xFFFF);
  }
  site_.OnScriptError(error);
  return false;
}

void CVbsEngine::Interrupt() { in_->Interrupt(kStopNumber, "Stopped"); }

int CVbsEngine::CurrentLine() { return in_->CurrentLine(); }
