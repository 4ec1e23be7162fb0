/*
 * Packs bytes with a Huffman code built for the given input, and unpacks such streams. The packed
 * form is a header with the symbols and their codes, then the code of each input byte, an end
 * symbol and zero bits up to a full byte. Run resets the object, then either packs in two passes
 * over the input or rebuilds the tree from the header and walks it bit by bit. Input position, bit
 * buffers, code table and output are members shared by the steps, so one object can serve only one
 * call at a time.
 */
#include "imagelib/ops/HuffPack.h"

#include <algorithm>
#include <new>

CHuffPack::CHuffPack() = default;
CHuffPack::~CHuffPack() = default;

void CHuffPack::beginning_of_data(const unsigned char* data, int len) {
  input = data;
  length = len;
  position = 0;
  outBitCount = outBits = 0;
  inBitCount = 0;
  inBits = 0;
  tree.clear();
  codes = {};
}

int CHuffPack::read_byte() { return position < length ? input[position++] : -1; }

// Builds the code tree of the input and returns its root.
int CHuffPack::build_tree_encoding() {
  tree.assign(kSymbols, s_tree{});
  for (int s = 0; s < kSymbols; ++s) tree[s].symbol = uint16_t(s);
  for (int c; (c = read_byte()) >= 0;) ++tree[c].weight;
  // The end symbol counts once. Together with at least one input byte this gives two or more
  // leaves, so the root is an inner node and each used symbol has a code of at least one bit; a
  // bitCount of 0 can therefore mean unused.
  tree[kEnd].weight = 1;

  std::vector<int> list;
  for (int s = 0; s < kSymbols; ++s)
    if (tree[s].weight) list.push_back(s);
  auto heavier = [this](int a, int b) { return tree[a].weight > tree[b].weight; };
  std::stable_sort(list.begin(), list.end(), heavier);
  // The two lightest nodes, at the back of the list, are joined until one is left. For the input
  // "aab" the end symbol and b (weight 1 each) are joined first, then that node and a, which gives
  // a = 0, b = 10 and end = 11.
  while (list.size() > 1) {
    s_tree inner;
    inner.left = list.back();
    inner.right = list[list.size() - 2];
    inner.weight = tree[inner.left].weight + tree[inner.right].weight;
    tree.push_back(inner);
    list.pop_back();
    list.back() = int(tree.size()) - 1;
    std::stable_sort(list.begin(), list.end(), heavier);
  }
  return list.front();
}

// A leaf's code is its path from the root: left appends 1, right 0, the new
// bit becoming the least significant one.
void CHuffPack::create_codes_table(int node, t_bin_val code) {
  const s_tree& n = tree[node];
  if (n.symbol != kInner) {
    codes[n.symbol] = code;
    return;
  }
  auto append = [](t_bin_val c, int bit) {
    // Shifts the 256-bit code left by one, carrying the top bit of each byte into the next; going
    // from the highest byte down reads each lower byte before it changes.
    for (int k = 31; k > 0; --k) c.bits[k] = uint8_t((c.bits[k] << 1) | (c.bits[k - 1] >> 7));
    c.bits[0] = uint8_t((c.bits[0] << 1) | bit);
    ++c.bitCount;
    return c;
  };
  create_codes_table(n.left, append(code, 1));
  create_codes_table(n.right, append(code, 0));
}

// Bits are collected most significant first and appended a byte at a time.
void CHuffPack::write_bits(uint32_t value, int count) {
  while (count > 0) {
    // At most 8 bits are added to the up to 7 still waiting, so 16 bits are enough for outBits.
    const int take = std::min(count, 8);
    count -= take;
    outBits = uint16_t((outBits << take) | ((value >> count) & ((1u << take) - 1)));
    outBitCount = uint16_t(outBitCount + take);
    if (outBitCount >= 8) {
      outBitCount = uint16_t(outBitCount - 8);
      output->push_back(uint8_t(outBits >> outBitCount));
    }
  }
}

