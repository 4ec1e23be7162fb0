/*
 * Tests reading plug-in properties in two stages: ReadFile finds the PiPL resources in the bytes
 * of a binary and returns them as blocks, and ParsePiPL turns one block into PiplProperties or
 * refuses it. The resources and the DLL are built in memory by the fixtures, so each test can
 * damage one detail at a time. Damaged input must lead to a refusal or a missing block, without a
 * read past the end of the buffer.
 */
#include "editor/automation/PiplReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/editor/automation/PluginFixtures.h"
#include "tests/support/TestEnv.h"

using namespace pluginfix;

namespace {

bool Parse(const Bytes& b, PiplProperties& p) { return CPiplReader::ParsePiPL(b.data(), b.size(), p); }

TEST(PiplReader, ReadsTheFiveProperties) {
  std::vector<Prop> props = Runnable("Blur", "Soft", "SoftMain");
  // Placed between the category and the name, so the later properties are found only if the
  // unknown one is skipped by its exact length.
  props.insert(props.begin() + 2, Cstr("vers", "ignored"));  // unknown keys are passed over
  PiplProperties p;
  ASSERT_TRUE(Parse(Pipl(props), p));
  EXPECT_EQ(p.category, "Blur");
  EXPECT_EQ(p.name, "Soft");
  EXPECT_EQ(p.entryPoint, "SoftMain");
}

TEST(PiplReader, CutsTextsTo63Characters) {
  // Both texts are longer than the limit and are shortened, not refused. The entry point is
  // treated differently: see the 64-byte case in the next test.
  const std::string longName(80, 'n'), longCategory(70, 'c');
  PiplProperties p;
  ASSERT_TRUE(Parse(Pipl(Runnable(longCategory, longName, "E")), p));
  EXPECT_EQ(p.name, longName.substr(0, 63));
  EXPECT_EQ(p.category, longCategory.substr(0, 63));
}

TEST(PiplReader, RefusesBadResources) {
  // The index follows the order in which Runnable lists its properties: kind, catg, name, wx86,
  // mode.
  const auto with = [](size_t index, Prop replacement) {
    std::vector<Prop> props = Runnable("C", "N", "Main");
    props[index] = std::move(replacement);
    return Pipl(props);
  };
  const auto without = [](size_t index) {
    std::vector<Prop> props = Runnable("C", "N", "Main");
    props.erase(props.begin() + long(index));
    return Pipl(props);
  };
  Bytes runnable = Pipl(Runnable("C", "N", "Main"));
  Bytes truncated(runnable.begin(), runnable.end() - 1);
  Prop pastEnd = Text("name", "N");
  // Only the declared length changes; the data is still a single character.
  pastEnd.length = 1000;
  Prop hugeLength = Text("catg", "C");
  // Close enough to 2^32 that a 32-bit sum of offset and length would wrap: 0xFFFFFFF0 + 16 is 0,
  // which would pass a plain end check.
  hugeLength.length = 0xFFFFFFF0u;
  Prop kindLength = Code4("kind", "8BFM");
  kindLength.data.push_back(0);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"kind 8BFA", with(0, Code4("kind", "8BFA"))},
      {"kind of 5 bytes", with(0, kindLength)},
      {"mode without RGB", with(4, Mode(0xEF))},
      {"no kind", without(0)},
      {"no catg", without(1)},
      {"no name", without(2)},
      {"no wx86", without(3)},
      {"no mode", without(4)},
      {"count beyond the properties", Pipl(Runnable("C", "N", "Main"), 6)},
      {"count of 2^32 - 1", Pipl(Runnable("C", "N", "Main"), 0xFFFFFFFEu)},
      {"last byte missing", truncated},
      {"length past the end", with(2, pastEnd)},
      {"length near 2^32", with(1, hugeLength)},
      {"entry point of 64 bytes", with(3, Cstr("wx86", std::string(64, 'e')))},
      {"header only", Bytes(8, 0)},
  };
  for (const auto& c : cases) {
    PiplProperties p;
    // A copy of exactly the resource's size, so that any over-read is seen
    // by the address sanitizer.
    std::vector<uint8_t> exact(c.bytes);
    EXPECT_FALSE(Parse(exact, p)) << c.what;
  }
  PiplProperties p;
  // The longest entry point accepted, one byte below the refused case, so the limit is pinned from
  // both sides.
  EXPECT_TRUE(Parse(with(3, Cstr("wx86", std::string(63, 'e'))), p));
  EXPECT_EQ(p.entryPoint.size(), 63u);
}

