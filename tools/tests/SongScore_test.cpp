#include <gtest/gtest.h>

#include <cmath>

#include "SongScore.h"

using songtool::SongScore;

TEST(SongScore, PitchNamesFollowTheKeyboard) {
    struct Case {
        const char* name;
        double hz;
    };
    // A-2 is the lowest key; c1 is middle C; a1 the 440 Hz A; c5 the top key.
    const Case cases[] = {{"A-2", 27.5}, {"B-2", 30.868}, {"C-1", 32.703}, {"C-0", 65.406}, {"c", 130.81},
                          {"c1", 261.63}, {"#c1", 277.18}, {"a1", 440.0}, {"b1", 493.88}, {"c2", 523.25},
                          {"#f2", 739.99}, {"c4", 2093.0}, {"b4", 3951.1}, {"c5", 4186.0}};
    for (const Case& c : cases) EXPECT_NEAR(SongScore::frequency(c.name), c.hz, c.hz * 1e-4) << c.name;
    for (const char* other : {"mute", "empty", "C-99", "h1", "c6", "#", ""}) EXPECT_EQ(SongScore::frequency(other), 0) << other;
}

TEST(SongScore, TimesNotesByTheCatalogueTempoAndCountsTiles) {
    // The chapter's own bpm (200) is not what times the notes: the catalogue's 120 is.
    const char* file = R"({"chapters":[{"bpm":200,"baseBeats":32,"periods":[
        {"main":"c1[K],O[L],(c1&e1)[J],C-99[L]","second":"c[K],g[K],c[J]"}]}]})";
    SongScore s;
    ASSERT_TRUE(s.parse(file, 120));
    ASSERT_EQ(s.periods().size(), 1u);
    EXPECT_NEAR(s.mainSeconds(), (16 + 8 + 32 + 8) * 60.0 / (120 * 32), 1e-6);
    EXPECT_NEAR(s.secondSeconds(), 64 * 60.0 / (120 * 32), 1e-6);
    EXPECT_EQ(s.tilesNum(), 3);   // the rest is no tile
    EXPECT_EQ(s.fullScore(), 5);  // 1 + (ceil(2) + 1) + 1
    EXPECT_EQ(s.periods()[0].main[2].names, (std::vector<std::string>{"c1", "e1"}));
    EXPECT_FALSE(s.parse("[1,2]", 120));
    EXPECT_FALSE(s.parse(R"({"chapters": 3})", 120));
}
