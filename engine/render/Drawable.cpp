#include "engine/render/Drawable.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace px {

Drawable::~Drawable() {
    if (renderSystem_) renderSystem_->remove(*this);
}

void Drawable::onEnable() {
    if (auto* system = engine().find<RenderSystem>()) system->add(*this);
}

void Drawable::onDisable() {
    if (renderSystem_) renderSystem_->remove(*this);
}

}  // namespace px
