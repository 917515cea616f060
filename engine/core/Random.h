#pragma once
// The one shared random generator (Mersenne Twister), seedable for tests.
#include <cstdint>
#include <random>

namespace eng {

class Random {
  public:
    /// The shared generator.
    static Random& shared();

    void seed(uint32_t seed);
    /// A whole number from a to b, both included (the ends may come in either order).
    int intIn(int a, int b);
    /// A real number from a up to, not including, b (a when a == b; ends in either order).
    float realIn(float a, float b);
    double realInD(double a, double b);
    /// The underlying engine (for std distributions).
    std::mt19937& engine() { return engine_; }

  private:
    Random();
    std::mt19937 engine_;
};

}  // namespace eng
