#pragma once
// NullRenderer: the headless back end. It draws nothing but counts what it was given, and
// measures text approximately (0.55 x size per character, 1.2 x size per line).

#include <cstddef>
#include <vector>

#include "engine/render/Renderer.h"

namespace px {

class NullRenderer : public Renderer {
public:
    void beginFrame(Color clear) override;
    void submit(const DrawList& list, const TextureLibrary& library) override;
    void endFrame() override;
    // Nothing is drawn, so there is nothing to save: always false.
    bool screenshot(const std::string& path) override;
    Vec2 measureText(std::string_view text, float fontSize, bool bold) override {
        return approximateTextSize(text, fontSize, bold);
    }

    // The estimate used without a font: 0.55 x fontSize per UTF-8 character of the longest line,
    // 1.2 x fontSize per line.
    static Vec2 approximateTextSize(std::string_view text, float fontSize, bool bold);

    // Frames ended so far.
    std::size_t frames() const { return frames_; }
    // Quads and texts submitted since the last beginFrame.
    std::size_t quads() const { return quads_; }
    std::size_t texts() const { return texts_; }
    // The clear colour of the current frame.
    Color clearColor() const { return clear_; }

private:
    std::size_t frames_ = 0, quads_ = 0, texts_ = 0;
    std::vector<TextureId> drawn_;             // textures of the list being submitted
    const TextureLibrary* library_ = nullptr;  // the library of this frame's lists
    Color clear_{0, 0, 0, 1};
};

}  // namespace px
