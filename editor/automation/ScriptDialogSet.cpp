#include "editor/automation/ScriptDialogSet.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <array>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <type_traits>

#include "editor/automation/IScriptDialogHost.h"
#include "editor/automation/ScriptDialogPicture.h"

namespace {

const char kCancel[] = "CANCEL";

size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

bool NameFits(const std::string& s) { return Utf8Length(s) <= CScriptDialogSet::kMaxName; }

int ToInt(long v) { return v > 0x7FFFFFFFL ? 0x7FFFFFFF : v < -0x7FFFFFFFL ? -0x7FFFFFFF : int(v); }

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) { return c == 0 ? -1 : int(std::lround(double(a) * b / c)); }

bool ListKind(const ScriptControlRecord& c) {
  const ScriptControlKind k = c.Kind();
  return k == ScriptControlKind::kCombo || k == ScriptControlKind::kListBox;
}

// The state of one ShowDialog wait, shared with the completion.
struct Wait {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::string result;
  QEventLoop* loop = nullptr;
};

CScriptDialogSet::ViewFactory& DefaultFactory() {
  static CScriptDialogSet::ViewFactory factory;
  return factory;
}

}  // namespace

template <class F>
auto CScriptDialogSet::OnUi(F f) -> decltype(f()) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) return f();
  using R = decltype(f());
  if constexpr (std::is_void_v<R>) {
    QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection);
  } else {
    R r{};
    QMetaObject::invokeMethod(app, [&] { r = f(); }, Qt::BlockingQueuedConnection);
    return r;
  }
}

CScriptDialogSet::CScriptDialogSet() : factory_(DefaultFactory()) {}

CScriptDialogSet::~CScriptDialogSet() { CloseAll(); }

void CScriptDialogSet::SetDefaultViewFactory(ViewFactory factory) { DefaultFactory() = std::move(factory); }

plat::Rect CScriptDialogSet::ToPixels(const plat::Rect& u, const plat::Size& bu) {
  return {MulDiv(u.left, bu.cx, 4), MulDiv(u.top, bu.cy, 8), MulDiv(u.right, bu.cx, 4), MulDiv(u.bottom, bu.cy, 8)};
}

ScriptDialogRecord* CScriptDialogSet::FindDialog(const std::string& dialog) {
  for (auto& d : dialogs_)
    if (d->name == dialog) return d.get();
  return nullptr;
}

bool CScriptDialogSet::AddDialog(const std::string& dialog, long width, long height) {
  return OnUi([&] {
    if (!NameFits(dialog) || FindDialog(dialog)) return false;
    auto d = std::make_unique<ScriptDialogRecord>();
    d->name = dialog;
    d->width = ToInt(width);
    d->height = ToInt(height);
    dialogs_.push_back(std::move(d));
    return true;
  });
}

bool CScriptDialogSet::AddControl(const std::string& dialog, const std::string& control, const std::string& kind,
                                  long x, long y, long width, long height) {
  return OnUi([&] {
    ScriptDialogRecord* d = FindDialog(dialog);
    if (!d || !NameFits(control) || !NameFits(kind) || d->ControlIndex(control) >= 0) return false;
    ScriptControlRecord c;
    c.name = control;
    c.kind = kind;
    c.rect = {ToInt(x), ToInt(y), ToInt(x + width), ToInt(y + height)};
    d->controls.push_back(std::move(c));
    return true;
  });
}

std::string CScriptDialogSet::GetControl(const std::string& dialog, const std::string& control) {
  return OnUi([&]() -> std::string {
    ScriptDialogRecord* d = FindDialog(dialog);
    const int i = d ? d->ControlIndex(control) : -1;
    return i < 0 ? std::string() : d->controls[size_t(i)].value;
  });
}

bool CScriptDialogSet::SetValue(ScriptDialogRecord& d, int index, const std::string& value) {
  ScriptControlRecord& c = d.controls[size_t(index)];
  if (!ListKind(c)) {
    c.value = value;
    return true;
  }
  if (value.empty()) {
    c.value.clear();
    d.RemoveEntriesOf(index);
    return true;
  }
  if (c.value.empty()) c.value = value;
  const std::string entry = ScriptDialogRecord::EntryText(index, value);
  bool found = false;
  for (const std::string& e : d.entries) found = found || e == entry;
  if (found)
    c.value = value;
  else
    d.entries.push_back(entry);
  return true;
}

