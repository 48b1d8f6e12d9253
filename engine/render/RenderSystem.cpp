#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderer.h"

namespace px {

RenderSystem::RenderSystem(Engine& engine, Renderer* renderer)
    : engine_(engine), renderer_(renderer), canvasView_(engine.screen()) {
    engine_.provide<RenderSystem>(this);
    engine_.provide<TextureLibrary>(&textures_);
    engine_.addSystem(this);
    live_.reserve(1024);  // room for a busy scene, so play does not grow it one peak at a time
    std::vector<Drawable*> existing;
    for (const auto& root : engine_.world().roots()) root->getComponentsInChildren(existing);
    for (Drawable* d : existing)
        if (d->isLive() && !d->renderSystem_) add(*d);
    refreshViews();
}

RenderSystem::~RenderSystem() {
    for (Drawable* d : live_) d->renderSystem_ = nullptr;
    engine_.removeSystem(this);
    if (engine_.find<RenderSystem>() == this) engine_.provide<RenderSystem>(nullptr);
    if (engine_.find<TextureLibrary>() == &textures_) engine_.provide<TextureLibrary>(nullptr);
}

void RenderSystem::add(Drawable& d) {
    if (d.renderSystem_ == this) return;
    if (d.serial_ == 0) d.serial_ = nextSerial_++;
    d.renderSystem_ = this;
    d.renderSlot_ = live_.size();
    live_.push_back(&d);
}

void RenderSystem::remove(Drawable& d) {
    if (d.renderSystem_ != this) return;
    std::size_t slot = d.renderSlot_;
    Drawable* last = live_.back();
    live_[slot] = last;
    last->renderSlot_ = slot;
    live_.pop_back();
    d.renderSystem_ = nullptr;
}

void RenderSystem::refreshViews() {
    const Screen& screen = engine_.screen();
    const auto w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    canvasView_ = CanvasView(w, h);

    Projection world{mainCameraRest, 5, w, h};
    if (Camera* main = Camera::forSpace(engine_, Space::World)) world = main->projection();
    worldView_ = CameraView(world);

    // Pixel for pixel: field point (x, y) lands on screen pixel (x, y) from the bottom-left.
    Projection field{{w * 0.5f, h * 0.5f, -10}, h * 0.5f, w, h};
    if (Camera* camera = Camera::forSpace(engine_, Space::Field)) field = camera->projection();
    Vec2 shake{};
    if (fieldFollowsMainCamera) {
        Vec3 moved = world.center - mainCameraRest;
        float ppu = world.pixelsPerUnit();
        shake = {-moved.x * ppu, moved.y * ppu};  // content moves against the camera; y down
    }
    fieldView_ = CameraView(field, shake);
}

const SpaceView& RenderSystem::view(Space space) const {
    switch (space) {
        case Space::World:
            return worldView_;
        case Space::Field:
            return fieldView_;
        case Space::Screen:
            break;
    }
    return canvasView_;
}

void RenderSystem::buildDrawList() {
    sorted_.clear();
    if (sorted_.capacity() < live_.size()) sorted_.reserve(2 * live_.size());
    for (Drawable* d : live_)
        sorted_.push_back({static_cast<int>(d->object().space()), d->sortingOrder, d->serial_, d});
    std::sort(sorted_.begin(), sorted_.end(), [](const SortKey& a, const SortKey& b) {
        if (a.space != b.space) return a.space < b.space;
        if (a.order != b.order) return a.order < b.order;
        return a.serial < b.serial;
    });
    list_.clear();
    for (const SortKey& k : sorted_) k.drawable->draw(view(static_cast<Space>(k.space)), list_);
}

void RenderSystem::render() {
    refreshViews();
    buildDrawList();
    if (!renderer_ || !drawEveryFrame) return;
    renderer_->beginFrame(clearColor);
    renderer_->submit(list_, textures_);
    renderer_->endFrame();
}

Vec2 RenderSystem::measureText(std::string_view text, float fontSize, bool bold) const {
    if (renderer_) return renderer_->measureText(text, fontSize, bold);
    return NullRenderer::approximateTextSize(text, fontSize, bold);
}

bool RenderSystem::screenshot(const std::string& path) const {
    return renderer_ && renderer_->screenshot(path);
}

bool RenderSystem::saveLastFrame(const std::string& path) {
    if (!renderer_) return false;
    if (!drawEveryFrame) {
        renderer_->beginFrame(clearColor);
        renderer_->submit(list_, textures_);
        renderer_->endFrame();
    }
    return renderer_->screenshot(path);
}

}  // namespace px
