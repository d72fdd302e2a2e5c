// Golden pictures stored as PNG files beside the tests: a rendered picture is compared with
// its stored copy within a per-channel tolerance; with QX_UPDATE_GOLDENS set in the
// environment the picture is written as the new golden instead.
#pragma once

#include "ptypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qxtest
{
// rgba: width x height pixels of four bytes, top row first. Passes when at most
// `allowedPixels` pixels differ by more than `tolerance` in a channel.
::testing::AssertionResult MatchesGolden(const std::vector<u8>& rgba, u32 width, u32 height,
                                         const std::string& path, int tolerance = 8,
                                         u32 allowedPixels = 64);
} // namespace qxtest
