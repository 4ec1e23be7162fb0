#pragma once
// Edge-limited sharpening: amount (64 added for the unsharp mask) through
// the Sobel edge mask smoothed by radius.
#include <memory>

#include "editor/shell/ToolParams.h"

struct SmartSharpValues {
  int amount = 0;  // 0..192
  int radius = 0;  // 0..16
};

extern const CToolDecl<SmartSharpValues> kSmartSharp;

std::unique_ptr<CDib> ApplySmartSharp(CDib24Work& ops, CDib& src, const SmartSharpValues& values);
