#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imagelib/ui/TwainScan.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/TestEnv.h"

// The test backend leaks a read buffer per scan. It is kept loaded so the
// leak report can name it and the report is left out.
extern "C" const char* __lsan_default_suppressions() { return KALVERO_LSAN_SUPPRESSIONS "leak:libsane-test\n"; }

namespace {

const bool kBackendPinned = [] {
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/sane/", "/usr/lib/aarch64-linux-gnu/sane/", "/usr/lib/sane/"})
    if (dlopen((std::string(dir) + "libsane-test.so.1").c_str(), RTLD_NOW | RTLD_NODELETE)) return true;
  return false;
}();

// SANE's "test" backend alone, set up by a configuration folder of our own.
// The backend reads it once per process, so a case with options of its own
// runs in a child process (InOwnProcess).
std::string SaneConfig(const std::string& name, const std::string& options) {
  const std::string dir = testenv::TempDir() + "/sane-" + name;
  QDir().mkpath(QString::fromStdString(dir));
  const std::string dll = "test\n";
  const std::string conf = "number_of_devices 2\nresolution 20\n" + options;
  testenv::WriteBytes(dir + "/dll.conf", std::vector<uint8_t>(dll.begin(), dll.end()));
  testenv::WriteBytes(dir + "/test.conf", std::vector<uint8_t>(conf.begin(), conf.end()));
  setenv("SANE_CONFIG_DIR", dir.c_str(), 1);
  return dir;
}

// A PNM as scanimage writes it: P4, P5 or P6 with maxval 255 or 65535.
struct Pnm {
  char kind = 0;
  int w = 0, h = 0, maxval = 1;
  std::vector<uint8_t> data;
};

bool ParsePnm(const std::vector<uint8_t>& b, Pnm& out) {
  size_t i = 0;
  auto token = [&]() {
    std::string t;
    while (i < b.size()) {
      if (b[i] == '#') {
        while (i < b.size() && b[i] != '\n') ++i;
      } else if (isspace(b[i])) {
        if (!t.empty()) break;
        ++i;
      } else {
        t += char(b[i++]);
      }
    }
    return t;
  };
  const std::string magic = token();
  if (magic.size() != 2 || magic[0] != 'P') return false;
  out.kind = magic[1];
  out.w = std::atoi(token().c_str());
  out.h = std::atoi(token().c_str());
  if (out.kind != '4') out.maxval = std::atoi(token().c_str());
  ++i;  // the single white space before the samples
  out.data.assign(b.begin() + long(i), b.end());
  return out.w > 0 && out.h > 0;
}

std::unique_ptr<CDib> ScanWith(CTwainScan& scan, bool eventLoop) {
  if (eventLoop) return scan.Scan(nullptr, "Kalvero");
  if (!scan.Open(nullptr, "Kalvero")) return nullptr;
  return scan.TransferPic();
}

int PickTest0(plat::HWnd, const std::vector<std::string>& devices) {
  for (size_t i = 0; i < devices.size(); ++i)
    if (devices[i].find("(test:0)") != std::string::npos) return int(i);
  return -1;
}

struct ScanCase {
  const char* name;
  const char* options;
  bool eventLoop;  // Scan, else Open + TransferPic
  int bits;
};

const ScanCase kCases[] = {
    {"grey8_slices", "mode Gray\ndepth 8\ntest-picture \"Grid\"\n", true, 8},
    {"colour8", "mode Color\ndepth 8\ntest-picture \"Color pattern\"\n", true, 24},
    {"colour8_select_fd", "mode Color\ndepth 8\ntest-picture \"Color pattern\"\nnon-blocking true\nselect-fd true\n",
     true, 24},
    // Non-blocking reads without a descriptor to wait on: read in slices.
    {"colour8_nonblocking_no_fd", "mode Color\ndepth 8\ntest-picture \"Color pattern\"\nnon-blocking true\n", true, 24},
    {"colour8_three_pass", "mode Color\ndepth 8\ntest-picture \"Color pattern\"\nthree-pass true\n", true, 24},
    {"colour16", "mode Color\ndepth 16\ntest-picture \"Color pattern\"\n", false, 24},
    {"grey16", "mode Gray\ndepth 16\ntest-picture \"Color pattern\"\n", false, 8},
    {"lineart", "mode Gray\ndepth 1\ntest-picture \"Grid\"\n", false, 1},
    {"grey8_hand_scanner", "mode Gray\ndepth 8\ntest-picture \"Grid\"\nhand-scanner true\n", false, 8},
};

class TwainScanPixels : public ::testing::TestWithParam<ScanCase> {};

void CheckAgainstScanimage(const ScanCase& c) {
  SaneConfig(c.name, c.options);
  std::vector<uint8_t> out;
  ASSERT_EQ(testenv::RunTool({"scanimage", "-d", "test", "--format=pnm"}, &out), 0);
  Pnm ref;
  ASSERT_TRUE(ParsePnm(out, ref));

  CTwainScan scan;
  scan.SetChooser(PickTest0);
  std::unique_ptr<CDib> img = ScanWith(scan, c.eventLoop);
  ASSERT_TRUE(img);
  EXPECT_EQ(scan.m_rcManager + scan.m_rcSource + scan.m_rcEnabled, 3);  // session closed
  EXPECT_EQ(scan.m_SrcId.name, "test:0");
  ASSERT_EQ(img->Width(), ref.w);
  ASSERT_EQ(img->Height(), ref.h);  // bottom-up
  ASSERT_EQ(img->Bits(), c.bits);
  EXPECT_EQ(img->m_DpiX, 20);
  EXPECT_EQ(img->m_DpiY, 20);

  const int bytesPerSample = ref.maxval > 255 ? 2 : 1;  // 16-bit PNM samples: high byte first
  int bad = 0;
  for (int y = 0; y < ref.h; ++y) {
    const uint8_t* row = img->Adr() + size_t(ref.h - 1 - y) * size_t(img->BPL());
    for (int x = 0; x < ref.w; ++x) {
      if (c.bits == 1) {
        const int black = (ref.data[size_t(y) * size_t((ref.w + 7) / 8) + size_t(x / 8)] >> (7 - x % 8)) & 1;
        const int index = (row[x / 8] >> (7 - x % 8)) & 1;  // 0 black, 1 white
        bad += black == index;
      } else if (c.bits == 8) {
        bad += row[x] != ref.data[(size_t(y) * size_t(ref.w) + size_t(x)) * size_t(bytesPerSample)];
      } else {
        const uint8_t* s = &ref.data[(size_t(y) * size_t(ref.w) + size_t(x)) * 3 * size_t(bytesPerSample)];
        const uint8_t* d = row + 3 * x;
        bad += d[2] != s[0] || d[1] != s[bytesPerSample] || d[0] != s[2 * bytesPerSample];
      }
    }
  }
  EXPECT_EQ(bad, 0);
  if (c.bits == 8) {
    plat::RgbQuad pal[256];
    ASSERT_EQ(img->ReadPalette(pal), 256);
    EXPECT_EQ(pal[77].red + pal[77].green + pal[77].blue, 3 * 77);
  }
}

TEST_P(TwainScanPixels, MatchesScanimage) {
  KALVERO_REQUIRE_TOOL(testenv::tools::kScanimage);
  IN_OWN_PROCESS(CheckAgainstScanimage(GetParam()), true);
}

INSTANTIATE_TEST_SUITE_P(Modes, TwainScanPixels, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

void CheckOpenTwice() {
  SaneConfig("twice", "mode Gray\n");
  int asked = 0;
  CTwainScan scan;
  scan.SetChooser([&](plat::HWnd h, const std::vector<std::string>& d) {
    ++asked;
    return PickTest0(h, d);
  });
  ASSERT_EQ(scan.Open(nullptr, "Kalvero"), 1);
  EXPECT_EQ(scan.m_rcManager + scan.m_rcSource + scan.m_rcEnabled, 0);
  EXPECT_EQ(scan.Open(nullptr, "Kalvero"), 1);
  EXPECT_EQ(asked, 1);
  scan.Close();
  EXPECT_EQ(scan.m_rcManager + scan.m_rcSource + scan.m_rcEnabled, 3);
  EXPECT_EQ(scan.m_Handle, nullptr);
}

// Closing a started device cancels the backend's reader thread.
TEST(TwainScan, OpenTwiceAsksOnce) { IN_OWN_PROCESS(CheckOpenTwice(), false); }

TEST(TwainScan, CancelledChoiceFailsOpenAfterInitOnly) {
  const testenv::ScopedEnv restore("SANE_CONFIG_DIR", std::getenv("SANE_CONFIG_DIR"));
  SaneConfig("cancel", "mode Gray\n");
  CTwainScan scan;
  std::vector<std::string> offered;
  scan.SetChooser([&](plat::HWnd, const std::vector<std::string>& d) {
    offered = d;
    return -1;
  });
  EXPECT_EQ(scan.Open(nullptr, "A product name longer than thirty-two characters"), 0);
  EXPECT_EQ(offered.size(), 2u);
  EXPECT_EQ(scan.m_rcManager, 0);
  EXPECT_EQ(scan.m_rcSource, 1);
  EXPECT_EQ(scan.m_rcEnabled, 1);
  EXPECT_EQ(scan.m_AppId.productName, "A product name longer than thirt");
  EXPECT_EQ(scan.m_AppId.language, 6);
  EXPECT_EQ(scan.m_AppId.country, 49);
  scan.Close();
  EXPECT_EQ(scan.m_rcManager, 1);
  EXPECT_EQ(scan.Scan(nullptr, "Kalvero"), nullptr);
  EXPECT_EQ(scan.m_rcManager, 1);
}

void CheckCancelledTransfer() {
  for (bool eventLoop : {true, false}) {
    // The descriptor lets the close wait for the backend's reader thread.
    SaneConfig("cancelled",
               "mode Gray\nenable-test-options true\nread-status-code \"SANE_STATUS_CANCELLED\"\nselect-fd true\n");
    CTwainScan scan;
    scan.SetChooser(PickTest0);
    EXPECT_EQ(ScanWith(scan, eventLoop), nullptr);
    EXPECT_EQ(scan.m_rcManager + scan.m_rcSource + scan.m_rcEnabled, 3);
    EXPECT_EQ(scan.m_Handle, nullptr);
  }
  // The device is free again afterwards.
  CTwainScan again;
  again.SetChooser(PickTest0);
  EXPECT_EQ(again.Open(nullptr, "Kalvero"), 1);
}

TEST(TwainScan, CancelledTransferGivesNullAndClosesTheDevice) { IN_OWN_PROCESS(CheckCancelledTransfer(), false); }

}  // namespace
