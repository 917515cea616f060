/*
 * Places frames left to right on shelves, tallest first, by sorting a list of indices instead of
 * the frames, so the caller's order is kept.
 */
#include "SheetPacker.h"

#include <algorithm>
#include <numeric>

namespace artgen {

int SheetPacker::pack(std::vector<PackedFrame>& frames, int& width, int pad) {
    for (const auto& f : frames) width = std::max(width, f.w + 2 * pad);
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a].h > frames[b].h; });
    int x = pad, y = pad, shelf = 0;
    for (size_t i : order) {
        auto& f = frames[i];
        if (x + f.w + pad > width) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        f.x = x;
        f.y = y;
        x += f.w + pad;
        shelf = std::max(shelf, f.h);
    }
    const int h = y + shelf + pad;
    // Integer division rounds up to a multiple of 4: 129 becomes 132, 128 stays.
    return (h + 3) / 4 * 4;
}

}  // namespace artgen
