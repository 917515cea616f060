/*
 * Runs Expr::eval over a table of readable texts and a table of unreadable ones, checking both the
 * returned number and the ok flag.
 */
#include <gtest/gtest.h>

#include "Expr.h"

using artgen::Expr;

TEST(Expr, EvaluatesTheArithmeticOfAPictureDescription) {
    const std::map<std::string, double> vars{{"w", 720}, {"h", 1280}};
    struct Case {
        const char* text;
        double value;
    };
    // Chains must group from the left: 10-4-3 is 3, where grouping from the right would give 9.
    const Case cases[] = {{"42", 42}, {"w/2", 360}, {"w/2 - 10", 350}, {"(h-40)*0.5", 620}, {"-w/4", -180},
                          {"2*3+4", 10}, {"2*(3+4)", 14}, {"10-4-3", 3}, {"8/4/2", 1}, {"h*0.7-60", 836}, {".5*w", 360}};
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_DOUBLE_EQ(Expr::eval(c.text, vars, ok), c.value) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
}

TEST(Expr, RejectsWhatItCannotRead) {
    const std::map<std::string, double> vars{{"w", 10}};
    for (const char* bad : {"", "w+", "(w", "w)", "x*2", "w/0", "2 3", "{c}*2"}) {
        // Starts opposite to the expected result, so an eval that leaves ok untouched fails.
        bool ok = true;
        EXPECT_EQ(Expr::eval(bad, vars, ok), 0) << bad;
        EXPECT_FALSE(ok) << bad;
    }
}
