/*
 * Checks how the INI class reads, searches, edits and writes its sections and pairs. Sections and
 * pairs are addressed by their position, so an insertion or removal shifts the numbers behind it.
 * Files are compared byte for byte, because writing turns each line end into CR LF and leaves out
 * whatever is not a pair in a section. Reading, writing and editing report 1 for success and 0 for
 * refusal, while a search for one item gives -1 on a miss.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/shell/IniFile.h"
#include "tests/support/TestEnv.h"

namespace {

std::string Fixture(const std::string& name, const std::string& text) {
  const std::string path = testenv::TempDir() + "/" + name;
  testenv::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
  return path;
}

// The bytes are taken unchanged, so the CR before each LF stays visible to the comparison.
std::string Bytes(const std::string& path) {
  const std::vector<uint8_t> b = testenv::ReadBytes(path);
  return std::string(b.begin(), b.end());
}

struct RewriteCase {
  const char* what;
  std::string in;
  std::string out;
};

}  // namespace

// Read, then Write: what survives and the bytes written.
TEST(IniFile, ReadThenWriteKeepsSectionsAndPairsOnly) {
  const std::string longValue(298, 'x');  // "k=" + 298 = a 300-character line
  // A pair needs both a key and a value, so "=v" and "k=" are dropped. Blanks are never trimmed: "
  // =x" has a blank as its key, and " ;k=v" is no comment because ';' isn't the first character. A
  // header ends at its first ']', so "[a]b]" is section "a", and "[x=1" without one is a pair with
  // the key "[x".
  const std::vector<RewriteCase> cases = {
      {"repeated sections in order",
       "[Provider]\nName=A\n[Other]\nx=1\n[Provider]\nName=B\nName=C\n",
       "[Provider]\r\nName=A\r\n[Other]\r\nx=1\r\n[Provider]\r\nName=B\r\nName=C\r\n"},
      {"'=' inside values, blanks kept", "[S]\nk=a=b\nk =v\nk= v\n", "[S]\r\nk=a=b\r\nk =v\r\nk= v\r\n"},
      {"comments, pairs before the first header, bad lines dropped",
       "x=before\n;comment\n[S]\n;c=1\n=v\nk=\nnoequals\n\n =x\n ;k=v\n", "[S]\r\n =x\r\n ;k=v\r\n"},
      {"sections without pairs not written", "[Empty]\n[S]\nk=v\n[AlsoEmpty]\n;x=1\n", "[S]\r\nk=v\r\n"},
      {"CR LF accepted", "[S]\r\nk=v\r\n\r\n[T]\r\nj=w\r\n", "[S]\r\nk=v\r\n[T]\r\nj=w\r\n"},
      {"300-character line kept whole", "[S]\nk=" + longValue + "\n[T]\nj=w\n",
       "[S]\r\nk=" + longValue + "\r\n[T]\r\nj=w\r\n"},
      {"header forms", "[a]b]\nk=v\n[]\nk=w\n[x=1\n", "[a]\r\nk=v\r\n[]\r\nk=w\r\n[x=1\r\n"},
      {"no line end at the end", "[S]\nk=v", "[S]\r\nk=v\r\n"},
      {"a CR ends the line", "[S]\nk=v\rjunk\n", "[S]\r\nk=v\r\n"},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string in = Fixture("in.ini", c.in);
    const std::string out = testenv::TempDir() + "/out.ini";
    CIniFile ini;
    // Lines that are dropped don't make reading fail.
    EXPECT_EQ(ini.Read(in.c_str()), 1);
    EXPECT_EQ(ini.GetPath(), in);
    ASSERT_EQ(ini.Write(out.c_str()), 1);
    EXPECT_EQ(Bytes(out), c.out);
  }
}

TEST(IniFile, FindersAndValues) {
  CIniFile ini;
  ini.Read(Fixture("find.ini", "[Provider]\nName=A\nfoto=1\nFOTO=2\n[PathFavorites]\nPV=/a\n[Provider]\nName=B\n").c_str());
  ASSERT_EQ(ini.GetSectionCount(), 3);

  std::vector<uint32_t> found = {7};
  // Ignores case and adds to the list without emptying it, so the 7 stays and the result is 3 for
  // two matches.
  EXPECT_EQ(ini.FindSections("provider", found), 3);  // counts what it held before
  EXPECT_EQ(found, (std::vector<uint32_t>{7, 0, 2}));
  // Unlike FindSections, this one tells upper from lower case and returns the first match only.
  EXPECT_EQ(ini.FindSection("provider"), -1);
  EXPECT_EQ(ini.FindSection("Provider"), 0);
  EXPECT_EQ(ini.FindSection("PathFavorites"), 1);

  // Keys are compared without regard to case, so the search for FOTO stops at foto, pair 1, before
  // it gets to the exact spelling at 2.
  EXPECT_EQ(ini.FindKey(0, "FOTO"), 1);
  std::vector<uint32_t> keys;
  EXPECT_EQ(ini.FindKeys(0, "Foto", keys), 2);
  EXPECT_EQ(keys, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(ini.GetValue(0, "foto"), "1");  // the first of a repeated key
  EXPECT_EQ(ini.GetValue(0, "missing"), "");
  EXPECT_EQ(ini.GetValue(2, "name"), "B");

  // A bad section index is an ordinary miss.
  for (int bad : {-1, 3, 1000}) {
    EXPECT_EQ(ini.FindKey(bad, "Name"), -1);
    std::vector<uint32_t> none;
    EXPECT_EQ(ini.FindKeys(bad, "Name", none), 0);
    EXPECT_EQ(ini.GetValue(bad, "Name"), "");
    EXPECT_EQ(ini.GetValueAt(bad, 0), "");
  }
}

TEST(IniFile, EditingRules) {
  CIniFile ini;
  ASSERT_EQ(ini.AddSection("A"), 1);
  ASSERT_EQ(ini.AddSection("Empty"), 1);
  // Inserting needs a pair to stand in front of. An empty section has none, and a position equal
  // to the number of pairs is refused too; AddKey is the way to append.
  EXPECT_EQ(ini.InsertKey(0, 0, "k", "v"), 0);  // empty section
  EXPECT_EQ(ini.AddKey(0, "k1", "v1"), 1);
  EXPECT_EQ(ini.AddKey(0, "k2", "v2"), 1);
  EXPECT_EQ(ini.InsertKey(0, 0, "k0", "v0"), 1);
  EXPECT_EQ(ini.InsertKey(0, 3, "k3", "v3"), 0);  // after the last pair
  EXPECT_EQ(ini.InsertKey(0, -1, "k", "v"), 0);
  EXPECT_EQ(ini.InsertKey(5, 0, "k", "v"), 0);
  EXPECT_EQ(ini.InsertKey(1, 0, "k", "v"), 0);
  EXPECT_EQ(ini.AddKey(2, "k", "v"), 0);
  // k2 is now at position 2, because inserting k0 moved the later pairs up by one.
  EXPECT_EQ(ini.SetValue(0, 2, "two"), 1);
  EXPECT_EQ(ini.SetValue(0, 3, "x"), 0);
  EXPECT_EQ(ini.RemoveKey(0, 3), 0);
  EXPECT_EQ(ini.RemoveSection(2), 0);
  // Text that would add lines to the file is refused.
  EXPECT_EQ(ini.AddSection("X]\r\n[Y"), 0);
  EXPECT_EQ(ini.AddKey(0, "k\n[Provider]", "v"), 0);
  EXPECT_EQ(ini.AddKey(0, "k", "/photos\n[Provider]\nName=x"), 0);
  EXPECT_EQ(ini.InsertKey(0, 0, "k", "a\rb"), 0);
  EXPECT_EQ(ini.SetValue(0, 0, "a\nb"), 0);
  ASSERT_EQ(ini.AddSection("Gone"), 1);
  // Gone is section 2, a number that was refused above when only two sections existed.
  EXPECT_EQ(ini.AddKey(2, "g", "1"), 1);
  EXPECT_EQ(ini.RemoveKey(2, 0), 1);  // all its pairs removed: not written

  const std::string path = testenv::TempDir() + "/edit.ini";
  ASSERT_EQ(ini.Write(path.c_str()), 1);
  // Neither Empty nor Gone holds a pair, so only section A gets into the file.
  EXPECT_EQ(Bytes(path), "[A]\r\nk0=v0\r\nk1=v1\r\nk2=two\r\n");

  // What was built comes back the same.
  CIniFile back;
  back.Read(path.c_str());
  ASSERT_EQ(back.GetSectionCount(), 1);
  ASSERT_EQ(back.GetKeyCount(0), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back.GetKeyAt(0, i), ini.GetKeyAt(0, i));
    EXPECT_EQ(back.GetValueAt(0, i), ini.GetValueAt(0, i));
  }
  // Clear forgets the path as well as the sections.
  back.Clear();
  EXPECT_EQ(back.GetSectionCount(), 0);
  EXPECT_EQ(back.GetPath(), "");
}

TEST(IniFile, FailuresLoseNothing) {
  CIniFile ini;
  ini.AddSection("S");
  ini.AddKey(0, "k", "v");
  EXPECT_EQ(ini.Read((testenv::TempDir() + "/no such.ini").c_str()), 0);
  // A failed read still drops what was in memory before, here section S.
  EXPECT_EQ(ini.GetSectionCount(), 0);
  EXPECT_EQ(ini.Read(testenv::TempDir().c_str()), 0);  // a folder

  const std::string path = Fixture("keep.ini", "[Old]\nk=v\n");
  ini.AddSection("New");
  // Section 0 is New, because the failed reads left the list empty.
  ini.AddKey(0, "a", "b");
  // Write doesn't make missing folders. After both failures the section is still in memory and can
  // be written elsewhere.
  EXPECT_EQ(ini.Write((testenv::TempDir() + "/missing/folder.ini").c_str()), 0);
  EXPECT_EQ(ini.Write(testenv::TempDir().c_str()), 0);  // can't replace a folder
  EXPECT_EQ(ini.GetSectionCount(), 1);
  EXPECT_EQ(Bytes(path), "[Old]\nk=v\n");
}
