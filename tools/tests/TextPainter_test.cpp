#include <gtest/gtest.h>

#include "Canvas.h"
#include "TextPainter.h"

// A word whose letters run past the picture's edge must be reported, so the book is fixed instead
// of shipping a cut-off label; a word that only reaches the edge with its empty line box is fine.
TEST(TextPainter, ReportsTextCutByThePictureEdge) {
    artgen::TextPainter painter;
    artgen::TextStyle style;
    style.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    style.size = 20;
    style.outline = 2;
    struct Case {
        const char* text;
        float x, y;
        bool clipped;
    } cases[] = {
        {"DAILY", 60, 60, false},   // in the middle
        {"DAILY", 60, 112, true},   // centred 8 px above the bottom of a 120 px picture: letters cut
        {"JOUR", 60, 107, false},   // low, but the descending J still inside
        {"DAILY", 60, 8, true},     // cut at the top
        {"TAGESBONUS", 10, 60, true},  // runs off the left side
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at y " + std::to_string(c.y));
        artgen::Canvas canvas(120, 120);
        bool clipped = !c.clipped;
        ASSERT_TRUE(painter.draw(canvas, c.text, c.x, c.y, style, &clipped));
        EXPECT_EQ(clipped, c.clipped);
    }
}
