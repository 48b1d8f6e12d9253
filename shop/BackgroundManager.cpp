/*
 * Swaps the scene's tagged background for a clone of the saved theme's template and positions it
 * by scene. The tag is how the next swap finds the object to remove, whichever manager made it.
 */
#include "shop/BackgroundManager.h"

#include "engine/core/Engine.h"
#include "engine/store/SavedStore.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "interface/Tags.h"

void BackgroundManager::start() {
    setTheam();
}

void BackgroundManager::setTheam() {
    px::SavedStore* store = engine().find<px::SavedStore>();
    const int theme = store ? keys::get(*store, keys::Selected_Theam) : keys::Selected_Theam.def;
    // The old background goes before the theme is checked, so an index without a template leaves
    // the scene with none.
    if (px::SceneObject* old = world().findWithTag(tags::Background)) {
        // Hidden at once so the new clone is the only "Background" from now on; its drifting
        // children go with it.
        old->setActive(false);
        world().destroy(*old);
    }
    // The range is tested before the list is indexed, as the saved number may not match the
    // authored list.
    if (theme < 0 || theme >= static_cast<int>(NewBackgrounds.size()) || !NewBackgrounds[theme]) {
        log().error("Background " + std::to_string(theme) + " has no template");
        // With the handle emptied, a later backgroundPosition() finds no object and moves nothing.
        NewBg.reset();
        return;
    }
    const px::SceneObject& original = *NewBackgrounds[theme];
    px::SceneObject& bg =
        world().clone(original, original.transform().position(), original.transform().rotation());
    bg.setTag(std::string(tags::Background));
    NewBg = bg.handle();
    backgroundPosition();
}

void BackgroundManager::backgroundPosition() {
    // The scene name is updated even when there is no background to place.
    scene = engine().scenes().activeName();
    px::SceneObject* bg = NewBg.get();
    if (!bg) return;
    bg->transform().setPosition({0, scene == scenes::HomeScene ? 0.77f : 0.f, -10});
}
