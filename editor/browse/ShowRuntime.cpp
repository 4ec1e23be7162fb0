#include "editor/browse/ShowRuntime.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <algorithm>
#include <set>

namespace {

// Name prefixes of what every Debian desktop has. The C library (glibc's
// parts and loader), the C++ runtime (also loaded by the graphics drivers),
// the graphics drivers and their dispatch libraries, and the X client core
// (libX11 and libxcb, which those drivers link too). The X and xcb
// extension libraries Qt's xcb plug-in needs are carried.
constexpr const char* kSystem[] = {
    "ld-linux", "libc.so", "libm.so", "libmvec.so", "libpthread.so", "libdl.so", "librt.so", "libresolv.so",
    "libutil.so", "libanl.so", "libnsl.so", "libnss_", "libBrokenLocale.so", "libthread_db.so", "libstdc++.so",
    "libgcc_s.so", "libGL.so", "libGLX.so", "libGLX_", "libEGL.so", "libEGL_", "libGLdispatch.so", "libOpenGL.so",
    "libGLES", "libdrm.so", "libgbm.so", "libvulkan.so", "libX11.so", "libX11-xcb.so", "libxcb.so", "libXau.so",
    "libXdmcp.so", "linux-vdso.so", "linux-gate.so",
};

// Below Qt's plug-in folder: the X11 and offscreen platforms, and the
// keyboard's compose input the xcb platform loads.
constexpr const char* kPlugins[] = {"platforms/libqxcb.so", "platforms/libqoffscreen.so",
                                    "platforminputcontexts/libcomposeplatforminputcontextplugin.so"};

// Beside kvshow: Qt looks for plug-ins in the show's folder only, never in
// a Qt installed on the machine.
constexpr const char* kQtConf = "[Paths]\nPlugins = plugins\n";

}  // namespace

namespace showruntime {

bool IsSystemLibrary(const std::string& name) {
  return std::any_of(std::begin(kSystem), std::end(kSystem),
                     [&](const char* prefix) { return name.rfind(prefix, 0) == 0; });
}

std::vector<std::pair<std::string, std::string>> ParseLdd(const std::string& output) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const QString line = QString::fromStdString(output.substr(start, end - start)).trimmed();
    start = end + 1;
    const int arrow = line.indexOf(QStringLiteral(" => "));
    QString name, path;
    if (arrow > 0) {
      name = line.left(arrow);
      path = line.mid(arrow + 4).section(' ', 0, 0);
    } else if (line.startsWith('/')) {  // the loader: "/lib64/ld-linux-x86-64.so.2 (0x...)"
      path = line.section(' ', 0, 0);
      name = QFileInfo(path).fileName();
    }
    if (!name.isEmpty() && path.startsWith('/')) out.emplace_back(name.toStdString(), path.toStdString());
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> Resolve(const std::string& file) {
  QProcess ldd;
  ldd.start(QStringLiteral("ldd"), {QString::fromStdString(file)});
  if (!ldd.waitForFinished(30000) || ldd.exitStatus() != QProcess::NormalExit || ldd.exitCode() != 0) return {};
  return ParseLdd(ldd.readAllStandardOutput().toStdString());
}

std::vector<ShowEntry> Collect(const std::string& programFolder) {
  const std::string viewer = QDir(QString::fromStdString(programFolder)).filePath(CShowBundle::kViewer).toStdString();
  if (!QFileInfo(QString::fromStdString(viewer)).isFile()) return {};
  std::vector<ShowEntry> out{{CShowBundle::kViewer, viewer, {}, true}};
  std::set<std::string> carried;
  bool qtGui = false;
  auto addLibraries = [&](const std::string& file) {
    for (const auto& [name, path] : Resolve(file)) {
      if (name.rfind("libQt6Gui.so", 0) == 0) qtGui = true;
      if (IsSystemLibrary(name) || !carried.insert(name).second) continue;
      out.push_back({std::string(kLibFolder) + "/" + name, path, {}, false});
    }
  };
  addLibraries(viewer);
  if (!qtGui) return out;
  const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath));
  for (const char* plugin : kPlugins) {
    const std::string path = plugins.filePath(QString::fromUtf8(plugin)).toStdString();
    if (!QFileInfo(QString::fromStdString(path)).isFile()) continue;
    out.push_back({std::string(kPluginFolder) + "/" + plugin, path, {}, false});
    addLibraries(path);
  }
  out.push_back({"qt.conf", {}, kQtConf, false});
  return out;
}

}  // namespace showruntime
