#include "editor/automation/FilterPluginHost.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/Paint24.h"
#include "tests/editor/automation/PluginFixtures.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// A folder holding copies of the built test filters (name -> file name).
std::string FilterFolder(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
  const std::string dir = testenv::TempFolder(name);
  for (const auto& [filter, target] : files) {
    fs::create_directories(fs::path(dir + "/" + target).parent_path());
    fs::copy_file(std::string(KALVERO_TEST_FILTERS) + "/" + filter + ".8bf", dir + "/" + target,
                  fs::copy_options::overwrite_existing);
  }
  return dir;
}

// Picture rows top first, 3 bytes a pixel, whatever the row order.
std::vector<uint8_t> Pixels(CDib& dib, int w = -1, int h = -1) {
  CPaint24 p;
  EXPECT_TRUE(p.Init(dib));
  if (w < 0) w = dib.Width();
  if (h < 0) h = dib.Lines();
  std::vector<uint8_t> out;
  for (int y = 0; y < h; ++y) out.insert(out.end(), p.Adr(0, y), p.Adr(0, y) + 3 * w);
  return out;
}

CDib Noise(int w, int h, int bits = 24) {
  CDib dib(w, h, bits);
  uint32_t s = 12345;
  for (int y = 0; y < dib.Lines(); ++y)
    for (int x = 0; x < dib.BPL(); ++x) {
      s = s * 1103515245u + 12345u;
      dib.Adr()[size_t(y) * dib.BPL() + x] = uint8_t(s >> 16);
    }
  return dib;
}

// A host whose callbacks run test code.
class TestHost : public CFilterPluginHost {
 public:
  std::function<void(int32_t, int32_t)> progress;
  std::function<bool()> abort;
  int abortQuestions = 0;
  void OnProgress(int32_t done, int32_t total) override {
    if (progress) progress(done, total);
  }
  bool TestAbort() override {
    ++abortQuestions;
    return abort && abort();
  }
};

struct HostFixture : ::testing::Test {
  std::string dir = FilterFolder("run", {{"invert", "invert.8bf"},
                                         {"rate2", "sub/Half.8BF"},
                                         {"badrect", "badrect.8bf"},
                                         {"fail2", "fail2.8bf"},
                                         {"endless", "endless.8bf"}});
  TestHost host;
  void SetUp() override { ASSERT_EQ(host.Scan(nullptr, dir.c_str()), 5); }
  std::unique_ptr<CDib> RunNamed(const char* name, CDib& input) {
    for (const FilterEntry& e : host.Entries())
      if (e.Name == name) return host.Run(e.File.c_str(), e.Name.c_str(), input);
    ADD_FAILURE() << name;
    return nullptr;
  }
};

TEST_F(HostFixture, ScanListsFiltersWithAbsolutePathsInOrder) {
  std::vector<std::string> files, names;
  for (const FilterEntry& e : host.Entries()) {
    files.push_back(e.File);
    names.push_back(e.Name);
    EXPECT_FALSE(e.Windows);
  }
  // Sorted ignoring case, sub-folders included.
  EXPECT_EQ(files, (std::vector<std::string>{dir + "/badrect.8bf", dir + "/endless.8bf", dir + "/fail2.8bf",
                                             dir + "/invert.8bf", dir + "/sub/Half.8BF"}));
  EXPECT_EQ(names, (std::vector<std::string>{"Bad rect", "Endless", "Fails", "Invert", "Half"}));
  EXPECT_EQ(host.GetEntry(3).Category, "Kalvero Tests");
  EXPECT_EQ(host.GetEntry(3).EntryPoint, "InvertMain");
  EXPECT_EQ(host.Scan(nullptr, ""), 0);
  EXPECT_EQ(host.Scan(nullptr, (dir + "/missing").c_str()), 0);
}

