#pragma once
// Text: a line of text drawn at its object's world position (the anchor), with the object's
// world rotation and scale. Sizes are in the units of the object's space: screen (canvas)
// pixels for UI objects, field pixels on the field.

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Drawable.h"

namespace px {

class Text : public ComponentOf<Text, Drawable> {
public:
    Text() = default;
    // A text showing `value`.
    explicit Text(std::string value) : text(std::move(value)) {}

    // What is shown; an empty text draws nothing.
    std::string text;
    // Height of the line, in units of the object's space.
    float fontSize = 48;
    // Fill colour and alpha.
    Color color{};
    // Which point of the line sits on the anchor: its left end, middle or right end.
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    // Outline colour (alpha 0: no outline) and width in units of the object's space.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;
    // Draws level whatever the object's rotation (numbers on spinning things stay readable).
    bool upright = false;
    // When above 0, the widest the line may be (units of the object's space): a longer text is
    // drawn smaller, judged by an average glyph of averageAdvance x fontSize.
    float maxWidth = 0;
    static constexpr float averageAdvance = 0.62f;

    // Emits one TextCommand at the object's world position.
    void draw(const SpaceView& view, DrawList& out) const override;

    // The texts of obj and its descendants in hierarchy order; inactive objects are skipped
    // unless includeInactive.
    static std::vector<Text*> inSubtree(const SceneObject& obj, bool includeInactive = false);
    // The first text of obj or its descendants in hierarchy order, or nullptr.
    static Text* firstInSubtree(const SceneObject& obj, bool includeInactive = false);
    // The first text among obj's descendants (obj itself excluded), or nullptr.
    static Text* firstInChildren(const SceneObject& obj, bool includeInactive = false);

private:
    // draw past its early out, apart so that a blank text returns before any setting up.
    void emit(const SpaceView& view, DrawList& out) const;
};

}  // namespace px