void CHuffPack::write_bin_val(const t_bin_val& code) {
  // Whole bytes of the code from its top, then the rest.
  int i = code.bitCount;
  while (i >= 8) {
    // An 11-bit code first sends bits 3 to 10, put together from two bytes, and then bits 0 to 2
    // from the first byte.
    const int lo = i - 8;  // bits lo .. lo + 7
    const uint32_t v = lo % 8 == 0 ? code.bits[lo / 8]
                                   : uint32_t(((code.bits[lo / 8] >> (lo % 8)) |
                                               (lo / 8 + 1 < 32 ? code.bits[lo / 8 + 1] << (8 - lo % 8) : 0)) &
                                              0xFF);
    write_bits(v, 8);
    i = lo;
  }
  if (i > 0) write_bits(uint32_t(code.bits[0] & ((1u << i) - 1)), i);
}

void CHuffPack::fill_encoding() {
  // With 3 bits waiting, 5 zero bits complete the byte. The decoder stops at the end symbol and
  // does not interpret them.
  if (outBitCount) write_bits(0, 8 - outBitCount);
}

void CHuffPack::write_header() {
  int n = 0;
  for (int s = 0; s < 256; ++s) n += codes[s].bitCount ? 1 : 0;
  // Below 32 byte values a list is shorter than a map with one bit per value: 31 values take 6 +
  // 31 * 8 = 254 bits against 257, while 32 would take 262.
  if (n < 32) {
    write_bits(0, 1);
    write_bits(uint32_t(n - 1), 5);
    for (int s = 0; s < 256; ++s)
      if (codes[s].bitCount) write_bits(uint32_t(s), 8);
  } else {
    write_bits(1, 1);
    for (int s = 0; s < 256; ++s) write_bits(codes[s].bitCount ? 1 : 0, 1);
  }
  for (int s = 0; s < kSymbols; ++s) {
    const t_bin_val& c = codes[s];
    if (!c.bitCount) continue;
    // The length is stored minus one, in 5 bits up to 32 and in 8 bits above: length 12 is written
    // as 0 and then 01011. Codes follow in symbol order, the order in which read_header expects
    // them.
    if (c.bitCount <= 32) {
      write_bits(0, 1);
      write_bits(c.bitCount - 1u, 5);
    } else {
      write_bits(1, 1);
      write_bits(c.bitCount - 1u, 8);
    }
    write_bin_val(c);
  }
}

void CHuffPack::huffmanencoding() {
  // Empty input gives empty output with no header, and Run turns empty input back into empty
  // output.
  if (length <= 0) return;
  const int root = build_tree_encoding();
  create_codes_table(root, t_bin_val{});
  tree.clear();
  write_header();
  // Counting the weights has used up the input; without the rewind only the end symbol would
  // follow the header.
  position = 0;
  for (int c; (c = read_byte()) >= 0;) write_bin_val(codes[c]);
  write_bin_val(codes[kEnd]);
  fill_encoding();
}

bool CHuffPack::read_code_1_bit(int& bit) {
  if (inBitCount == 0) {
    const int c = read_byte();
    if (c < 0) return false;
    inBits = uint16_t(c);
    inBitCount = 8;
  }
  --inBitCount;
  bit = (inBits >> inBitCount) & 1;
  return true;
}

bool CHuffPack::read_code_n_bits(int count, uint32_t& value) {
  value = 0;
  for (int i = 0; i < count; ++i) {
    int bit;
    if (!read_code_1_bit(bit)) return false;
    value = (value << 1) | uint32_t(bit);
  }
  return true;
}

