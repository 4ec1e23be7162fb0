#pragma once
// A 3x3 kernel: nine signed weights in row order, the row above the pixel
// first, left to right (weight k applies to column x - 1 + k % 3, row
// y - 1 + k / 3, rows counted from the top). Its weight sum is the divisor,
// 0 = no division.
#include <cstdint>

struct IMat3 {
  int32_t m[9];
  int32_t& operator[](int k) { return m[k]; }
  int32_t operator[](int k) const { return m[k]; }
  int32_t Sum() const {
    int32_t s = 0;
    for (int32_t w : m) s += w;
    return s;
  }
};
