/*
 * Registers image types in throwaway XDG folders, then asks the desktop's own command line tools
 * what they make of the result. XdgHomes redirects the environment for the length of a test, so it
 * has to be built before the first registration. Other calls provoke refusals and expect false.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>

#include "editor/shell/ui/RegisterFileType.h"
#include "tests/support/TestEnv.h"

namespace {

// Points XDG_DATA_HOME and XDG_CONFIG_HOME into a fresh folder for one test.
class XdgHomes {
 public:
  explicit XdgHomes(const std::string& name)
      : data(testenv::TempFolder(name + "/data")), config(testenv::TempFolder(name + "/config")) {
    // The old values are read before the new ones are set, or the destructor would restore the
    // throwaway folders.
    oldData = qgetenv("XDG_DATA_HOME");
    oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", data.c_str());
    qputenv("XDG_CONFIG_HOME", config.c_str());
  }
  ~XdgHomes() {
    // A variable that was unset comes back empty, which the XDG rules treat like unset.
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("XDG_CONFIG_HOME", oldConfig);
  }
  std::string data, config;
  QByteArray oldData, oldConfig;
};

std::string Output(const std::vector<std::string>& argv) {
  std::vector<uint8_t> out;
  // The marker keeps a tool that failed apart from one that printed nothing.
  if (testenv::RunTool(argv, &out) != 0) return "(failed)";
  std::string s(out.begin(), out.end());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

TEST(RegisterFileType, MakesKalveroTheDefaultWithAValidEntry) {
  KALVERO_REQUIRE_TOOL("xdg-mime", "desktop-file-validate", "update-desktop-database");
  XdgHomes homes("reg");
  for (const char* ext : {"jpg", "jp2", "png"}) ASSERT_TRUE(RegisterFileType(ext, 0)) << ext;
  EXPECT_EQ(Output({"xdg-mime", "query", "default", "image/jpeg"}), "kalvero.desktop");
  EXPECT_EQ(Output({"xdg-mime", "query", "default", "image/jp2"}), "kalvero.desktop");
  const std::string entry = homes.data + "/applications/kalvero.desktop";
  EXPECT_EQ(testenv::RunTool({"desktop-file-validate", entry}), 0);

  // Registering again leaves the same files.
  const auto before = testenv::ReadBytes(entry);
  const auto mimeapps = testenv::ReadBytes(homes.config + "/mimeapps.list");
  // Two empty reads would compare equal below, so the list must hold something first.
  ASSERT_FALSE(mimeapps.empty());
  ASSERT_TRUE(RegisterFileType("jp2", 0));
  EXPECT_EQ(testenv::ReadBytes(entry), before);
  EXPECT_EQ(testenv::ReadBytes(homes.config + "/mimeapps.list"), mimeapps);
}

TEST(RegisterFileType, FailuresReturnFalse) {
  XdgHomes homes("regfail");
  EXPECT_FALSE(RegisterFileType("gif", 0));
  EXPECT_FALSE(RegisterFileType(nullptr, 0));
  // A data home below a plain file can't be made, even by root.
  const std::string blocker = testenv::WriteTemp("regfail/file", {'x'});
  qputenv("XDG_DATA_HOME", (blocker + "/data").c_str());
  EXPECT_FALSE(RegisterFileType("jpg", 0));
}
