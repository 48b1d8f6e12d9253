#pragma once
// DrawList: the frame's drawing commands in screen pixels (x right, y down from the top-left
// of the logical screen), in the order they are to be drawn. Built by the RenderSystem from
// every live Drawable and executed by a Renderer back end.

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
    void clear() { commands_.clear(); }
    void quad(const QuadCommand& q) { commands_.push_back({DrawCommand::Kind::Quad, q, {}}); }
    void text(TextCommand t) { commands_.push_back({DrawCommand::Kind::Text, {}, std::move(t)}); }
    const std::vector<DrawCommand>& commands() const { return commands_; }

private:
    std::vector<DrawCommand> commands_;
};

}  // namespace px