bool CScriptDialogSet::SetControl(const std::string& dialog, const std::string& control, const std::string& value) {
  return OnUi([&] {
    ScriptDialogRecord* d = FindDialog(dialog);
    const int i = d ? d->ControlIndex(control) : -1;
    return i >= 0 && SetValue(*d, i, value);
  });
}

bool CScriptDialogSet::SetControlBuddy(const std::string& dialog, const std::string& control,
                                       const std::string& buddy) {
  return OnUi([&] {
    ScriptDialogRecord* d = FindDialog(dialog);
    const int i = d ? d->ControlIndex(control) : -1;
    if (i < 0 || !NameFits(buddy)) return false;
    d->controls[size_t(i)].buddy = buddy;
    PropagateToBuddy(*d, i, std::string(d->controls[size_t(i)].value));
    return true;
  });
}

bool CScriptDialogSet::SetControlStyle(const std::string& dialog, const std::string& control, long style) {
  return OnUi([&] {
    ScriptDialogRecord* d = FindDialog(dialog);
    if (!d) return false;
    if (control.empty()) {
      d->style = uint32_t(style);
      return true;
    }
    const int i = d->ControlIndex(control);
    if (i < 0) return false;
    d->controls[size_t(i)].style = uint32_t(style);
    return true;
  });
}

bool CScriptDialogSet::ActivateControl(const std::string& dialog, const std::string& control) {
  return OnUi([&] {
    ScriptDialogRecord* d = FindDialog(dialog);
    if (!d || d->ControlIndex(control) < 0) return false;
    d->activeControl = control;
    return true;
  });
}

bool CScriptDialogSet::EnableControl(const std::string& dialog, const std::string& control, bool enable) {
  return OnUi([&] {
    ScriptDialogRecord* d = FindDialog(dialog);
    const int i = d ? d->ControlIndex(control) : -1;
    if (i < 0) return false;
    d->controls[size_t(i)].enabled = enable;
    return true;
  });
}

std::string CScriptDialogSet::ShowDialog(const std::string& dialog) {
  auto wait = std::make_shared<Wait>();
  auto done = [wait](const std::string& result) {
    std::lock_guard<std::mutex> lock(wait->m);
    wait->result = result;
    wait->done = true;
    if (wait->loop) wait->loop->quit();
    wait->cv.notify_all();
  };
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    BeginShowDialog(dialog, done);
    if (!wait->done) {
      QEventLoop loop;
      wait->loop = &loop;
      loop.exec();
      wait->loop = nullptr;
    }
    return wait->result;
  }
  OnUi([&] { BeginShowDialog(dialog, done); });
  std::unique_lock<std::mutex> lock(wait->m);
  wait->cv.wait(lock, [&] { return wait->done; });
  return wait->result;
}

void CScriptDialogSet::BeginShowDialog(const std::string& dialog, std::function<void(const std::string&)> done) {
  OnUi([&] {
    ScriptDialogRecord* d = FindDialog(dialog);
    if (!d) {
      if (done) done(std::string());
      return;
    }
    Stop(*d);  // a wait still running on it ends first
    if (d->window) {
      RefreshControls(*d);
    } else if (!BuildWindow(*d)) {
      if (done) done(std::string());
      return;
    }
    for (size_t i = 0; i < d->controls.size(); ++i)
      if (d->controls[i].HasWindow()) d->window->EnableControl(int(i), d->controls[i].enabled);
    d->running = true;
    d->onEnd = std::move(done);
    d->window->ShowAndRaise();
  });
}

