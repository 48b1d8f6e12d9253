#pragma once
// AnimationClip: a code-built tween. Tracks move properties of the animator's object or of a
// descendant through keyframes with easing; events at clip times call named actions of the
// object's behaviours. Clips play once (holding their last pose) or loop.
//
// Track values by property:
// - Position: an (x, y) offset added to the target's local position (so code may keep moving
//   the object while it animates); Rotation: degrees added to its local rotation;
// - Scale: an (x, y) factor of the target's scale as it was when the track first touched it;
// - Alpha / Color: the alpha / colour of the target's Image (or Text when it has no Image);
// - Active: the target's active flag (a value above 0.5 shows it); it steps, never blends.

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Easing.h"

namespace px {

enum class TrackProperty { Position, Rotation, Scale, Alpha, Color, Active };

// Up to four numbers; which ones count depends on the property (x, y / degrees / r, g, b, a).
using TrackValue = std::array<float, 4>;

struct Keyframe {
    float time = 0;  // seconds from the clip's start
    TrackValue value{};
    Ease ease = Ease::Linear;  // curve of the segment that ends at this key
};

class Track {
public:
    Track(TrackProperty property, std::string target) : property_(property), target_(std::move(target)) {}

    // Adds a key; keys may be added in any order. A single number fills every component.
    Track& key(float time, float value, Ease curve = Ease::Linear);
    Track& key(float time, Vec2 value, Ease curve = Ease::Linear);
    Track& key(float time, Color value, Ease curve = Ease::Linear);
    // The value at time t: the first key's before it, the last key's after it.
    TrackValue sample(float t) const;

    TrackProperty property() const { return property_; }
    // Path of the animated object from the animator's object: "" for itself, "a/b" for the
    // child "b" of its child "a" (inactive children included).
    const std::string& target() const { return target_; }
    const std::vector<Keyframe>& keys() const { return keys_; }
    // Time of the last key (0 without keys).
    float endTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

private:
    Track& insert(Keyframe k);
    TrackProperty property_;
    std::string target_;
    std::vector<Keyframe> keys_;  // sorted by time
};

// A call of a named action of the animator object's behaviours at a clip time.
struct AnimationEvent {
    float time = 0;  // seconds from the clip's start
    std::string action;
};

class AnimationClip {
public:
    // A clip of `length` seconds (0: as long as its last key or event).
    explicit AnimationClip(float length = 0, bool looping = false) : loop(looping), length_(length) {}

    // Adds a track; the reference stays valid while the clip lives.
    Track& track(TrackProperty property, std::string target = {});
    // Adds an event at `time` seconds.
    AnimationClip& event(float time, std::string action);

    // Duration in seconds: the given length, or the last key or event time.
    float length() const;
    void setLength(float seconds) { length_ = seconds; }
    // Whether the clip starts over at its end.
    bool loop = false;

    const std::deque<Track>& tracks() const { return tracks_; }
    // Events sorted by time.
    const std::vector<AnimationEvent>& events() const { return events_; }

private:
    float length_ = 0;
    std::deque<Track> tracks_;
    std::vector<AnimationEvent> events_;
};

}  // namespace px
