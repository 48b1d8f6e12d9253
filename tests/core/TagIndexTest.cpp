// The tag index: after every kind of change that can alter which active objects carry a tag, or
// their hierarchy order, the index answers as a walk of the whole scene would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace px;

namespace {

// What a plain preorder walk of the live roots finds for a tag.
void walkForTag(const SceneObject& o, const std::string& tag, std::vector<SceneObject*>& out) {
    if (!o.activeSelf()) return;
    if (o.tag() == tag) out.push_back(const_cast<SceneObject*>(&o));
    for (std::size_t i = 0; i < o.childCount(); ++i) walkForTag(o.child(i), tag, out);
}

std::vector<SceneObject*> byWalk(const World& w, const std::string& tag) {
    std::vector<SceneObject*> out;
    for (const auto& r : w.roots()) walkForTag(*r, tag, out);
    return out;
}

// A small field: two parents with tagged children, a loose tagged root and a template.
struct Field {
    Engine engine;
    World& w = engine.world();
    SceneObject& left = w.create("left");
    SceneObject& right = w.create("right");
    SceneObject& a = w.create("a", left);
    SceneObject& b = w.create("b", right);
    SceneObject& loose = w.create("loose");
    SceneObject& proto = w.createTemplate("proto");
    Field() {
        for (SceneObject* o : {&a, &b, &loose, &proto}) o->setTag("Stone");
        w.create("inside", proto).setTag("Stone");
    }
};

struct Change {
    const char* what;
    std::function<void(Field&)> apply;
};

}  // namespace

TEST(TagIndexTest, EveryChangeIsSeenByTheNextLookUp) {
    const Change changes[] = {
        {"clone of a tagged template",
         [](Field& f) {
             f.w.clone(f.proto, {1, 2, 0});
         }},
        {"clone under a parent",
         [](Field& f) {
             f.w.clone(f.proto, {0, 0, 0}, 0, &f.left);
         }},
        {"tag given", [](Field& f) { f.w.create("fresh", f.right).setTag("Stone"); }},
        {"tag taken away", [](Field& f) { f.a.setTag("Other"); }},
        {"object hidden", [](Field& f) { f.b.setActive(false); }},
        {"parent hidden", [](Field& f) { f.left.setActive(false); }},
        {"parent hidden and shown",
         [](Field& f) {
             f.left.setActive(false);
             (void)f.w.countWithTag("Stone");
             f.left.setActive(true);
         }},
        {"moved before another", [](Field& f) { f.loose.transform().setParent(&f.left); }},
        {"moved to the roots", [](Field& f) { f.a.transform().setParent(nullptr); }},
        {"moved into a template", [](Field& f) { f.b.transform().setParent(&f.proto); }},
        {"destroyed at the end of the frame",
         [](Field& f) {
             f.w.destroy(f.right);
             f.engine.frame(1 / 60.f);
         }},
        {"untagged clones come and go",
         [](Field& f) {
             SceneObject& t = f.w.createTemplate("plain");
             for (int i = 0; i < 3; ++i) f.w.destroy(f.w.clone(t, {0, 0, 0}));
             f.engine.frame(1 / 60.f);
             f.a.setTag("Other");
         }},
    };
    for (const Change& c : changes) {
        Field f;
        // Answer once before the change, so a stale cached answer would show.
        ASSERT_EQ(f.w.findAllWithTag("Stone"), byWalk(f.w, "Stone")) << c.what;
        c.apply(f);
        std::vector<SceneObject*> expected = byWalk(f.w, "Stone");
        EXPECT_EQ(f.w.findAllWithTag("Stone"), expected) << c.what;
        EXPECT_EQ(f.w.countWithTag("Stone"), expected.size()) << c.what;
        EXPECT_EQ(f.w.findWithTag("Stone"), expected.empty() ? nullptr : expected.front()) << c.what;
        EXPECT_EQ(f.w.findAllWithTag("Other"), byWalk(f.w, "Other")) << c.what;
    }
}
