#pragma once
// Making Kalvero the desktop's program for an image type: a "kalvero.desktop"
// entry in <data home>/applications, "xdg-mime default" for the type and a
// refreshed desktop database. Programs run as argument vectors through the
// runner handed in; no shell.
#include <functional>
#include <string>
#include <vector>

struct CFileTypeRegistration {
  // Runs a program found on PATH and waits; its exit code, -1 when it can't run.
  using Runner = std::function<int(const std::string& program, const std::vector<std::string>& args)>;

  std::string executable;  // the running program's full path
  std::string dataHome;    // $XDG_DATA_HOME (or ~/.local/share)
  std::string iconPath;    // the entry's Icon= (empty: "kalvero")
  Runner run;

  // The media type of an extension without its dot ("jpg" -> "image/jpeg");
  // empty for one Kalvero doesn't register.
  static std::string MimeType(const std::string& extension);
  // The text of the desktop entry.
  std::string DesktopEntry() const;
  // Writes the entry and makes it the default for the extension's type;
  // false when the extension is unknown or any step fails.
  bool Register(const std::string& extension) const;
};

