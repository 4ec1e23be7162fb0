#pragma once
// Soften / sharpen with one value v (0..640, 128 neutral) and a kind:
// below 64 a blur of 65 - v (mask-limited when a blur mask is given),
// 64..127 the unsharp mask v - 64, from 128 on GeoSharp (v - 128) / 2 for
// kind 0, the brightness unsharp mask for kind 1 and the RGB one for kind
// 2; kind 2 with a channel off always takes the per-channel form with v.
#include <memory>

#include "editor/shell/ToolParams.h"

struct SharpValues {
  int value = 128;  // 0..640
  int kind = 1;     // 0 deform, 1 brightness, 2 RGB
  int red = 1, green = 1, blue = 1;
};

extern const CToolDecl<SharpValues> kSharp;

// blurMask: the 8-bit mask the blur is limited to, or null.
std::unique_ptr<CDib> ApplySharp(CDib24Work& ops, CDib& src, const SharpValues& values, CDib* blurMask);
// The whole image: softening through the open mask editor's mask.
std::unique_ptr<CDib> ApplySharpWhole(CDib24Work& ops, CDib& src, const SharpValues& values);
