/*
 * Checks how a folder of scripts becomes a catalog in an INI file. RebuildScriptCatalog unpacks
 * the ZIP packages lying in the folder, reads the title and submenu from header lines in the
 * scripts, and writes a section for each title. Because packages may hold anything, many checks
 * look at what must not appear on disk: files outside the folder, links, or parts of a package
 * that is too large. The packages are made at run time, so python3 and unzip have to be installed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/shell/IniFile.h"
#include "editor/shell/ScriptCatalog.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Makes a ZIP with Python's zipfile: entries of (name, text), all dated `year`.
void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
             int year = 2020) {
  // Names and texts are pasted into Python string literals. The callers therefore write a line end
  // as \\n, which Python turns into a newline, and must not use double quotes.
  std::ostringstream py;
  py << "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n";
  for (const auto& [name, text] : entries)
    py << "z.writestr(zipfile.ZipInfo(" << '"' << name << '"' << ",(" << year << ",1,1,0,0,0))," << '"' << text
       << '"' << ")\n";
  py << "z.close()\n";
  ASSERT_EQ(testenv::RunTool({"python3", "-c", py.str(), path}), 0);
}

// A file that cannot be opened gives an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Entry {
  std::string submenu, name, file;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> Catalog(const std::string& path) {
  CIniFile ini;
  ini.Read(path.c_str());
  std::vector<Entry> out;
  for (int s = 0; s < ini.GetSectionCount(); ++s)
    out.push_back({ini.GetValue(s, "Submenu"), ini.GetValue(s, "Name"), ini.GetValue(s, "File")});
  return out;
}

class ScriptCatalog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a folder named after itself, emptied first, so that neither other tests nor
    // an earlier run leave scripts in it.
    root = testenv::TempDir() + "/catalog-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    scripts = root + "/data/Script";
    fs::create_directories(scripts);
    ini = root + "/data/KXScript.ini";
  }
  std::string root, scripts, ini;
};

}  // namespace

TEST_F(ScriptCatalog, PackagesStayInsideTheScriptFolder) {
  // Two entries leave the script folder directly. The last one does so on a detour: from sub, two
  // steps up lead to data/y.js. The ordinary entries between them must still be unpacked.
  MakeZip(scripts + "/pack.zip", {{"../x.js", "// KXSubmenu=Bad\\n"},
                                  {"/abs.js", "// KXSubmenu=Bad\\n"},
                                  {"sub/dir/", ""},
                                  {"sub/in.js", "// KXSubmenu=Tools\\n// KXName=  Inner\\n"},
                                  {"sub/../../y.js", "x"}});
  std::vector<uint8_t> listing;
  ASSERT_EQ(testenv::RunTool({"unzip", "-l", scripts + "/pack.zip"}, &listing), 0);
  const std::string text(listing.begin(), listing.end());
  ASSERT_NE(text.find("../x.js"), std::string::npos);  // the package really holds the escapes
  ASSERT_NE(text.find("/abs.js"), std::string::npos);

  ASSERT_TRUE(RebuildScriptCatalog(scripts, ini));
  EXPECT_FALSE(fs::exists(root + "/data/x.js"));
  EXPECT_FALSE(fs::exists(root + "/data/y.js"));
  EXPECT_FALSE(fs::exists("/abs.js"));
  // An absolute name is refused altogether, not shortened to a name inside the folder.
  EXPECT_FALSE(fs::exists(scripts + "/abs.js"));
  EXPECT_TRUE(fs::is_directory(scripts + "/sub/dir"));
  EXPECT_EQ(Read(scripts + "/sub/in.js"), "// KXSubmenu=Tools\n// KXName=  Inner\n");
  // Leading blanks of the title are kept.
  EXPECT_EQ(Catalog(ini), (std::vector<Entry>{{"Tools", "  Inner", scripts + "/sub/in.js"}}));
}

TEST_F(ScriptCatalog, LinkEntriesAreRefused) {
  // create_system 3 marks the entry as made on Unix, where the upper 16 bits of external_attr hold
  // the file mode. The mode says symbolic link, and the entry's text is the link's target.
  const std::string py =
      "import zipfile,sys,stat\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
      "i=zipfile.ZipInfo('link.js');i.create_system=3;i.external_attr=(stat.S_IFLNK|0o777)<<16\n"
      "z.writestr(i,'/etc/passwd')\nz.close()\n";
  ASSERT_EQ(testenv::RunTool({"python3", "-c", py, scripts + "/l.zip"}), 0);
  // A refused entry is not a failure of the package: the result is 0 files. A package that does
  // not exist gives -1.
  EXPECT_EQ(UnpackScriptPackage(scripts + "/l.zip", scripts), 0);
  // symlink_status looks at the link itself, so even a link whose target is missing would be
  // noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(scripts + "/link.js")));
  EXPECT_EQ(UnpackScriptPackage(scripts + "/none.zip", scripts), -1);
}

TEST_F(ScriptCatalog, LaterEqualNameWinsAndEditsSurvive) {
  std::ofstream(scripts + "/a.js") << "// KXSubmenu=First\n// KXName=Same\n";
  std::ofstream(scripts + "/B.vbs") << "' KXSubmenu=Second\r\n' KXName=Same\r\n";
  std::ofstream(scripts + "/c.js") << "// KXName=NoSubmenu\n";
  std::ofstream(scripts + "/d.txt") << "// KXSubmenu=S\n// KXName=Other type\n";
  ASSERT_TRUE(RebuildScriptCatalog(scripts, ini));
  // B.vbs counts as the later of the two equal names, which holds only when case is ignored, as
  // "B" sorts before "a" by bytes. c.js has no submenu and d.txt is not a script type, so both are
  // left out.
  EXPECT_EQ(Catalog(ini), (std::vector<Entry>{{"Second", "Same", scripts + "/B.vbs"}}));

  // Unpacked once; an edit of the user survives the next rebuild, a newer
  // package entry replaces it.
  MakeZip(scripts + "/p.zip", {{"p.js", "// KXSubmenu=P\\n// KXName=Packed\\n"}}, 2020);
  ASSERT_TRUE(RebuildScriptCatalog(scripts, ini));
  // Writing the file gives it the current time, which is later than the 2020 of the packed entry.
  // The rebuild therefore leaves it alone. The entry dated 2099 below is newer than the file and
  // replaces it.
  std::ofstream(scripts + "/p.js") << "// KXSubmenu=P\n// KXName=Packed\n// edited\n";
  ASSERT_TRUE(RebuildScriptCatalog(scripts, ini));
  EXPECT_NE(Read(scripts + "/p.js").find("edited"), std::string::npos);
  fs::remove(scripts + "/p.zip");
  MakeZip(scripts + "/p.zip", {{"p.js", "// KXSubmenu=P\\n// KXName=Packed 2\\n"}}, 2099);
  ASSERT_TRUE(RebuildScriptCatalog(scripts, ini));
  EXPECT_EQ(Read(scripts + "/p.js"), "// KXSubmenu=P\n// KXName=Packed 2\n");
  EXPECT_EQ(Catalog(ini).size(), 3u);  // Same, Packed (kept from the earlier build), Packed 2
}

// A package beyond the limits (a file, or all of them together; by the
// sizes declared or by the bytes that come out) unpacks nothing, not even
// its small files, and says which limit it broke.
TEST_F(ScriptCatalog, APackageBeyondTheLimitsUnpacksNothing) {
  // At most 1000 bytes for one file and 2500 for a whole package, small enough to exceed with tiny
  // test files.
  const ScriptPackageLimits limits{1000, 2500};
  // Entries of (name, size) filled with 'x'; lie > 0 declares that size for
  // the last entry in both of its headers.
  auto make = [&](const std::string& path, const std::vector<std::pair<std::string, int>>& entries, int lie) {
    std::ostringstream py;
    py << "import zipfile,sys,struct\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n";
    for (const auto& [name, size] : entries) py << "z.writestr('" << name << "', 'x'*" << size << ")\n";
    py << "z.close()\n";
    // In the ZIP format the unpacked size stands 22 bytes into an entry's local header and 24
    // bytes into its central directory record. rfind finds the last of each, so the last entry is
    // the one changed.
    if (lie > 0)
      py << "b=bytearray(open(sys.argv[1],'rb').read())\n"
            "l=b.rfind(b'PK\\x03\\x04'); struct.pack_into('<I',b,l+22," << lie << ")\n"
            "c=b.rfind(b'PK\\x01\\x02'); struct.pack_into('<I',b,c+24," << lie << ")\n"
            "open(sys.argv[1],'wb').write(b)\n";
    ASSERT_EQ(testenv::RunTool({"python3", "-c", py.str(), path}), 0);
  };
  // The packages break the limits in different ways. In all.zip each file is below 1000 bytes, but
  // three times 900 makes 2700, more than 2500. In lies.zip the last file claims 500 bytes and
  // yields 4000, so it can be caught only while unpacking.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> entries;
    int lie;
    const char* message;  // "" when no limit is named
  } cases[] = {
      {"file.zip", {{"small.js", 10}, {"big.js", 1500}}, 0,
       "file.zip: the file big.js would unpack to more than 0 MB; the script package was not unpacked."},
      {"all.zip", {{"a.js", 900}, {"b.js", 900}, {"c.js", 900}}, 0,
       "all.zip: its files would unpack to more than 0 MB; the script package was not unpacked."},
      {"lies.zip", {{"small.js", 10}, {"bomb.js", 4000}}, 500, ""},
  };
  for (const Case& c : cases) {
    make(scripts + "/" + c.name, c.entries, c.lie);
    std::string why;
    EXPECT_EQ(UnpackScriptPackage(scripts + "/" + c.name, scripts, limits, &why), -1) << c.name;
    if (*c.message) {
      EXPECT_EQ(why, c.message);
    }
    // Small files stand before the offending one, so a package refused halfway would leave them
    // behind. Anything in the folder that is not a ZIP counts as such a leftover.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(scripts))
      if (e.path().extension() != ".zip") left.push_back(e.path().filename().string());
    EXPECT_TRUE(left.empty()) << c.name << ": " << (left.empty() ? "" : left.front());
    // Removed so that neither the next case nor the rebuild at the end meets this package.
    fs::remove(scripts + "/" + c.name);
  }
  // Within the limits the same package unpacks whole; the rebuild reports
  // a refused one.
  make(scripts + "/fine.zip", {{"small.js", 10}, {"big.js", 900}}, 0);
  EXPECT_EQ(UnpackScriptPackage(scripts + "/fine.zip", scripts, limits), 2);
  EXPECT_EQ(fs::file_size(scripts + "/big.js"), 900u);
  make(scripts + "/file.zip", {{"huge.js", 1500}}, 0);
  std::vector<std::string> refused;
  ASSERT_TRUE(RebuildScriptCatalog(scripts, ini, &refused, limits));
  // fine.zip is still in the folder and keeps within the limits, so file.zip alone is reported.
  ASSERT_EQ(refused.size(), 1u);
  // Compares only the start of the message, up to the name of the file that was too large.
  EXPECT_EQ(refused[0].substr(0, 28), "file.zip: the file huge.js w");
  EXPECT_FALSE(fs::exists(scripts + "/huge.js"));
}

TEST(ReadHeaderValue, FirstLineWithTheKey) {
  const std::string path = testenv::TempDir() + "/header.js";
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before it is read.
  std::ofstream(path) << std::string(300, 'a') << "KXName=cut\n// KXName= Title\n// KXName=second\n";
  // The 300-character line is read in pieces; the key in its second piece counts.
  EXPECT_EQ(ReadHeaderValue(path.c_str(), "KXName="), "cut\n");
  std::ofstream(path) << "// KXName= Title\n";
  // The value is the rest of the line as it stands, with its leading blank and its newline.
  EXPECT_EQ(ReadHeaderValue(path.c_str(), "KXName="), " Title\n");
  // A missing key and a missing file both give an empty string, so a caller cannot tell them
  // apart.
  EXPECT_EQ(ReadHeaderValue(path.c_str(), "KXSubmenu="), "");
  EXPECT_EQ(ReadHeaderValue("/nonexistent/file", "KXName="), "");
}