bool CHuffPack::read_header() {
  uint32_t form, v;
  if (!read_code_n_bits(1, form)) return false;
  if (form == 0) {
    uint32_t n;
    if (!read_code_n_bits(5, n)) return false;
    // The stored number is one less than the count, hence the inclusive bound.
    for (uint32_t i = 0; i <= n; ++i) {
      if (!read_code_n_bits(8, v)) return false;
      codes[v].presence = 1;
    }
  } else {
    for (int s = 0; s < 256; ++s) {
      if (!read_code_n_bits(1, v)) return false;
      codes[s].presence = uint8_t(v);
    }
  }
  codes[kEnd].presence = 1;
  for (int s = 0; s < kSymbols; ++s) {
    t_bin_val& c = codes[s];
    if (!c.presence) continue;
    uint32_t wide, len;
    if (!read_code_n_bits(1, wide) || !read_code_n_bits(wide ? 8 : 5, len)) return false;
    c.bitCount = uint16_t(len + 1);
    // Bits arrive highest first, as write_bin_val sent them, and go straight to their final
    // places.
    for (int i = c.bitCount - 1; i >= 0; --i) {
      int bit;
      if (!read_code_1_bit(bit)) return false;
      c.bits[i >> 3] = uint8_t(c.bits[i >> 3] | (bit << (i & 7)));
    }
  }
  return true;
}

// The decoding tree from the header's codes. A code that runs through or
// onto another symbol's node makes the stream invalid.
bool CHuffPack::tree_encoding() {
  tree.assign(1, s_tree{});
  for (int s = 0; s < kSymbols; ++s) {
    const t_bin_val& c = codes[s];
    if (!c.presence) continue;
    int node = 0;
    for (int i = c.bitCount - 1; i >= 0; --i) {
      // Reaching a symbol with bits left means that its code is a prefix of this one, as with 1
      // and then 10.
      if (tree[node].symbol != kInner) return false;
      int& next = c.Bit(i) ? tree[node].left : tree[node].right;
      if (next < 0) {
        next = int(tree.size());
        tree.push_back(s_tree{});  // may move the vector: next is not used after
      }
      node = c.Bit(i) ? tree[node].left : tree[node].right;
    }
    // The reverse case: a node with children means this code is a prefix of one already placed. A
    // node with a symbol means the same code twice.
    if (tree[node].symbol != kInner || tree[node].left >= 0 || tree[node].right >= 0) return false;
    tree[node].symbol = uint16_t(s);
  }
  return true;
}

bool CHuffPack::huffmandecoding() {
  if (!read_header() || !tree_encoding()) return false;
  int node = 0;
  for (;;) {
    int bit;
    if (!read_code_1_bit(bit)) return false;
    node = bit ? tree[node].left : tree[node].right;
    // The header may leave branches without a code; a bit leading there ends decoding as a
    // failure.
    if (node < 0) return false;
    const int s = tree[node].symbol;
    if (s == kInner) continue;
    // Only the end symbol ends the loop with success, so a stream cut short is reported as
    // damaged.
    if (s == kEnd) return true;
    output->push_back(uint8_t(s));
    node = 0;
  }
}

// One call of either direction from a clean state; memory running out (and
// for unpacking a damaged stream) gives null.
std::unique_ptr<std::vector<uint8_t>> CHuffPack::Run(const unsigned char* data, int len, bool pack) {
  std::unique_ptr<std::vector<uint8_t>> result;
  try {
    beginning_of_data(data, data ? len : 0);
    output = std::make_unique<std::vector<uint8_t>>();
    if (length > 0) output->reserve(pack ? size_t(length) + 64 : size_t(length) * 2);
    if (pack) huffmanencoding();
    // The output is handed over only on success. After a failed decode the bytes written so far
    // are dropped below and the caller gets null, whereas empty input gives an empty vector.
    if (pack || length < 1 || huffmandecoding()) result = std::move(output);
  } catch (...) {
    result.reset();
  }
  tree.clear();
  output.reset();
  return result;
}

std::unique_ptr<std::vector<uint8_t>> CHuffPack::Compress(const unsigned char* data, int len) {
  return Run(data, len, true);
}

std::unique_ptr<std::vector<uint8_t>> CHuffPack::Decompress(const unsigned char* data, int len) {
  return Run(data, len, false);
}