TEST(PiplReader, PeResourcesMatchObjdump) {
  KALVERO_REQUIRE_TOOL("objdump");
  const std::vector<Bytes> pipls = {Pipl(Runnable("One", "First", "A")), Pipl(Runnable("Two", "Second", "B"))};
  const Bytes dll = PeDll(pipls);
  const std::string path = testenv::WriteTemp("two.8bf", dll);
  std::vector<uint8_t> out;
  ASSERT_EQ(testenv::RunTool({"objdump", "-p", path}, &out), 0);
  const std::string text(out.begin(), out.end());
  ASSERT_NE(text.find("PIPL"), std::string::npos) << text;
  // objdump's leaves: address (an RVA) and size of each resource's data.
  std::vector<std::pair<unsigned long, unsigned long>> leaves;
  for (size_t at = text.find("Leaf: "); at != std::string::npos; at = text.find("Leaf: ", at + 1)) {
    unsigned long addr = 0, size = 0;
    // Both numbers must be read for a line to count, so other text starting with "Leaf: " is
    // passed over.
    if (std::sscanf(text.c_str() + at, "Leaf: Addr: 0x%lx, Size: 0x%lx", &addr, &size) == 2)
      leaves.emplace_back(addr, size);
  }
  ASSERT_EQ(leaves.size(), 2u) << text;

  std::vector<CPiplReader::Block> blocks;
  ASSERT_EQ(CPiplReader::ReadFile(dll, blocks), CPiplReader::Binary::Pe);
  ASSERT_EQ(blocks.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(blocks[i].size(), leaves[i].second);
    // The single section maps RVA 0x1000 to file offset 0x200.
    const size_t at = leaves[i].first - 0x1000 + 0x200;
    // Checked before the comparison below, which would otherwise read beyond the DLL if the
    // address were wrong.
    ASSERT_LE(at + leaves[i].second, dll.size());
    EXPECT_TRUE(std::equal(blocks[i].begin(), blocks[i].end(), dll.begin() + long(at)));
    // Also ties the result to the input, and shows that the blocks keep the order in which they
    // were built in.
    EXPECT_EQ(blocks[i], pipls[i]);
  }
}

TEST(PiplReader, TruncatedPeGivesNothing) {
  const Bytes dll = PeDll({Pipl(Runnable("One", "First", "A")), Pipl(Runnable("Two", "Second", "B"))});
  // Every cut of the file; each copy is exactly its size for the sanitizer.
  for (size_t size = 0; size < dll.size(); size += (size < 0x400 ? 1 : 7)) {
    const std::vector<uint8_t> cut(dll.begin(), dll.begin() + long(size));
    std::vector<CPiplReader::Block> blocks;
    // The returned kind is ignored, as it may differ with the place of the cut; only the blocks
    // matter here.
    CPiplReader::ReadFile(cut, blocks);
    for (const CPiplReader::Block& b : blocks) {
      PiplProperties p;
      // A block read from a cut file is whole or absent, never partial.
      EXPECT_TRUE(CPiplReader::ParsePiPL(b.data(), b.size(), p)) << size;
    }
  }
  // Without the last byte of the second PiPL only the first is left.
  const Bytes pipl2 = Pipl(Runnable("Two", "Second", "B"));
  std::vector<CPiplReader::Block> blocks;
  // The offset just past the second PiPL, so a copy that ends at end - 1 lacks exactly its last
  // byte.
  const size_t end = size_t(std::search(dll.begin(), dll.end(), pipl2.begin(), pipl2.end()) - dll.begin()) + pipl2.size();
  CPiplReader::ReadFile(std::vector<uint8_t>(dll.begin(), dll.begin() + long(end) - 1), blocks);
  EXPECT_EQ(blocks.size(), 1u);
  // 0x180 lies before the section data at 0x200, so no resource is left. The list still holds a
  // block from the previous call, which ReadFile must drop.
  CPiplReader::ReadFile(std::vector<uint8_t>(dll.begin(), dll.begin() + 0x180), blocks);
  EXPECT_TRUE(blocks.empty());
}

TEST(PiplReader, OtherFilesGiveNothing) {
  std::vector<CPiplReader::Block> blocks;
  // Signatures alone aren't enough: the "MZ" and ELF inputs start correctly but end before a
  // complete header.
  EXPECT_EQ(CPiplReader::ReadFile(Bytes{'M', 'Z'}, blocks), CPiplReader::Binary::None);
  EXPECT_EQ(CPiplReader::ReadFile(Bytes(4096, 0), blocks), CPiplReader::Binary::None);
  EXPECT_EQ(CPiplReader::ReadFile(Bytes{0x7F, 'E', 'L', 'F', 2, 1}, blocks), CPiplReader::Binary::None);
  EXPECT_TRUE(blocks.empty());
}

}  // namespace
