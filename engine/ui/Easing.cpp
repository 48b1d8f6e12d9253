/*
 * Maps animation progress to eased progress, with one closed formula for most curves and a
 * piecewise helper for the bounce. ease() clamps t before choosing a curve, so the formulas rely
 * on t being in [0, 1].
 */
#include "engine/ui/Easing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace px {

namespace {
constexpr float backOvershoot = 1.70158f;

// Four parabolas, each shifted to its own low point and raised so that neighbours meet at 1. At t
// = 1/d the first gives 1 and the second gives 0.25 + 0.75 = 1; at t = 1 the last gives 0.015625 +
// 0.984375 = 1.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float ease(Ease curve, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::Hold:
            return t < 1 ? 0.f : 1.f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
        case Ease::InSine:
            return 1 - std::cos(t * pi / 2);
        case Ease::OutSine:
            return std::sin(t * pi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(t * pi)) / 2;
        case Ease::InBack:
            return t * t * ((backOvershoot + 1) * t - backOvershoot);
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + u * u * ((backOvershoot + 1) * u + backOvershoot);
        }
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::OutElastic:
            // The ends bypass the formula, which at t = 1 would give about 1.0005 instead of 1.
            if (t <= 0 || t >= 1) return t;
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * pi / 3)) + 1;
    }
    return t;
}

}  // namespace px