TEST_F(HostFixture, InvertGivesTheNegativeAndKeepsTheInput) {
  // Odd width: rows with padding; both row orders of the input.
  for (bool topDown : {false, true}) {
    CDib input = Noise(37, 23);
    if (topDown) input.SwapVertical();
    const std::vector<uint8_t> before = Pixels(input);
    const int height = input.Height();
    std::unique_ptr<CDib> out = RunNamed("Invert", input);
    ASSERT_TRUE(out);
    EXPECT_EQ(Pixels(input), before);
    EXPECT_EQ(input.Height(), height);
    EXPECT_GT(out->Height(), 0);
    CDib24Work work;
    std::unique_ptr<CDib> negative = work.Negate(input);
    ASSERT_TRUE(negative);
    EXPECT_EQ(Pixels(*out), Pixels(*negative));
    std::vector<uint8_t> expected(before);
    for (uint8_t& v : expected) v = uint8_t(255 - v);
    EXPECT_EQ(Pixels(*out), expected);
  }
  EXPECT_EQ(CFilterPluginHost::Running(), nullptr);
}

TEST_F(HostFixture, ReducedInputLandsOnTheTopRowsAndIsUndone) {
  CDib input = Noise(100, 50);
  const std::vector<uint8_t> before = Pixels(input);
  std::unique_ptr<CDib> out = RunNamed("Half", input);
  ASSERT_TRUE(out);
  EXPECT_EQ(Pixels(input), before);
  CDib24Work work;
  std::unique_ptr<CDib> scaled = work.Scale(input, 50, 25, 1);
  ASSERT_TRUE(scaled);
  ASSERT_EQ(scaled->Width(), 50);
  ASSERT_EQ(scaled->Lines(), 25);
  // What the filter saw at rows 0..24 is the scaled input.
  EXPECT_EQ(Pixels(*out, 50, 25), Pixels(*scaled));
}

TEST_F(HostFixture, RectangleBeyondTheImageIsAnError) {
  CDib input = Noise(8, 6);
  std::unique_ptr<CDib> out = RunNamed("Bad rect", input);
  ASSERT_TRUE(out);
  CPaint24 p;
  ASSERT_TRUE(p.Init(*out));
  EXPECT_EQ(p.GetPixel(0, 0), plat::Rgb(101, 101, 101));  // 100 + error 1
  EXPECT_EQ(p.GetPixel(7, 5), plat::Rgb(101, 101, 101));
  // displayPixels drew the two RGB pixels at row 1, column 1 of the preview.
  CDib preview(host.Preview());
  CPaint24 v;
  ASSERT_TRUE(v.Init(preview));
  EXPECT_EQ(v.GetPixel(1, 1), plat::Rgb(10, 20, 30));
  EXPECT_EQ(v.GetPixel(2, 1), plat::Rgb(40, 50, 60));
  EXPECT_EQ(v.GetPixel(3, 1), plat::Rgb(0, 0, 0));
}

TEST_F(HostFixture, FailuresLeaveTheInputAlone) {
  const std::string invert = dir + "/invert.8bf";
  int secondRuns = 0;
  host.progress = [&](int32_t, int32_t) {
    CDib other = Noise(4, 4);
    EXPECT_EQ(host.Run(invert.c_str(), "Invert", other), nullptr);
    TestHost another;
    another.Scan(nullptr, dir.c_str());
    EXPECT_EQ(another.Run(invert.c_str(), "Invert", other), nullptr);
    ++secondRuns;
  };
  CDib input = Noise(20, 40);
  const std::vector<uint8_t> before = Pixels(input);
  EXPECT_TRUE(RunNamed("Invert", input));  // the nested runs failed, this one not
  EXPECT_GT(secondRuns, 0);
  host.progress = nullptr;

  EXPECT_EQ(RunNamed("Fails", input), nullptr);
  EXPECT_EQ(Pixels(input), before);
  EXPECT_EQ(host.Run(invert.c_str(), "Half", input), nullptr);  // name of another file
  EXPECT_EQ(host.Run("invert.8bf", "Invert", input), nullptr);  // File compared exactly
  ASSERT_EQ(unlink(invert.c_str()), 0);
  EXPECT_EQ(host.Run(invert.c_str(), "Invert", input), nullptr);
  EXPECT_EQ(Pixels(input), before);
  EXPECT_EQ(CFilterPluginHost::Running(), nullptr);
}

