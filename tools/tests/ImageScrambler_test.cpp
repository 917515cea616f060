/*
 * Pins the scrambled byte layout, the effect of a repeated run and the choice of files by
 * extension.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageScrambler.h"

using scramble::ImageScrambler;

TEST(ImageScrambler, XorsWithTheKeysLowByteAndAppendsTheTrailer) {
    std::vector<uint8_t> bytes{0x00, 0xFF, 0x91, 0x12};
    ImageScrambler::scramble(bytes, 0x5A3C7E91u);
    // The key's low byte is 0x91, so 0xFF becomes 0x6E and 0x91 becomes 0x00; the twelve trailer
    // characters follow as plain text.
    const std::vector<uint8_t> expected{0x91, 0x6E, 0x00, 0x83, 'd', 'a', 't', 'a', 'e', 'n', 'c', 'r', 'y', 'p', 't', 'o'};
    EXPECT_EQ(bytes, expected);
    // A second run leaves a scrambled file alone, so re-staging never scrambles twice.
    ImageScrambler::scramble(bytes, 0x5A3C7E91u);
    EXPECT_EQ(bytes, expected);
}

TEST(ImageScrambler, ScramblesOnlyTheExtensionsTheGameDescrambles) {
    struct Case {
        const char* path;
        bool scrambled;
    };
    // Case matters, and only the ending of the last path component counts: "dir.png/file" and
    // "x.png.json" are both left out.
    const Case cases[] = {{"a/b.png", true}, {"b.jpg", true}, {"c.PNG", false}, {"d.jpeg", false}, {"e.plist", false},
                          {"dir.png/file", false}, {"noext", false}, {"x.png.json", false}};
    for (const Case& c : cases) EXPECT_EQ(ImageScrambler::isScrambledKind(c.path), c.scrambled) << c.path;
}
