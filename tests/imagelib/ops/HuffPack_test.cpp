#include <gtest/gtest.h>

#include <random>

#include "imagelib/ops/HuffPack.h"

namespace {

// Bits of a stream, most significant first.
struct BitWriter {
  std::vector<uint8_t> v;
  int n = 0;
  void Put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i, ++n) {
      if ((n & 7) == 0) v.push_back(0);
      v.back() = uint8_t(v.back() | (((value >> i) & 1) << (7 - (n & 7))));
    }
  }
};

struct BitReader {
  const std::vector<uint8_t>& v;
  size_t pos = 0;
  uint32_t Take(int n) {
    uint32_t r = 0;
    for (int i = 0; i < n; ++i, ++pos) r = (r << 1) | ((v.at(pos >> 3) >> (7 - (pos & 7))) & 1);
    return r;
  }
};

std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& in) {
  CHuffPack hp;
  auto packed = hp.Compress(in.data(), int(in.size()));
  EXPECT_TRUE(packed);
  if (!packed) return {};
  auto out = hp.Decompress(packed->data(), int(packed->size()));
  EXPECT_TRUE(out);
  return out ? *out : std::vector<uint8_t>{};
}

}  // namespace

TEST(HuffPack, HeaderOfAbc) {
  const uint8_t abc[] = {'a', 'b', 'c'};
  CHuffPack hp;
  auto s = hp.Compress(abc, 3);
  ASSERT_TRUE(s);
  BitReader r{*s};
  EXPECT_EQ(r.Take(1), 0u);  // list form
  EXPECT_EQ(r.Take(5), 2u);  // three values
  EXPECT_EQ(r.Take(8), 97u);
  EXPECT_EQ(r.Take(8), 98u);
  EXPECT_EQ(r.Take(8), 99u);
  for (int i = 0; i < 4; ++i) {  // a, b, c, end: length 2 in the short form
    EXPECT_EQ(r.Take(1), 0u);
    EXPECT_EQ(r.Take(5), 1u);
    r.Take(2);
  }
  // 62 header bits, 3 data codes and the end code (8 bits), 2 padding bits.
  EXPECT_EQ(s->size(), 9u);
  EXPECT_EQ(s->back() & 0x3, 0);
  EXPECT_EQ(RoundTrip({'a', 'b', 'c'}), (std::vector<uint8_t>{'a', 'b', 'c'}));
}

TEST(HuffPack, MapFormAndSingleByte) {
  std::vector<uint8_t> many;
  for (int i = 0; i < 32; ++i) many.push_back(uint8_t(i * 7));
  CHuffPack hp;
  auto s = hp.Compress(many.data(), int(many.size()));
  ASSERT_TRUE(s);
  BitReader r{*s};
  EXPECT_EQ(r.Take(1), 1u);  // map form
  for (int v = 0; v < 256; ++v) EXPECT_EQ(r.Take(1), (v % 7 == 0 && v / 7 < 32) ? 1u : 0u) << v;
  EXPECT_EQ(RoundTrip(many), many);

  const std::vector<uint8_t> same(1000, 0x55);
  s = hp.Compress(same.data(), int(same.size()));
  ASSERT_TRUE(s);
  BitReader q{*s};
  EXPECT_EQ(q.Take(1), 0u);
  EXPECT_EQ(q.Take(5), 0u);
  EXPECT_EQ(q.Take(8), 0x55u);
  for (int i = 0; i < 2; ++i) {  // the byte and the end symbol: length 1
    EXPECT_EQ(q.Take(1), 0u);
    EXPECT_EQ(q.Take(5), 0u);
    q.Take(1);
  }
  EXPECT_EQ(RoundTrip(same), same);
}

TEST(HuffPack, EmptyInputs) {
  CHuffPack hp;
  auto s = hp.Compress(nullptr, 0);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->empty());
  const uint8_t one = 1;
  s = hp.Compress(&one, -5);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->empty());
  s = hp.Decompress(&one, 0);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->empty());
}

TEST(HuffPack, RandomMegabyteRoundTrip) {
  std::mt19937 rng(1234);
  std::vector<uint8_t> in(1 << 20);
  // Skewed bytes so the codes have many lengths, some beyond 8 bits.
  std::geometric_distribution<int> g(0.05);
  for (auto& b : in) b = uint8_t(std::min(g(rng), 255));
  EXPECT_EQ(RoundTrip(in), in);
  std::uniform_int_distribution<int> u(0, 255);
  for (auto& b : in) b = uint8_t(u(rng));
  EXPECT_EQ(RoundTrip(in), in);
}

TEST(HuffPack, DecodesTheWideLengthForm) {
  // Symbol 65 with a 40-bit code in the 8-bit length form, end code "1".
  BitWriter w;
  w.Put(0, 1);
  w.Put(0, 5);
  w.Put(65, 8);
  w.Put(1, 1);
  w.Put(39, 8);
  w.Put(0, 20);
  w.Put(0, 20);
  w.Put(0, 6);
  w.Put(1, 1);
  for (int i = 0; i < 3; ++i) {
    w.Put(0, 20);
    w.Put(0, 20);
  }
  w.Put(1, 1);
  CHuffPack hp;
  auto out = hp.Decompress(w.v.data(), int(w.v.size()));
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, (std::vector<uint8_t>{65, 65, 65}));
}

TEST(HuffPack, MalformedStreamsFailWithoutOverRead) {
  std::mt19937 rng(99);
  std::vector<uint8_t> in(5000);
  for (auto& b : in) b = uint8_t(rng() % 40);
  CHuffPack hp;
  auto packed = hp.Compress(in.data(), int(in.size()));
  ASSERT_TRUE(packed);
  // Every proper prefix lacks the end code. Copies on the heap let the
  // address sanitizer catch a read past the end.
  for (size_t n : {size_t(1), size_t(2), size_t(10), packed->size() / 2, packed->size() - 1}) {
    std::vector<uint8_t> cut(packed->begin(), packed->begin() + n);
    EXPECT_FALSE(hp.Decompress(cut.data(), int(cut.size()))) << n;
  }
  // Random streams: whatever they decode to, they never over-read.
  for (int t = 0; t < 200; ++t) {
    std::vector<uint8_t> junk(1 + rng() % 300);
    for (auto& b : junk) b = uint8_t(rng());
    hp.Decompress(junk.data(), int(junk.size()));
  }
  // Two codes that are the same: the tree can't hold both.
  BitWriter dup;
  dup.Put(0, 1);
  dup.Put(1, 5);
  dup.Put(0, 8);
  dup.Put(1, 8);
  for (uint32_t code : {0u, 0u, 1u}) {
    dup.Put(0, 6);
    dup.Put(code, 1);
  }
  dup.Put(0, 8);
  EXPECT_FALSE(hp.Decompress(dup.v.data(), int(dup.v.size())));
  // A data bit that leads nowhere: symbol 7 = "1", end = "01", data "00".
  BitWriter hole;
  hole.Put(0, 1);
  hole.Put(0, 5);
  hole.Put(7, 8);
  hole.Put(0, 6);
  hole.Put(1, 1);
  hole.Put(0, 1);
  hole.Put(1, 5);
  hole.Put(1, 2);
  hole.Put(0, 2);
  EXPECT_FALSE(hp.Decompress(hole.v.data(), int(hole.v.size())));
  // The object is reusable after failures.
  auto again = hp.Decompress(packed->data(), int(packed->size()));
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, in);
}
