// Kept world values: after any change up an object's chain, its world position, rotation and
// scale are exactly those of a fresh copy of the same hierarchy, which has nothing kept.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Engine.h"

using namespace px;

namespace {

// grand > parent > child, another root `other`, every level turned and scaled.
struct Chain {
    Engine engine;
    World& w = engine.world();
    SceneObject& grand = w.create("grand");
    SceneObject& parent = w.create("parent", grand);
    SceneObject& child = w.create("child", parent);
    SceneObject& other = w.create("other");
    Chain() {
        grand.transform().setLocalPosition({100, 50, 1});
        grand.transform().setLocalRotation(30);
        grand.transform().setLocalScale({2, 1.5f});
        parent.transform().setLocalPosition({10, -20, 2});
        parent.transform().setLocalRotation(-45);
        parent.transform().setLocalScale({0.5f, 3});
        child.transform().setLocalPosition({7, 3, 0});
        child.transform().setLocalRotation(12);
        other.transform().setLocalPosition({-300, 40, 0});
        other.transform().setLocalRotation(90);
    }
    void read(const SceneObject& o) const {
        (void)o.transform().position();
        (void)o.transform().rotation();
        (void)o.transform().lossyScale();
    }
};

// The path of child indices from its root to o.
std::vector<std::size_t> pathOf(const SceneObject& o) {
    std::vector<std::size_t> path;
    for (const SceneObject* at = &o; at->parent(); at = at->parent())
        for (std::size_t i = 0; i < at->parent()->childCount(); ++i)
            if (&at->parent()->child(i) == at) path.insert(path.begin(), i);
    return path;
}

// The same object in a fresh copy of its hierarchy.
const SceneObject& freshTwin(World& w, const SceneObject& o) {
    const SceneObject* root = &o;
    while (root->parent()) root = root->parent();
    SceneObject* at = &w.clone(*root, root->transform().localPosition(), root->transform().localRotation());
    at->transform().setLocalScale(root->transform().localScale());
    for (std::size_t i : pathOf(o)) at = &at->child(i);
    return *at;
}

struct Change {
    const char* what;
    std::function<void(Chain&)> apply;
};

}  // namespace

TEST(TransformCacheTest, AChangeAnywhereUpTheChainIsSeen) {
    const Change changes[] = {
        {"grand moved",
         [](Chain& c) {
             c.grand.transform().setLocalPosition({-5, 9, 0});
         }},
        {"grand placed in world",
         [](Chain& c) {
             c.grand.transform().setPosition({1, 2, 3});
         }},
        {"grand turned", [](Chain& c) { c.grand.transform().rotate(17); }},
        {"grand turned to", [](Chain& c) { c.grand.transform().setRotation(-60); }},
        {"grand scaled",
         [](Chain& c) {
             c.grand.transform().setLocalScale({1, 4});
         }},
        {"parent moved in world",
         [](Chain& c) {
             c.parent.transform().setPosition({40, 40, 0});
         }},
        {"parent turned", [](Chain& c) { c.parent.transform().setLocalRotation(80); }},
        {"child moved in world",
         [](Chain& c) {
             c.child.transform().setPosition({3, 4, 0});
         }},
        {"child turned in world", [](Chain& c) { c.child.transform().setRotation(5); }},
        {"child moved to another root", [](Chain& c) { c.child.transform().setParent(&c.other, false); }},
        {"parent moved to another root keeping its place",
         [](Chain& c) { c.parent.transform().setParent(&c.other, true); }},
        {"parent moved to the roots", [](Chain& c) { c.parent.transform().setParent(nullptr, false); }},
        {"copy of the parent under other", [](Chain& c) { c.w.cloneUnder(c.parent, c.other); }},
    };
    for (const Change& change : changes) {
        Chain c;
        c.read(c.child);  // keep the values before the change
        c.read(c.parent);
        change.apply(c);
        // The object of interest after the change: the new copy, or the child.
        const SceneObject& o = c.other.childCount() > 0 && c.other.child(0).childCount() > 0
                                   ? c.other.child(0).child(0)
                                   : c.child;
        c.read(o);
        const SceneObject& twin = freshTwin(c.w, o);
        EXPECT_EQ(o.transform().position(), twin.transform().position()) << change.what;
        EXPECT_EQ(o.transform().rotation(), twin.transform().rotation()) << change.what;
        EXPECT_EQ(o.transform().lossyScale(), twin.transform().lossyScale()) << change.what;
    }
}