TEST_F(HostFixture, EndlessFilterEndsByCancelOrCap) {
  CDib input = Noise(20, 10);
  const std::vector<uint8_t> before = Pixels(input);
  host.abort = [&] { return host.abortQuestions >= 50; };
  EXPECT_EQ(RunNamed("Endless", input), nullptr);
  EXPECT_EQ(host.abortQuestions, 50);
  host.abort = nullptr;
  host.abortQuestions = 0;
  EXPECT_EQ(RunNamed("Endless", input), nullptr);
  // The filter's own question and the host's after each pass.
  EXPECT_EQ(uint64_t(host.abortQuestions), 2 * CFilterPluginHost::MaxPasses(20, 10));
  EXPECT_EQ(Pixels(input), before);
}

TEST_F(HostFixture, OtherDepthsAreRefusedWithoutLoading) {
  const std::string mark = testenv::TempPath("loaded.mark");
  const testenv::ScopedEnv marking("KALVERO_TEST_FILTER_MARK", mark.c_str());
  for (int bits : {8, 32}) {
    CDib input = Noise(16, 16, bits);
    EXPECT_EQ(RunNamed("Invert", input), nullptr) << bits;
  }
  CDib empty;
  EXPECT_EQ(RunNamed("Invert", empty), nullptr);
  EXPECT_FALSE(fs::exists(mark));
  CDib input = Noise(16, 16);
  EXPECT_TRUE(RunNamed("Invert", input));
  EXPECT_TRUE(fs::exists(mark));
}

TEST_F(HostFixture, SameNameInTwoFilesToldApartByFile) {
  const std::string twins = FilterFolder("twins", {{"invert", "a.8bf"}, {"invert", "b.8bf"}});
  ASSERT_EQ(host.Scan(nullptr, twins.c_str()), 2);
  EXPECT_EQ(host.GetEntry(0).Name, host.GetEntry(1).Name);
  ASSERT_EQ(unlink((twins + "/a.8bf").c_str()), 0);
  CDib input = Noise(5, 5);
  EXPECT_EQ(host.Run((twins + "/a.8bf").c_str(), "Invert", input), nullptr);
  EXPECT_TRUE(host.Run((twins + "/b.8bf").c_str(), "Invert", input));
}

TEST(FilterPluginHost, WindowsFiltersAreListedButNotRun) {
  using namespace pluginfix;
  const std::string dir = testenv::TempFolder("windows");
  const Bytes dll = PeDll({Pipl(Runnable("Win", "One", "PluginMain")), Pipl(Runnable("Win", "Two", "PluginMain")),
                           Pipl({Code4("kind", "8BFM")})});
  ASSERT_TRUE(testenv::WriteBytes(dir + "/win.8bf", dll));
  ASSERT_TRUE(testenv::WriteBytes(dir + "/cut.8bf", Bytes(dll.begin(), dll.begin() + 0x1FF)));
  ASSERT_TRUE(testenv::WriteBytes(dir + "/text.8bf", Bytes{'h', 'i'}));
  CFilterPluginHost host;
  ASSERT_EQ(host.Scan(nullptr, dir.c_str()), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(host.GetEntry(i).Windows);
    EXPECT_EQ(host.GetEntry(i).File, dir + "/win.8bf");
  }
  EXPECT_EQ(host.GetEntry(1).Name, "Two");
  CDib input = Noise(4, 4);
  EXPECT_EQ(host.Run((dir + "/win.8bf").c_str(), "One", input), nullptr);
}

}  // namespace
