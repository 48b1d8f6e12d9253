/*
 * Turns a text component into one draw command and finds texts in the object hierarchy. draw()
 * drops blank or transparent texts cheaply before emit() works out the pose and final size.
 */
#include "engine/ui/Text.h"

#include <cmath>

namespace px {

void Text::draw(const SpaceView& view, DrawList& out) const {
    if (color.a <= 0 || text.empty()) return;
    emit(view, out);
}

void Text::emit(const SpaceView& view, DrawList& out) const {
    const WorldPose pose = WorldPose::of(object().transform());
    const float ppu = view.pixelsPerUnit();
    float size = fontSize;
    if (maxWidth > 0) {
        // The width is estimated, not measured: 20 characters at fontSize 48 give 0.62 * 48 * 20 =
        // 595.2, so a maxWidth of 300 shrinks the size to about 24.2. Shorter texts are never
        // enlarged.
        const float estimate = averageAdvance * fontSize * static_cast<float>(text.size());
        if (estimate > maxWidth) size *= maxWidth / estimate;
    }
    const float pixels = size * std::fabs(pose.scale.y) * ppu;
    // Checked before addText(), so a text scaled to nothing leaves no command behind.
    if (pixels <= 0) return;
    // The command's string keeps its storage from earlier frames: no allocation once warm.
    TextCommand& cmd = out.addText();
    cmd.text.assign(text);
    cmd.fontSize = pixels;
    cmd.color = color;
    cmd.anchor = view.toScreen(pose.position.xy());
    cmd.align = alignment;
    cmd.rotation = upright ? 0.f : pose.rotation;
    cmd.bold = bold;
    cmd.outline = outlineColor;
    // Based on outlineWidth alone, so the outline does not thin when maxWidth shrinks the letters.
    cmd.outlineWidth = outlineWidth * std::fabs(pose.scale.y) * ppu;
}

std::vector<Text*> Text::inSubtree(const SceneObject& obj, bool includeInactive) {
    return obj.getComponentsInChildren<Text>(includeInactive);
}

Text* Text::firstInSubtree(const SceneObject& obj, bool includeInactive) {
    return obj.getComponentInChildren<Text>(includeInactive);
}

Text* Text::firstInChildren(const SceneObject& obj, bool includeInactive) {
    for (std::size_t i = 0; i < obj.childCount(); ++i)
        if (Text* found = firstInSubtree(obj.child(i), includeInactive)) return found;
    return nullptr;
}

}  // namespace px
