#include "engine/ui/Text.h"

#include <cmath>

namespace px {

void Text::draw(const SpaceView& view, DrawList& out) const {
    if (text.empty() || color.a <= 0) return;
    const Transform& t = object().transform();
    Vec2 scale = t.lossyScale();
    TextCommand cmd;
    cmd.text = out.spareText(text.size());
    cmd.text.assign(text);
    float size = fontSize;
    if (maxWidth > 0) {
        const float estimate = averageAdvance * fontSize * static_cast<float>(text.size());
        if (estimate > maxWidth) size *= maxWidth / estimate;
    }
    cmd.fontSize = size * std::fabs(scale.y) * view.pixelsPerUnit();
    if (cmd.fontSize <= 0) return;
    cmd.color = color;
    cmd.anchor = view.toScreen(t.position().xy());
    cmd.align = alignment;
    cmd.rotation = upright ? 0.f : t.rotation();
    cmd.bold = bold;
    cmd.outline = outlineColor;
    cmd.outlineWidth = outlineWidth * std::fabs(scale.y) * view.pixelsPerUnit();
    out.text(std::move(cmd));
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
