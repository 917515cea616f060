#pragma once
// Arithmetic on the numbers of a picture description: "w/2 - 10", "(h-40)*0.5".
#include <map>
#include <string>

namespace artgen {

class Expr {
public:
    /// Evaluates + - * / with parentheses, unary minus and the named variables. Sets ok to false
    /// (and answers 0) on a syntax error or an unknown name.
    static double eval(const std::string& text, const std::map<std::string, double>& vars, bool& ok);
};

}  // namespace artgen
