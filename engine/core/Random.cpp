#include "core/Random.h"

#include <algorithm>
#include <cmath>

namespace eng {

Random::Random() : engine_(5489u) {}

Random& Random::shared() {
    static Random instance;
    return instance;
}

void Random::seed(uint32_t seed) { engine_.seed(seed); }

int Random::intIn(int a, int b) {
    if (a > b) std::swap(a, b);
    return std::uniform_int_distribution<int>(a, b)(engine_);
}

float Random::realIn(float a, float b) {
    if (a == b) return a;
    if (a > b) std::swap(a, b);
    // Rounding the double draw to float can land on b; keep the upper end out here too.
    float v = static_cast<float>(realInD(a, b));
    if (v >= b) v = std::nextafter(b, a);
    return v;
}

double Random::realInD(double a, double b) {
    if (a == b) return a;
    if (a > b) std::swap(a, b);
    // std::uniform_real_distribution may round up to b itself; the upper end stays out.
    double v = a + (b - a) * std::generate_canonical<double, 53>(engine_);
    if (v >= b) v = std::nextafter(b, a);
    return v;
}

}  // namespace eng
