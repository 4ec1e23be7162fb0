#pragma once
// Huffman byte packer. Compress turns a block of bytes into a self-describing
// bit stream (symbol set, code table, data, end code; bits packed from the most
// significant bit down, the last byte padded with 0 bits); Decompress turns
// such a stream back into the bytes. Both return a new array owned by the
// caller: empty for an empty input, null when memory runs out or (Decompress)
// the stream is damaged: cut short before the end code, or a code that leads
// nowhere. Reading never goes past the input. An object holds the state of one
// call and may be reused; concurrent calls need separate objects.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CHuffPack {
 public:
  CHuffPack();
  virtual ~CHuffPack();

  std::unique_ptr<std::vector<uint8_t>> Compress(const unsigned char* data, int length);
  std::unique_ptr<std::vector<uint8_t>> Decompress(const unsigned char* data, int length);

 private:
  static constexpr int kEnd = 256;      // end-of-data symbol
  static constexpr int kInner = 257;    // symbol of an inner tree node
  static constexpr int kSymbols = 257;

  // A code of up to 256 bits: byte k holds bits 8k..8k+7.
  struct t_bin_val {
    std::array<uint8_t, 32> bits{};
    uint16_t bitCount = 0;  // 0 = symbol absent
    uint8_t presence = 0;
    bool Bit(int i) const { return (bits[i >> 3] >> (i & 7)) & 1; }
  };
  // Tree nodes live in one vector; links are indices (-1 = none).
  struct s_tree {
    uint16_t symbol = kInner;
    uint32_t weight = 0;
    int left = -1;   // bit 1
    int right = -1;  // bit 0
  };

  std::unique_ptr<std::vector<uint8_t>> Run(const unsigned char* data, int length, bool pack);
  void beginning_of_data(const unsigned char* data, int length);
  int read_byte();
  int build_tree_encoding();
  void create_codes_table(int node, t_bin_val code);
  void write_header();
  void write_bits(uint32_t value, int count);
  void write_bin_val(const t_bin_val& code);
  void fill_encoding();
  void huffmanencoding();

  bool read_code_1_bit(int& bit);
  bool read_code_n_bits(int count, uint32_t& value);
  bool read_header();
  bool tree_encoding();
  bool huffmandecoding();

  std::unique_ptr<std::vector<uint8_t>> output;
  const unsigned char* input = nullptr;
  int length = 0;
  int position = 0;
  uint16_t outBitCount = 0;
  uint16_t outBits = 0;
  uint8_t inBitCount = 0;
  uint16_t inBits = 0;
  std::vector<s_tree> tree;
  std::array<t_bin_val, kSymbols> codes{};
};
