#pragma once
// DrawList: the frame's drawing commands in screen pixels (x right, y down from the top-left
// of the logical screen), in the order they are to be drawn. Built by the RenderSystem from
// every live Drawable and executed by a Renderer back end.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace px {

// Index of a texture in the TextureLibrary; 0 is "none" (a plain white quad).
using TextureId = std::uint32_t;

enum class TextAlign { Left, Center, Right };

struct QuadCommand {
    TextureId texture = 0;
    float srcX = 0, srcY = 0, srcW = 1, srcH = 1;  // source rectangle as fractions of the texture
    Vec2 center{};                                 // screen pixels, y down
    Vec2 size{};                                   // screen pixels
    float rotation = 0;                            // degrees, counter-clockwise on screen
    Color color{};                                 // tint and alpha
    bool flipX = false, flipY = false;
};

struct TextCommand {
    std::string text;
    float fontSize = 32;  // screen pixels
    Color color{};
    Vec2 anchor{};  // screen pixels, y down: the middle of the line box at `align`
    TextAlign align = TextAlign::Center;
    float rotation = 0;  // degrees, counter-clockwise on screen
    bool bold = true;
    Color outline{0, 0, 0, 0};  // outline colour; alpha 0 for none
    float outlineWidth = 0;     // screen pixels
};

struct DrawCommand {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    QuadCommand quad;
    TextCommand text;
};

class DrawList {
public:
    // Empties the list; the heap buffers of long texts are kept for the next frame's texts, and
    // a list that came near its room gets more before the next frame needs it.
    void clear() {
        if (longTexts_ > 0) keepLongTexts();
        if (commands_.capacity() < commands_.size() + commands_.size() / 2)
            commands_.reserve(commands_.size() * 2);
        commands_.clear();
    }
    void quad(const QuadCommand& q) { commands_.push_back({DrawCommand::Kind::Quad, q, {}}); }
    void text(TextCommand t) {
        longTexts_ += t.text.capacity() > shortText;
        commands_.push_back({DrawCommand::Kind::Text, {}, std::move(t)});
    }
    // An empty string with room for a text of this length: for a text too long for a string's
    // own storage, the room of a long text of an earlier frame, so it does not reach the heap
    // every frame.
    std::string spareText(std::size_t length) {
        if (length <= shortText) return {};
        if (spare_.empty()) {
            std::string s;
            s.reserve(std::max(length, longText));  // room for any label, so kept buffers rarely grow
            return s;
        }
        std::string s = std::move(spare_.back());
        spare_.pop_back();
        s.clear();
        return s;
    }
    const std::vector<DrawCommand>& commands() const { return commands_; }

private:
    static constexpr std::size_t shortText = 15, longText = 64, maxSpare = 32;
    void keepLongTexts() {
        if (spare_.capacity() == 0) spare_.reserve(maxSpare);
        for (DrawCommand& c : commands_)
            if (c.text.text.capacity() > shortText && spare_.size() < maxSpare)
                spare_.push_back(std::move(c.text.text));
        longTexts_ = 0;
    }
    std::vector<DrawCommand> commands_;
    std::vector<std::string> spare_;
    std::size_t longTexts_ = 0;
};

}  // namespace px
