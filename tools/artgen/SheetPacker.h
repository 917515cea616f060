#pragma once
// Packs pictures into one sheet texture (shelves, tallest first) for a sprite-sheet plist.
#include <string>
#include <vector>

namespace artgen {

struct PackedFrame {
    std::string name;
    int w = 0, h = 0;  // size of the picture
    int x = 0, y = 0;  // place in the sheet (top-left, y down)
};

class SheetPacker {
public:
    /// Places frames (w, h set) into a sheet of the given width with a gap of pad pixels; sets
    /// x, y and answers the sheet height (rounded up to a multiple of 4). A frame wider than the
    /// sheet makes the sheet that wide.
    static int pack(std::vector<PackedFrame>& frames, int& width, int pad);
};

}  // namespace artgen