bool CScriptDialogSet::BuildWindow(ScriptDialogRecord& d) {
  if (!factory_) return false;
  std::unique_ptr<IScriptDialogView> view = factory_(*this, d, open_.empty() ? nullptr : open_.back());
  if (!view) return false;
  const plat::Size bu = view->BaseUnits();
  view->Prepare(MulDiv(d.width, bu.cx, 4), MulDiv(d.height, bu.cy, 8), d.name, d.style);
  d.window = std::move(view);
  open_.push_back(d.window.get());
  BuildDialogControls(d);
  return true;
}

void CScriptDialogSet::BuildDialogControls(ScriptDialogRecord& d) {
  const plat::Size bu = d.window->BaseUnits();
  std::array<int, 13> used{};  // controls made so far, by block
  for (size_t i = 0; i < d.controls.size(); ++i) {
    ScriptControlRecord& c = d.controls[i];
    const ScriptControlKind kind = c.Kind();
    if (kind == ScriptControlKind::kNone) return;
    const int first = FirstIdOf(kind);
    int& n = used[size_t(first / kIdsPerKind - 1)];
    if (n >= kIdsPerKind) return;
    if (kind == ScriptControlKind::kBool && c.value.empty()) c.value.push_back('0');  // not = "0": GCC 12 -O3 warns falsely
    if (!d.window->CreateControl(int(i), kind, first + n, ToPixels(c.rect, bu))) return;
    c.id = first + n++;
    d.window->UpdateControl(int(i), d.EntriesOf(int(i)));
    if (!d.activeControl.empty() && c.name == d.activeControl) d.window->FocusControl(int(i));
  }
}

void CScriptDialogSet::RefreshControls(ScriptDialogRecord& d) {
  const int active = d.activeControl.empty() ? -1 : d.ControlIndex(d.activeControl);
  if (active >= 0 && d.controls[size_t(active)].HasWindow()) d.window->FocusControl(active);
  for (size_t i = 0; i < d.controls.size(); ++i)
    if (d.controls[i].HasWindow()) d.window->UpdateControl(int(i), d.EntriesOf(int(i)));
}

void CScriptDialogSet::ReadControlValues(ScriptDialogRecord& d) {
  for (size_t i = 0; i < d.controls.size(); ++i) {
    ScriptControlRecord& c = d.controls[i];
    if (!c.HasWindow()) continue;
    switch (KindOfId(c.id)) {
      case ScriptControlKind::kColor:
      case ScriptControlKind::kHSlider:
      case ScriptControlKind::kEdit:
      case ScriptControlKind::kButton:
      case ScriptControlKind::kCombo:
      case ScriptControlKind::kFont:
        c.value = d.window->ReadControl(int(i));
        break;
      default:
        break;
    }
  }
}

void CScriptDialogSet::EndWait(ScriptDialogRecord& d) {
  if (!d.running) return;
  d.running = false;
  if (d.window) ReadControlValues(d);
  status_ = d.resultText;
  auto done = std::move(d.onEnd);
  d.onEnd = nullptr;
  if (done) done(d.resultText);
}

void CScriptDialogSet::Stop(ScriptDialogRecord& d) {
  if (!d.running) return;
  d.resultValid = false;
  d.resultText = kCancel;
  EndWait(d);
}

void CScriptDialogSet::StopAll() {
  OnUi([&] {
    for (size_t i = dialogs_.size(); i-- > 0;)
      if (dialogs_[i]->window) Stop(*dialogs_[i]);
  });
}

void CScriptDialogSet::Close(ScriptDialogRecord& d) {
  Stop(d);
  std::erase(open_, d.window.get());
  // Gone from the record before its destructor runs (OnViewDestroyed).
  std::unique_ptr<IScriptDialogView> window = std::move(d.window);
  window.reset();
  for (ScriptControlRecord& c : d.controls) c.id = 0;
}

void CScriptDialogSet::OnViewDestroyed(IScriptDialogView* view) {
  for (auto& d : dialogs_) {
    if (!view || d->window.get() != view) continue;
    std::erase(open_, view);
    (void)d->window.release();  // its owner deletes it
    for (ScriptControlRecord& c : d->controls) c.id = 0;
    Stop(*d);
  }
}

