#pragma once
// The dialogs a script builds at run time, one set per script host. The
// members take the scripts' arguments (names compared exactly, texts UTF-8)
// and fail silently: FALSE or an empty text, never a report (failure id 0).
// Names and kinds longer than 259 characters are refused.
//
// Threads: the records and the windows belong to the user-interface thread
// (the thread of the application object). A member called on another thread
// (the script thread) runs there through a blocking queued call, so the
// caller must not hold the user-interface thread waiting for it. ShowDialog
// waits for the end of the dialog on the caller's thread: the script thread
// sleeps on a condition, the user-interface thread runs a local event loop.
// BeginShowDialog is the same step without the wait, for the user-interface
// thread. StopAll ends every wait with "CANCEL".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/automation/ScriptDialogRecord.h"

class IScriptDialogHost;

// What a control reports to the set (the dialog window's event table).
enum class ScriptEvent {
  kClicked,            // BUTTON; BOOL with number = the check state
  kColorChosen,        // COLOR with number = the colour
  kSelectionConfirmed, // COMBO, FONT with text = the chosen entry or face
  kSelectionChanged,   // LISTBOX with text = the chosen entry
  kDoubleClicked,      // LISTBOX with text = the chosen entry
  kScrolled,           // HSLIDER with number = the position; VSPIN with number = the reported position
};

class CScriptDialogSet {
 public:
  // Makes the window of a dialog; owner is the window the new one is owned
  // by (null for the first, which belongs to OwnerWindow()). Null when it
  // cannot be made.
  using ViewFactory = std::function<std::unique_ptr<IScriptDialogView>(CScriptDialogSet& set,
                                                                      ScriptDialogRecord& dialog,
                                                                      IScriptDialogView* owner)>;
  static constexpr size_t kMaxName = 259;

  // Starts with the default view factory.
  CScriptDialogSet();
  CScriptDialogSet(const CScriptDialogSet&) = delete;
  CScriptDialogSet& operator=(const CScriptDialogSet&) = delete;
  // Closes every dialog that has a window (CloseAll).
  ~CScriptDialogSet();

  void SetHost(IScriptDialogHost* host) { host_ = host; }
  IScriptDialogHost* Host() const { return host_; }
  // The host's owner window (a QWidget of the window layer, or null): the
  // first dialog window belongs to it, so it takes input while that window
  // runs modally.
  void SetOwnerWindow(void* window) { owner_ = window; }
  void* OwnerWindow() const { return owner_; }
  void SetViewFactory(ViewFactory factory) { factory_ = std::move(factory); }
  // The factory every new set starts with; the program's window layer
  // installs it at start-up (none: ShowDialog gives "" at once).
  static void SetDefaultViewFactory(ViewFactory factory);

  // KX_AddDialog ... KX_CloseDialog.
  bool AddDialog(const std::string& dialog, long width, long height);
  bool AddControl(const std::string& dialog, const std::string& control, const std::string& kind, long x, long y,
                  long width, long height);
  std::string GetControl(const std::string& dialog, const std::string& control);
  bool SetControl(const std::string& dialog, const std::string& control, const std::string& value);
  bool SetControlBuddy(const std::string& dialog, const std::string& control, const std::string& buddy);
  bool SetControlStyle(const std::string& dialog, const std::string& control, long style);
  bool ActivateControl(const std::string& dialog, const std::string& control);
  bool EnableControl(const std::string& dialog, const std::string& control, bool enable);
  // Shows the dialog and waits for its end: the name of the control that
  // ended it, or "CANCEL"; empty at once for a dialog that does not exist or
  // whose window cannot be made.
  std::string ShowDialog(const std::string& dialog);
  bool CloseDialog(const std::string& dialog);

  // On the user-interface thread: shows the dialog and calls done with the
  // result when the wait ends (at once with "" when it cannot be shown).
  // done runs inside the window's event: it must not close the dialog.
  void BeginShowDialog(const std::string& dialog, std::function<void(const std::string&)> done);
  // Ends every running wait ("CANCEL"), last dialog first.
  void StopAll();
  // Closes every dialog that has a window, last dialog first.
  void CloseAll();
  // The result of the last ended wait; "" until one ended.
  std::string StatusText();

  // From the dialog windows (user-interface thread).
  void OnControlEvent(ScriptDialogRecord& dialog, int index, ScriptEvent event, int number, const std::string& text);
  // A dialog's window is being destroyed by its owner's end, not by the
  // set: the set lets go of it (a running wait ends with "CANCEL").
  void OnViewDestroyed(IScriptDialogView* view);
  // A click at client point (x, y) of an IMAGE control of the given client size.
  void OnImageClick(ScriptDialogRecord& dialog, int index, int x, int y, int clientWidth, int clientHeight);
  // The close box or the system menu's Close.
  void OnCloseBox(ScriptDialogRecord& dialog);
  // KX_SetControl of the buddy with text, and the text into a buddy EDIT's
  // or SLEDIT's window; nothing for an empty text or no buddy.
  void PropagateToBuddy(ScriptDialogRecord& dialog, int index, const std::string& text);

  // Read access for the views and tests (user-interface thread).
  ScriptDialogRecord* FindDialog(const std::string& dialog);
  const std::vector<std::unique_ptr<ScriptDialogRecord>>& Dialogs() const { return dialogs_; }
  // The windows of the shown dialogs, oldest first; the last owns the next.
  const std::vector<IScriptDialogView*>& OpenWindows() const { return open_; }

  // Dialog units to pixels by base units (MulDiv, rounded to nearest).
  static plat::Rect ToPixels(const plat::Rect& units, const plat::Size& baseUnits);

 private:
  template <class F>
  auto OnUi(F f) -> decltype(f());
  bool SetValue(ScriptDialogRecord& d, int index, const std::string& value);
  bool BuildWindow(ScriptDialogRecord& d);
  void BuildDialogControls(ScriptDialogRecord& d);
  void RefreshControls(ScriptDialogRecord& d);
  void ReadControlValues(ScriptDialogRecord& d);
  // Ends the dialog's wait when one is running.
  void EndWait(ScriptDialogRecord& d);
  void Stop(ScriptDialogRecord& d);
  void Close(ScriptDialogRecord& d);

  std::vector<std::unique_ptr<ScriptDialogRecord>> dialogs_;
  std::vector<IScriptDialogView*> open_;
  IScriptDialogHost* host_ = nullptr;
  void* owner_ = nullptr;
  ViewFactory factory_;
  std::string status_;
};
