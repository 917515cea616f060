/*
 * Packs frames of mixed sizes into one sheet, then tests each against the sheet's bounds and each
 * pair for overlap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SheetPacker.h"

using artgen::PackedFrame;

TEST(SheetPacker, PlacesEveryFrameInsideTheSheetWithoutOverlap) {
    std::vector<PackedFrame> frames;
    const int sizes[][2] = {{120, 120}, {96, 44}, {64, 64}, {260, 100}, {640, 140}, {120, 120}, {30, 300}, {1100, 20}};
    for (const auto& s : sizes) frames.push_back({"f", s[0], s[1], 0, 0});
    int width = 1024;
    const int height = artgen::SheetPacker::pack(frames, width, 2);
    // The widest frame is 1100, and a padding of 2 on both sides makes 1104, more than the 1024
    // passed in.
    EXPECT_GE(width, 1104) << "a frame wider than the sheet widens it";
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto& a = frames[i];
        EXPECT_GE(a.x, 2);
        EXPECT_GE(a.y, 2);
        EXPECT_LE(a.x + a.w, width);
        EXPECT_LE(a.y + a.h, height);
        for (size_t j = i + 1; j < frames.size(); ++j) {
            const auto& b = frames[j];
            // Edges that merely touch count as apart, so this does not check the padding between
            // frames.
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << "frames " << i << " and " << j << " overlap";
        }
    }
    EXPECT_EQ(height % 4, 0);
}
