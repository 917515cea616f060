/*
 * Evaluates an arithmetic text by recursive descent: sum calls product, product calls primary, and
 * primary calls sum again for parentheses, which gives * and / precedence over + and -. All of
 * them advance one shared position and clear one shared ok flag, which eval tests at the end.
 */
#include "Expr.h"

#include <cctype>
#include <cstdlib>

namespace artgen {

namespace {
// Holds references to the caller's text and variables, so it must not outlive them.
struct Parser {
    const std::string& s;
    const std::map<std::string, double>& vars;
    size_t i = 0;
    bool ok = true;

    void skip() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    double primary() {
        skip();
        if (i >= s.size()) { ok = false; return 0; }
        if (s[i] == '(') {
            ++i;
            const double v = sum();
            skip();
            if (i < s.size() && s[i] == ')') ++i; else ok = false;
            return v;
        }
        // Minus applies to the next primary only, so "-2*3" is (-2)*3, and "--2" gives 2.
        if (s[i] == '-') { ++i; return -primary(); }
        if (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.') {
            char* end = nullptr;
            // Exponents are read too, so "1e3" is 1000. A lone "." does not move the position, and
            // the character left over makes eval fail.
            const double v = std::strtod(s.c_str() + i, &end);
            i = size_t(end - s.c_str());
            return v;
        }
        if (std::isalpha(static_cast<unsigned char>(s[i])) || s[i] == '_') {
            const size_t b = i;
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
            const auto it = vars.find(s.substr(b, i - b));
            if (it == vars.end()) { ok = false; return 0; }
            return it->second;
        }
        ok = false;
        return 0;
    }
    double product() {
        double v = primary();
        // The loop groups from the left: "8/4/2" is 1, not 4.
        for (;;) {
            skip();
            if (i < s.size() && s[i] == '*') { ++i; v *= primary(); }
            else if (i < s.size() && s[i] == '/') {
                ++i;
                const double d = primary();
                // A zero divisor counts as a failure, so no infinity reaches the drawing code.
                if (d == 0) { ok = false; return 0; }
                v /= d;
            } else return v;
        }
    }
    double sum() {
        double v = product();
        for (;;) {
            skip();
            if (i < s.size() && s[i] == '+') { ++i; v += product(); }
            else if (i < s.size() && s[i] == '-') { ++i; v -= product(); }
            else return v;
        }
    }
};
}  // namespace

double Expr::eval(const std::string& text, const std::map<std::string, double>& vars, bool& ok) {
    Parser p{text, vars};
    const double v = p.sum();
    p.skip();
    // The whole text must be used up: "2 3" stops after the 2 and fails. Empty text fails in
    // primary.
    ok = p.ok && p.i == text.size();
    return ok ? v : 0;
}

}  // namespace artgen
