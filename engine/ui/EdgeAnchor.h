#pragma once
// EdgeAnchor: keeps a UI object at its distance from the top or bottom edge of the screen. The
// canvas is the 1080 x 1920 reference scaled to fit and centred, so a screen taller than 9:16
// leaves bands above and below it; an anchored object moves into its band, by the band's height
// in canvas units, once, in the early creation step. Then the HUD sits at the screen's edges on
// every portrait screen, and hit tests follow, since they use the object's own place.

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"

namespace px {

class EdgeAnchor : public BehaviourOf<EdgeAnchor> {
public:
    enum class Edge { Top, Bottom };
    // An anchor to `edge` (given here, since an object made outside a scene load wakes at once).
    explicit EdgeAnchor(Edge edge = Edge::Top) : edge(edge) {}
    // The edge the object keeps its distance from.
    Edge edge;

    // Canvas units between the reference rectangle and the top (or bottom) screen edge: 0 on
    // 9:16 and wider screens, 240 on 1080 x 2400.
    static float band(const Screen& screen);

    void awake() override;

private:
    bool applied_ = false;
};

}  // namespace px
