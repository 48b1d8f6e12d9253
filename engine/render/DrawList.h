#pragma once
// DrawList: the frame's drawing commands in screen pixels (x right, y down from the top-left
// of the logical screen), in the order they are to be drawn. Built by the RenderSystem from
// every live Drawable and executed by a Renderer back end.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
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

// The commands of a DrawList in drawing order: a view valid until the list is next changed.
class DrawCommands {
public:
    DrawCommands(const DrawCommand* first, std::size_t count) : first_(first), count_(count) {}
    const DrawCommand* begin() const { return first_; }
    const DrawCommand* end() const { return first_ + count_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const DrawCommand& operator[](std::size_t i) const { return first_[i]; }
    const DrawCommand& front() const { return first_[0]; }
    const DrawCommand& back() const { return first_[count_ - 1]; }
    // Command i; throws std::out_of_range past the end.
    const DrawCommand& at(std::size_t i) const {
        if (i >= count_) throw std::out_of_range("DrawCommands::at");
        return first_[i];
    }

private:
    const DrawCommand* first_;
    std::size_t count_;
};

// Commands are kept across clear() and overwritten in place by the next frame's, so a list
// that has reached its size (and the longest text of each slot) builds without allocating.
class DrawList {
public:
    void clear() { size_ = quads_ = 0; }
    void quad(const QuadCommand& q) { addQuad() = q; }
    void text(TextCommand t) { addText() = std::move(t); }
    // A new quad command to fill in; every field still holds an older command's value.
    QuadCommand& addQuad() {
        ++quads_;
        DrawCommand& c = next();
        c.kind = DrawCommand::Kind::Quad;
        return c.quad;
    }
    // A new text command to fill in; every field still holds an older command's value (assign
    // the text in place to reuse its storage).
    TextCommand& addText() {
        DrawCommand& c = next();
        c.kind = DrawCommand::Kind::Text;
        return c.text;
    }
    DrawCommands commands() const { return {slots_.data(), size_}; }
    // How many of the commands are quads (the rest are texts).
    std::size_t quadCount() const { return quads_; }
    // Makes room for `count` commands at once, each slot with room for any label, so a list that
    // stays within it never reaches the heap while it is built.
    void reserve(std::size_t count) {
        if (count <= slotCount_) return;
        slots_.reserve(count);
        // Room for any label, so a slot that later holds a longer text does not reach the heap.
        while (slots_.size() < count) slots_.emplace_back().text.text.reserve(longText);
        slotCount_ = slots_.size();
    }

private:
    DrawCommand& next() {
        // A new peak: room for half as many again, so a field that fills up slowly grows the
        // list a few times rather than one command at a time.
        if (size_ == slotCount_) reserve(slotCount_ + slotCount_ / 2 + 16);
        return slots_[size_++];
    }
    static constexpr std::size_t longText = 64;
    std::vector<DrawCommand> slots_;  // the first size_ are this list's commands
    std::size_t slotCount_ = 0;       // slots_.size(), kept to spare a division per command
    std::size_t size_ = 0;
    std::size_t quads_ = 0;  // quads among the first size_ commands
};

}  // namespace px
