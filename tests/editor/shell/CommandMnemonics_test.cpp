// The menus' mnemonic marks in the program's command table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "editor/shell/CommandTable.h"

namespace {

// The mnemonic character of a label, 0 when it has none.
char Mnemonic(const std::string& label) {
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != '&') continue;
    if (label[i + 1] != '&') return char(std::tolower(static_cast<unsigned char>(label[i + 1])));
    ++i;
  }
  return 0;
}

}  // namespace

TEST(CommandMnemonics, NoTwoEntriesOfOneMenuShareALetter) {
  const CCommandTable& table = CCommandTable::Program();
  ASSERT_FALSE(table.All().empty());
  // Every menu's entries (items and submenus), each counted once.
  std::map<std::string, std::set<std::string>> entries;
  for (const CommandInfo& info : table.All()) {
    std::string prefix;
    size_t start = 0;
    for (size_t slash = info.path.find('/'); slash != std::string::npos; slash = info.path.find('/', start)) {
      const std::string parent = info.path.substr(0, slash);
      const size_t next = info.path.find('/', slash + 1);
      const std::string entry = info.path.substr(0, next);
      entries[parent].insert(entry);
      start = slash + 1;
    }
  }
  // Every letter of "Print index" already marks another entry of the File
  // menu, and no reassignment frees one: it shares the "i" of the Exif
  // submenu (the letter then steps between the two).
  const std::set<std::pair<std::string, std::string>> shared{{"File/Print index", "File/Exif"}};
  int marked = 0;
  for (const auto& [menu, paths] : entries) {
    std::map<char, std::string> owner;
    for (const std::string& path : paths) {
      const std::string label = table.Label(path);
      std::string text = path.substr(path.rfind('/') + 1);
      std::replace(text.begin(), text.end(), '\x1f', '/');  // a slash of the item's own text
      EXPECT_EQ(StripMnemonic(label), text) << path;
      const char c = Mnemonic(label);
      if (!c) continue;
      ++marked;
      if (const auto [at, fresh] = owner.emplace(c, path); !fresh) {
        EXPECT_TRUE(shared.count({path, at->second}) || shared.count({at->second, path}))
            << menu << ": '" << c << "' on " << path << " and " << at->second;
      }
    }
  }
  EXPECT_GT(marked, 150);
  // The top menus as the menu bar shows them.
  const std::map<std::string, std::string> tops = {{"File", "&File"},           {"Edit", "&Edit"},
                                                   {"View", "&View"},           {"Image", "&Image"},
                                                   {"Transform", "&Transform"}, {"Effects", "Effe&cts"},
                                                   {"Extras", "E&xtras"}};
  for (const auto& [path, label] : tops) EXPECT_EQ(table.Label(path), label);
  // Submenus keep the mark of the rows that name them; the slash of an item's
  // own text survives.
  EXPECT_EQ(table.Find(1092)->path, "File/Exif/Export exif-data");
  EXPECT_EQ(table.Find(32886)->text, "Soften/Sharpen");
  EXPECT_EQ(table.Find(32886)->label, "&Soften/Sharpen");
  EXPECT_EQ(table.Find(32922)->label, "Print &index");
}

TEST(CommandMnemonics, StripKeepsDoubledAmpersand) {
  EXPECT_EQ(StripMnemonic("Effe&cts"), "Effects");
  EXPECT_EQ(StripMnemonic("Black && White"), "Black & White");
  EXPECT_EQ(StripMnemonic("tail&"), "tail&");
  CCommandTable t;
  ASSERT_TRUE(t.LoadText("7\t&File/E&xif/&Seven\t\t0\t-\tx\n8\t&File/&Eight\t\t0\t-\tx\n"));
  EXPECT_EQ(t.Find(7)->path, "File/Exif/Seven");
  EXPECT_EQ(t.Label("File/Exif"), "E&xif");
  EXPECT_EQ(t.Label("File"), "&File");
  EXPECT_EQ(t.Label("File/Nothing"), "Nothing");
}
