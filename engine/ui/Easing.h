#pragma once
// Easing curves for animation tracks: each maps progress t in [0, 1] to eased progress, with
// ease(e, 0) = 0 and ease(e, 1) = 1 (Back and Elastic overshoot in between).

namespace px {

enum class Ease {
    Linear,
    Hold,  // keeps the segment's start value until its end
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,   // pulls back before leaving
    OutBack,  // overshoots, then settles
    OutBounce,
    OutElastic,
};

// Eased progress for t (clamped to [0, 1]).
float ease(Ease curve, float t);

}  // namespace px
