// The section store from several threads at once: creating, querying,
// converting and deleting sections that other threads may delete meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "platform/SectionStore.h"
#include "tests/platform/PackedTestUtil.h"

TEST(SectionStore, ConcurrentCreateQueryDelete) {
  constexpr int kSlots = 64;
  std::atomic<plat::HSection> slots[kSlots];
  for (auto& s : slots) s = nullptr;
  const auto header = packtest::Header(64, 48, 24);
  const std::vector<uint8_t> pixels(size_t(plat::RowBytes(64, 24)) * 48, 0x5A);
  std::atomic<int> created{0}, deleted{0};
  auto worker = [&](unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(pixels.size());
    for (int i = 0; i < 3000; ++i) {
      std::atomic<plat::HSection>& slot = slots[rng() % kSlots];
      switch (rng() % 4) {
        case 0: {  // create into an empty slot
          plat::HSection s = plat::CreateSection(packtest::Info(header));
          ASSERT_NE(s, nullptr);
          plat::HSection expected = nullptr;
          if (slot.compare_exchange_strong(expected, s))
            ++created;
          else
            plat::DeleteSection(s);
          break;
        }
        case 1: {  // delete whatever is there (another thread may still use it)
          plat::HSection s = slot.exchange(nullptr);
          if (s) {
            EXPECT_TRUE(plat::DeleteSection(s));
            EXPECT_FALSE(plat::DeleteSection(s));
            ++deleted;
          }
          break;
        }
        default: {  // use a handle that may be deleted at any moment
          plat::HSection s = slot.load();
          plat::SectionDesc d;
          if (plat::QuerySection(s, &d)) {
            EXPECT_EQ(d.bm.width, 64);
            EXPECT_EQ(d.bm.height, 48);
          }
          std::vector<uint8_t> info = header;
          plat::SetSectionBits(s, 0, 48, pixels.data(), pixels.size(), packtest::Info(header));
          const int got = plat::GetSectionBits(s, 0, 48, out.data(), out.size(), packtest::Info(info));
          if (got) {
            EXPECT_EQ(got, 48);
          }
          plat::FlipSectionRowOrder(s);
          plat::FlipSectionRowOrder(s);
          const plat::ColorRef c = plat::SectionPixel(s, 3, 3);
          EXPECT_TRUE(c == 0xFFFFFFFFu || c == 0x5A5A5Au || c == 0) << std::hex << c;
          break;
        }
      }
    }
  };
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 6; ++t) threads.emplace_back(worker, 1234 + t);
  for (auto& th : threads) th.join();
  for (auto& s : slots) {
    plat::HSection h = s.exchange(nullptr);
    if (h) {
      EXPECT_TRUE(plat::DeleteSection(h));
      ++deleted;
    }
  }
  EXPECT_EQ(created.load(), deleted.load());
  EXPECT_GT(created.load(), 100);
}

// The memory of a deleted section comes back for the next one at once (the
// allocator's free lists are last in, first out): its old handle must still
// be refused, and deleting through it must leave the new section alive.
TEST(SectionStore, StaleHandlesNeverNameANewSection) {
  const auto header = packtest::Header(4, 4, 24);
  plat::HSection stale = plat::CreateSection(packtest::Info(header));
  ASSERT_NE(stale, nullptr);
  ASSERT_TRUE(plat::DeleteSection(stale));
  for (int i = 0; i < 1000; ++i) {
    plat::HSection fresh = plat::CreateSection(packtest::Info(header));
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, stale) << "after " << i << " sections";
    EXPECT_FALSE(plat::IsSection(stale));
    EXPECT_FALSE(plat::DeleteSection(stale));
    ASSERT_TRUE(plat::IsSection(fresh));
    ASSERT_TRUE(plat::DeleteSection(fresh));
    stale = fresh;
  }
}

TEST(SectionStore, StaleAndForeignHandlesAreRefused) {
  const auto header = packtest::Header(4, 4, 8);
  plat::HSection s = plat::CreateSection(packtest::Info(header));
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(plat::IsSection(s));
  ASSERT_TRUE(plat::DeleteSection(s));
  plat::SectionDesc d;
  plat::RgbQuad q[4];
  uint8_t bits[64];
  std::vector<uint8_t> info = header;
  EXPECT_FALSE(plat::IsSection(s));
  EXPECT_FALSE(plat::QuerySection(s, &d));
  EXPECT_FALSE(plat::FlipSectionRowOrder(s));
  EXPECT_EQ(plat::GetSectionColors(s, 0, 4, q), 0);
  EXPECT_EQ(plat::SetSectionColors(s, 0, 4, q), 0);
  EXPECT_EQ(plat::GetSectionBits(s, 0, 4, bits, sizeof(bits), packtest::Info(info)), 0);
  EXPECT_EQ(plat::SetSectionBits(s, 0, 4, bits, sizeof(bits), packtest::Info(header)), 0);
  EXPECT_EQ(plat::SectionPixel(s, 0, 0), 0xFFFFFFFFu);
  int local = 0;
  EXPECT_FALSE(plat::IsSection(reinterpret_cast<plat::HSection>(&local)));
  EXPECT_FALSE(plat::DeleteSection(nullptr));
}
