#pragma once
// A script host over a headless document and scripted services, and the
// script corpus of tests/editor/automation/scripts.
#include <QTimer>

#include <functional>

#include <string>
#include <vector>

#include "editor/automation/Script.h"
#include "editor/shell/IClipboard.h"
#include "editor/view/ImageDocument.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace scripttest {

class FakeClipboard : public IClipboard {
 public:
  std::vector<uint8_t> dib;
  std::string text;
  // Called on every read of the text.
  std::function<void()> onRead;
  bool SetDib(const std::vector<uint8_t>& packed) override {
    dib = packed;
    text.clear();
    return true;
  }
  std::vector<uint8_t> GetDib() override { return dib; }
  bool SetText(const std::string& t) override {
    text = t;
    dib.clear();
    return true;
  }
  std::string GetText() override {
    if (onRead) onRead();
    return text;
  }
};

// The run's window side without windows; stopAtStart stops the run as it
// begins, before the script's first line.
class FakeScriptUi : public IScriptUi {
 public:
  bool stopAtStart = false;
  bool ChooseColor(uint32_t&) override { return false; }
  void ShowPicture(const CDib&, void*) override {}
  void ClosePictures() override {}
  void BeginRun(std::function<void()> stop) override {
    if (stopAtStart) stop();
  }
  void EndRun() override {}
  int TakeKey() override { return 0; }
};

inline std::string ScriptPath(const std::string& name) {
  return std::string(KALVERO_SOURCE_DIR) + "/tests/editor/automation/scripts/" + name;
}

inline std::string ScriptText(const std::string& name) {
  const std::vector<uint8_t> bytes = testenv::ReadBytes(ScriptPath(name));
  return std::string(bytes.begin(), bytes.end());
}

// A 24-bit picture with a gradient; distinct sizes tell pictures apart.
inline std::string WriteJpeg(const std::string& name, int w, int h) {
  CDib img(w, h, 24);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = img.Adr() + static_cast<size_t>(y) * img.BPL();
    for (int x = 0; x < w; ++x) {
      row[3 * x] = static_cast<uint8_t>(x * 255 / w);
      row[3 * x + 1] = static_cast<uint8_t>(y * 255 / h);
      row[3 * x + 2] = static_cast<uint8_t>((x + y) & 0xFF);
    }
  }
  const std::string path = testenv::TempPath(name);
  img.SaveFile(path.c_str(), 0, 90);
  return path;
}

// Fills d with one colour (w x h, 24 bits); false when it can't be made.
inline bool Solid(CDib& d, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  if (!d.Create(w, h, 24)) return false;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = d.Adr() + static_cast<size_t>(y) * d.BPL();
    for (int x = 0; x < w; ++x) p[3 * x] = b, p[3 * x + 1] = g, p[3 * x + 2] = r;
  }
  return true;
}

// The description of the view's top undo step, "<none>" without one.
inline std::string TopUndo(const CImageDocument& doc) {
  char text[256] = "";
  return doc.m_Undo.CanUndo(nullptr, text) ? std::string(text) : std::string("<none>");
}

// An error text's lines (CR LF between them).
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    out.push_back(text.substr(start, at - start));
  out.push_back(text.substr(start));
  return out;
}

struct Host {
  CImageDocument doc;
  testenv::ScriptedPrompter prompter;
  testenv::ScriptedChooser chooser;
  FakeClipboard clipboard;
  std::vector<std::string> selected;
  std::string folder = "/pictures";
  int refreshed = 0;
  CScript script{Env()};

  ScriptEnv Env() {
    ScriptEnv env;
    env.services.prompter = &prompter;
    env.services.files = &chooser;
    env.services.clipboard = &clipboard;
    env.programFolder = testenv::TempFolder("program");
    env.view = [this] { return &doc; };
    env.refreshView = [this] { ++refreshed; };
    env.selectedFiles = [this] { return selected; };
    env.currentFolder = [this] { return folder; };
    return env;
  }

  // Runs text as JavaScript with param as the parameter text.
  bool Run(const std::string& text, const std::string& param = {}) { return RunAs("JScript", text, param); }
  bool RunAs(const std::string& engine, const std::string& text, const std::string& param = {}) {
    if (!script.Create(engine)) return false;
    script.m_Param = param;
    return script.Run(text, nullptr);
  }
  // Runs a file of the corpus with the engine its extension picks.
  bool RunFile(const std::string& name, const std::string& param = {}) {
    return RunAs(EngineForScriptFile(name), ScriptText(name), param);
  }
};

}  // namespace scripttest
