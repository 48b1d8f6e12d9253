// The Animator's pose: how tracks are bound to objects and written to them, and how the pose
// is undone when a state stops animating a property or the object is deactivated.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace px {

namespace {

SceneObject* resolve(SceneObject& root, std::string_view path) {
    SceneObject* at = &root;
    while (at && !path.empty()) {
        std::size_t slash = path.find('/');
        at = at->findChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

// The colour an Alpha or Color track drives: the object's Image, else its Text.
Color* colourOf(SceneObject& obj) {
    if (Image* img = obj.getComponent<Image>()) return &img->color;
    if (Text* text = obj.getComponent<Text>()) return &text->color;
    return nullptr;
}

TrackValue fromColour(Color c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

Animator::Binding* Animator::bind(const Track& track) {
    for (auto it = bindings_.begin(); it != bindings_.end(); ++it) {
        if (it->path != track.target() || it->property != track.property()) continue;
        if (it->target) return &*it;
        bindings_.erase(it);  // its object is gone; bind afresh
        break;
    }
    SceneObject* target = resolve(object(), track.target());
    if (!target) return nullptr;
    Binding b{track.target(), track.property(), target->handle()};
    Transform& tf = target->transform();
    switch (track.property()) {
        case TrackProperty::Position:
        case TrackProperty::Rotation:
            break;  // offsets start at zero
        case TrackProperty::Scale:
            b.rest = {tf.localScale().x, tf.localScale().y, 0, 0};
            b.applied = {1, 1, 1, 1};
            break;
        case TrackProperty::Alpha:
        case TrackProperty::Color: {
            Color* c = colourOf(*target);
            if (!c) return nullptr;
            b.rest = b.applied = fromColour(*c);
            if (track.property() == TrackProperty::Alpha) b.rest[0] = b.applied[0] = c->a;
            break;
        }
        case TrackProperty::Active:
            b.rest = b.applied = {target->activeSelf() ? 1.f : 0.f};
            break;
    }
    bindings_.push_back(std::move(b));
    return &bindings_.back();
}

TrackValue Animator::neutral(const Binding& b) const {
    switch (b.property) {
        case TrackProperty::Position:
        case TrackProperty::Rotation:
            return {};
        case TrackProperty::Scale:
            return {1, 1, 1, 1};
        default:
            return b.rest;
    }
}

void Animator::write(Binding& b, const TrackValue& v) {
    SceneObject* target = b.target.get();
    if (!target) return;
    Transform& tf = target->transform();
    switch (b.property) {
        case TrackProperty::Position: {
            Vec3 p = tf.localPosition();
            float dx = v[0] - b.applied[0], dy = v[1] - b.applied[1];
            if (dx != 0 || dy != 0) tf.setLocalPosition({p.x + dx, p.y + dy, p.z});
            break;
        }
        case TrackProperty::Rotation:
            if (v[0] != b.applied[0]) tf.setLocalRotation(tf.localRotation() + v[0] - b.applied[0]);
            break;
        case TrackProperty::Scale: {
            Vec2 s = tf.localScale();
            float dx = b.rest[0] * (v[0] - b.applied[0]), dy = b.rest[1] * (v[1] - b.applied[1]);
            if (dx != 0 || dy != 0) tf.setLocalScale({s.x + dx, s.y + dy});
            break;
        }
        case TrackProperty::Alpha:
            if (Color* c = colourOf(*target)) c->a = v[0];
            break;
        case TrackProperty::Color:
            if (Color* c = colourOf(*target)) *c = {v[0], v[1], v[2], v[3]};
            break;
        case TrackProperty::Active:
            // Last, and without touching b afterwards: hiding the animator's own object
            // rewinds it, which drops every binding.
            b.applied = v;
            target->setActive(v[0] > 0.5f);
            return;
    }
    b.applied = v;
}

void Animator::applyPose() {
    if (current_ < 0) return;
    for (Binding& b : bindings_) b.touched = false;
    const AnimationClip& clip = graph_->states[current_].clip;
    float length = clip.length();
    float local = time_;
    if (length <= 0)
        local = 0;
    else if (clip.loop)
        local = std::fmod(time_, length);
    else
        local = std::min(time_, length);
    std::uint64_t entry = entries_;
    for (const Track& track : clip.tracks()) {
        Binding* b = bind(track);
        if (!b) continue;
        b->touched = true;
        write(*b, track.sample(local));
        if (entries_ != entry) return;  // a write hid the animator's object, which rewound it
    }
    // What this state does not animate goes back to how it was before the animator touched it.
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        if (bindings_[i].touched) continue;
        write(bindings_[i], neutral(bindings_[i]));
        if (entries_ != entry) return;
    }
    std::erase_if(bindings_, [](const Binding& b) { return !b.touched; });
}

void Animator::rewind() {
    // Undo the pose, except the object's own active flag: it is being hidden right now.
    List<Binding> undo = std::move(bindings_);
    bindings_.clear();
    if (!object().isDestroying())
        for (Binding& b : undo)
            if (b.property != TrackProperty::Active || b.target.get() != &object()) write(b, neutral(b));
    for (Parameter& p : parameters_) p.value = p.initial;
    ++entries_;
    current_ = -1;
    time_ = 0;
    fresh_ = false;
}

}  // namespace px