bool CScriptDialogSet::CloseDialog(const std::string& dialog) {
  return OnUi([&] {
    ScriptDialogRecord* d = FindDialog(dialog);
    if (!d || !d->window) return false;
    Close(*d);
    std::erase_if(dialogs_, [d](const auto& p) { return p.get() == d; });
    return true;
  });
}

void CScriptDialogSet::CloseAll() {
  OnUi([&] {
    for (size_t i = dialogs_.size(); i-- > 0;) {
      if (!dialogs_[i]->window) continue;
      Close(*dialogs_[i]);
      dialogs_.erase(dialogs_.begin() + long(i));
    }
  });
}

std::string CScriptDialogSet::StatusText() {
  return OnUi([&] { return status_; });
}

void CScriptDialogSet::PropagateToBuddy(ScriptDialogRecord& d, int index, const std::string& text) {
  if (text.empty() || index < 0 || size_t(index) >= d.controls.size()) return;
  const int b = d.ControlIndex(d.controls[size_t(index)].buddy);
  if (d.controls[size_t(index)].buddy.empty() || b < 0) return;
  SetValue(d, b, text);
  const ScriptControlRecord& buddy = d.controls[size_t(b)];
  if (d.window && buddy.HasWindow() && KindOfId(buddy.id) == ScriptControlKind::kEdit) d.window->SetControlText(b, text);
}

void CScriptDialogSet::OnControlEvent(ScriptDialogRecord& d, int index, ScriptEvent event, int number,
                                      const std::string& text) {
  if (index < 0 || size_t(index) >= d.controls.size() || !d.controls[size_t(index)].HasWindow()) return;
  ScriptControlRecord& c = d.controls[size_t(index)];
  const ScriptControlKind kind = KindOfId(c.id);
  auto end = [&] {
    d.resultText = c.name;
    d.resultValid = true;
    EndWait(d);
  };
  switch (event) {
    case ScriptEvent::kClicked:
      if (kind == ScriptControlKind::kButton) end();
      if (kind == ScriptControlKind::kBool) c.value = std::to_string(number);
      break;
    case ScriptEvent::kColorChosen:
      if (kind == ScriptControlKind::kColor) PropagateToBuddy(d, index, FormatScriptColor(plat::ColorRef(number)));
      break;
    case ScriptEvent::kSelectionConfirmed:
      if (kind != ScriptControlKind::kCombo && kind != ScriptControlKind::kFont) break;
      c.value = text;
      end();
      break;
    case ScriptEvent::kSelectionChanged:
      if (kind != ScriptControlKind::kListBox) break;
      c.value = text;
      PropagateToBuddy(d, index, text);
      break;
    case ScriptEvent::kDoubleClicked:
      if (kind != ScriptControlKind::kListBox) break;
      c.value = text;
      end();
      break;
    case ScriptEvent::kScrolled:
      if (kind == ScriptControlKind::kHSlider) {
        c.value = std::to_string(number);
        PropagateToBuddy(d, index, std::string(c.value));
        if (d.window) d.window->SetCaption(d.name + "::" + c.name + "=" + std::to_string(number));
      } else if (kind == ScriptControlKind::kVSpin) {
        c.value = number != 0 ? "1" : "-1";
        end();
      }
      break;
  }
}

void CScriptDialogSet::OnImageClick(ScriptDialogRecord& d, int index, int x, int y, int clientWidth,
                                    int clientHeight) {
  // The images are the script thread's between two waits: read them only
  // while it waits.
  if (!d.running || index < 0 || size_t(index) >= d.controls.size()) return;
  ScriptControlRecord& c = d.controls[size_t(index)];
  if (KindOfId(c.id) != ScriptControlKind::kImage) return;
  plat::ColorRef colour = 0;
  if (!ScriptDialogPicture::ClickColor(c.value, clientWidth, clientHeight, x, y, host_, colour)) return;
  if (host_) host_->SetClickColor(colour);
  d.resultText = c.name;
  d.resultValid = true;
  EndWait(d);
}

void CScriptDialogSet::OnCloseBox(ScriptDialogRecord& d) {
  d.resultValid = false;
  d.resultText = kCancel;
  EndWait(d);
}
