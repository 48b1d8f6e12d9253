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
    sorted_.reserve(1024);  // room for a busy scene, so play does not grow it one peak at a time
    list_.reserve(1024);    // and for its commands (a busy field's stones, texts and particles)
    std::vector<Drawable*> existing;
    for (const auto& root : engine_.world().roots()) root->getComponentsInChildren(existing);
    for (Drawable* d : existing)
        if (d->isLive() && !d->renderSystem_) add(*d);
    refreshViews();
}

RenderSystem::~RenderSystem() {
    for (const SortKey& k : sorted_)
        if (k.drawable) k.drawable->renderSystem_ = nullptr;
    engine_.removeSystem(this);
    if (engine_.find<RenderSystem>() == this) engine_.provide<RenderSystem>(nullptr);
    if (engine_.find<TextureLibrary>() == &textures_) engine_.provide<TextureLibrary>(nullptr);
}

RenderSystem::SortKey RenderSystem::keyOf(Drawable& d) {
    // The order's sign bit flipped: as an unsigned number it compares as the int does.
    const auto order = static_cast<std::uint32_t>(d.sortingOrder) ^ 0x80000000u;
    const auto space = static_cast<std::uint64_t>(d.object().space());
    return {space << 32 | order, d.serial_, &d};
}

void RenderSystem::add(Drawable& d) {
    if (d.renderSystem_ == this) return;
    if (d.serial_ == 0) d.serial_ = nextSerial_++;
    d.renderSystem_ = this;
    d.renderSlot_ = sorted_.size();
    sorted_.push_back({0, d.serial_, &d});  // keyed at the next build
    ++joined_;
}

void RenderSystem::remove(Drawable& d) {
    if (d.renderSystem_ != this) return;
    sorted_[d.renderSlot_].drawable = nullptr;
    if (holes_++ == 0 || d.renderSlot_ < firstHole_) firstHole_ = d.renderSlot_;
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

void RenderSystem::restoreOrder(std::size_t from) {
    // Many newcomers at once (a scene being built): a full sort. Otherwise an insertion sort,
    // which costs little more than a pass when only a few keys are out of place; only the
    // slots from the first one it moved need renumbering.
    std::size_t firstMoved = 0;
    if (joined_ > 64) {
        std::sort(sorted_.begin(), sorted_.end());
    } else {
        firstMoved = sorted_.size();
        for (std::size_t i = from; i < sorted_.size(); ++i) {
            if (!(sorted_[i] < sorted_[i - 1])) continue;
            // The entries before i are in order: the key's place is found by halving, and the
            // ones after it move up in one block (a newcomer often goes a long way down).
            const SortKey k = sorted_[i];
            const auto at = std::upper_bound(sorted_.begin(), sorted_.begin() + i - 1, k);
            std::move_backward(at, sorted_.begin() + i, sorted_.begin() + i + 1);
            *at = k;
            firstMoved = std::min(firstMoved, static_cast<std::size_t>(at - sorted_.begin()));
        }
    }
    for (std::size_t i = firstMoved; i < sorted_.size(); ++i) sorted_[i].drawable->renderSlot_ = i;
}

void RenderSystem::buildDrawList() {
    // Refresh every key (space and sorting order may have changed), closing the holes. Before
    // the first hole an entry stays in its slot: only its rank can have changed.
    const std::size_t count = sorted_.size();
    const std::size_t kept = holes_ > 0 ? firstHole_ : count;
    std::size_t firstOutOfPlace = 0;  // 0: none
    std::size_t i = 0;
    for (; i < kept; ++i) {
        SortKey& e = sorted_[i];
        e.rank = keyOf(*e.drawable).rank;
        if (i > 0 && e < sorted_[i - 1]) {
            firstOutOfPlace = i++;
            break;
        }
    }
    for (; i < kept; ++i) sorted_[i].rank = keyOf(*sorted_[i].drawable).rank;  // repaired below
    std::size_t n = kept;
    for (i = kept; i < count; ++i) {
        Drawable* d = sorted_[i].drawable;
        if (!d) continue;
        const SortKey k = keyOf(*d);
        if (n > 0 && firstOutOfPlace == 0 && k < sorted_[n - 1]) firstOutOfPlace = n;
        sorted_[n] = k;
        d->renderSlot_ = n++;
    }
    sorted_.resize(n);
    holes_ = 0;
    if (firstOutOfPlace != 0) restoreOrder(firstOutOfPlace);
    joined_ = 0;

    list_.clear();
    const SpaceView* views[] = {&worldView_, &fieldView_, &canvasView_};
    static_assert(static_cast<int>(Space::World) == 0 && static_cast<int>(Space::Field) == 1 &&
                  static_cast<int>(Space::Screen) == 2);
    for (const SortKey& k : sorted_) k.drawable->draw(*views[k.rank >> 32], list_);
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
