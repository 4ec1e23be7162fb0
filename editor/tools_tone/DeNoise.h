#pragma once
// Noise reduction with one threshold.
#include <memory>

#include "editor/shell/ToolParams.h"

struct DeNoiseValues {
  int threshold = 0;  // 0..256
};

extern const CToolDecl<DeNoiseValues> kDeNoise;

std::unique_ptr<CDib> ApplyDeNoise(CDib24Work& ops, CDib& src, const DeNoiseValues& values);
