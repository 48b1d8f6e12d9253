#include "engine/render/NullRenderer.h"

#include <algorithm>

#include "engine/render/TextureLibrary.h"

namespace px {

void NullRenderer::beginFrame(Color clear) {
    clear_ = clear;
    quads_ = texts_ = 0;
}

void NullRenderer::submit(const DrawList& list, const TextureLibrary& library) {
    drawn_.clear();
    const DrawCommands commands = list.commands();
    const std::size_t quads = list.quadCount();
    quads_ += quads;
    texts_ += commands.size() - quads;
    // The textures drawn matter only to a scene's opening frame.
    if (library.notesDrawn())
        for (const DrawCommand& c : commands)
            if (c.kind == DrawCommand::Kind::Quad && c.quad.texture != TextureLibrary::white)
                drawn_.push_back(c.quad.texture);
    // Nothing is drawn, so no image is made; what would be drawn still keeps textures alive.
    library.prepare(drawn_, false);
    library_ = &library;
}

void NullRenderer::endFrame() {
    ++frames_;
    if (library_) library_->finishFrame();
    library_ = nullptr;
}

bool NullRenderer::screenshot(const std::string& /*path*/) {
    return false;
}

Vec2 NullRenderer::approximateTextSize(std::string_view text, float fontSize, bool /*bold*/) {
    std::size_t lines = 1, longest = 0, current = 0;
    for (unsigned char ch : text) {
        if (ch == '\n') {
            ++lines;
            current = 0;
        } else if ((ch & 0xC0) != 0x80) {  // count the first byte of each UTF-8 character
            longest = std::max(longest, ++current);
        }
    }
    return {0.55f * fontSize * static_cast<float>(longest), 1.2f * fontSize * static_cast<float>(lines)};
}

}  // namespace px
