/*
 * Ties an object to its World: construction enters it in the world's object table and destruction
 * takes it out. Changes of name, tag or active flag are stored first and then reported, but only
 * for placed objects, so templates change silently.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace px {

SceneObject::SceneObject(World& world, std::string name)
    : world_(world),
      engine_(world.engine()),
      id_(world.objects_.add(this)),
      name_(std::move(name)),
      transform_(*this) {}

SceneObject::~SceneObject() {
    // Children first, so their components go before ours.
    transform_.children_.clear();
    // Runs before the id leaves the table, so the object is still registered while its components
    // are destroyed.
    components_.clear();
    if (destroying_) --world_.destroyingObjects_;
    world_.objects_.remove(id_);
}

void SceneObject::takeRootSpace(Space s) {
    rootSpace_ = s;
    for (auto& child : transform_.children_) child->takeRootSpace(s);
}

ObjectHandle SceneObject::handle() const {
    return ObjectHandle(world_.objects_, id_);
}

void SceneObject::setName(std::string name) {
    if (name == name_) return;
    // Kept for the world, which is told the old name once name() already gives the new one.
    std::string old = std::move(name_);
    name_ = std::move(name);
    if (placed_) world_.nameChanged(*this, old);
}

void SceneObject::setTag(std::string_view tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::string(tag);
    if (placed_) world_.tagChanged(*this, old);
}

void SceneObject::setActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    if (placed_) world_.activationChanged(*this);
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (std::size_t i = 0; i < childCount(); ++i)
        if (child(i).name() == name) return &child(i);
    return nullptr;
}

void SceneObject::setKeepAcrossLoads(bool keep) {
    SceneObject* root = this;
    while (root->parent()) root = root->parent();
    // Only the root carries the mark, so calling this on a grandchild marks the topmost object
    // instead.
    root->keepAcrossLoads_ = keep;
}

bool SceneObject::inWorld() const {
    return placed_;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    // Taken before the move below, which leaves c empty.
    Component& ref = *c;
    components_.push_back(std::move(c));
    ref.onAttach();
    if (placed_) world_.componentAdded(ref);
}

}  // namespace px
