/*
 * Builds keyframe tracks and clips and evaluates them. The key overloads all widen their value to
 * four floats and go through insert, which keeps keys in time order; sample and endTime depend on
 * that order. Events are kept sorted the same way, so length needs only the last one.
 */
#include "engine/ui/AnimationClip.h"

#include <algorithm>

namespace px {

// upper_bound puts a key after those of equal time, so two keys at one time stay in the order
// added and make a jump.
Track& Track::insert(Keyframe k) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                               [](float t, const Keyframe& other) { return t < other.time; });
    keys_.insert(at, k);
    return *this;
}

Track& Track::key(float time, float value, Ease curve) {
    return insert({time, {value, value, value, value}, curve});
}

Track& Track::key(float time, Vec2 value, Ease curve) {
    return insert({time, {value.x, value.y, 0, 0}, curve});
}

Track& Track::key(float time, Color value, Ease curve) {
    return insert({time, {value.r, value.g, value.b, value.a}, curve});
}

TrackValue Track::sample(float t) const {
    if (keys_.empty()) return {};
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The two returns above leave t strictly between the first and last key, so next - 1 and next
    // both exist. Linear keys 0 at 1 s and 10 at 3 s, sampled at 1.5 s, give u = 0.25 and the
    // value 2.5.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                 [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    float span = b.time - a.time;
    float u = span > 0 ? ease(b.ease, (t - a.time) / span) : 1.f;
    if (property_ == TrackProperty::Active) u = u < 1 ? 0.f : 1.f;  // flags step at keys
    TrackValue v;
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = a.value[i] + (b.value[i] - a.value[i]) * u;
    return v;
}

Track& AnimationClip::track(TrackProperty property, std::string target) {
    return tracks_.emplace_back(property, std::move(target));
}

AnimationClip& AnimationClip::event(float time, std::string action) {
    AnimationEvent e{time, std::move(action)};
    auto at = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const AnimationEvent& other) { return t < other.time; });
    events_.insert(at, std::move(e));
    return *this;
}

// A positive explicit length wins even when keys or events lie beyond it.
float AnimationClip::length() const {
    if (length_ > 0) return length_;
    float end = 0;
    for (const Track& t : tracks_) end = std::max(end, t.endTime());
    if (!events_.empty()) end = std::max(end, events_.back().time);
    return end;
}

}  // namespace px
