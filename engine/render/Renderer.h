#pragma once
// Renderer: the drawing back end behind the RenderSystem (SDL on a window, or the null one for
// headless runs). A frame is beginFrame, one or more submits, endFrame (present).

#include <string>
#include <string_view>

#include "engine/render/DrawList.h"

namespace px {

class TextureLibrary;

class Renderer {
public:
    virtual ~Renderer() = default;
    // Starts a frame cleared to colour clear.
    virtual void beginFrame(Color clear) = 0;
    // Draws list in order; textures are looked up (and uploaded when new or changed) in library.
    virtual void submit(const DrawList& list, const TextureLibrary& library) = 0;
    // Ends the frame and shows it.
    virtual void endFrame() = 0;
    // Writes the last finished frame as a PNG file at logical size; false if not possible.
    virtual bool screenshot(const std::string& path) = 0;
    // Size in screen pixels of the line box(es) of text at fontSize pixels ('\n' breaks lines).
    virtual Vec2 measureText(std::string_view text, float fontSize, bool bold) = 0;
};

}  // namespace px
