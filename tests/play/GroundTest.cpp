// Stones on the ground: the dust cloud for every kind, the camera shake for big stones.
#include <gtest/gtest.h>

#include "engine/physics/Body.h"
#include "engine/render/Camera.h"
#include "play/CameraShakeScript.h"
#include "play/GroundScript.h"
#include "tests/play/PlayField.h"

namespace {

class GroundTest : public PlayField {
protected:
    px::SceneObject& ground() { return object("Ground"); }
    void groundTouches(px::SceneObject& other) {
        px::Contact c;
        c.other = &other;
        ground().getComponent<GroundScript>()->onCollision(c);
    }
    void stoneTouchesGround(px::SceneObject& s) {
        px::Contact c;
        c.other = &ground();
        s.getComponent<BallScript>()->onCollision(c);
    }
    CameraShakeScript& shake() { return *world().findObjectOfType<CameraShakeScript>(); }
    px::Vec3 cameraAt() { return shake().mainCamera->object().transform().position(); }
    std::size_t countByName(const std::string& name) {
        std::size_t n = 0;
        for (const auto& root : world().roots())
            if (root->name() == name && root->activeSelf() && !root->isDestroying()) ++n;
        return n;
    }
};

// Every stone kind raises a cloud in world space below its converted position; it lasts a second.
TEST_F(GroundTest, EveryStoneKindRaisesDustForASecond) {
    play();
    for (Kind kind : {Big, Small, Heavy}) {
        SCOPED_TRACE(kind);
        px::SceneObject& s = stone(kind, "40", {400, 700, 0});
        px::Vec3 p = s.transform().position();
        groundTouches(s);
        world().destroy(s);  // gone before it can land for real and raise a second cloud
        px::SceneObject* cloud = world().findByName("dustCloud");
        ASSERT_NE(cloud, nullptr);
        EXPECT_EQ(cloud->space(), px::Space::World);
        EXPECT_EQ(cloud->parent(), nullptr);
        px::Vec3 w = px::Camera::main(engine)->screenToWorld({p.x, p.y, 4});
        EXPECT_NEAR(cloud->transform().position().x, w.x, 1e-3);
        EXPECT_NEAR(cloud->transform().position().y, w.y - 0.5f, 1e-3);
        px::ObjectHandle h = cloud->handle();
        run(0.9);
        EXPECT_TRUE(h);
        run(0.2);
        EXPECT_FALSE(h);
    }
}

TEST_F(GroundTest, OtherObjectsRaiseNoDust) {
    play();
    groundTouches(gun().object());
    groundTouches(bullet());
    EXPECT_EQ(countByName("dustCloud"), 0u);
}

// The real contact path: a stone falling onto the ground raises a cloud.
TEST_F(GroundTest, AFallingStoneRaisesDustWhenItLands) {
    play();
    stone(Small, "40", {150, 500, 0});
    bool seen = false;
    for (int i = 0; i < 90 && !seen; ++i) {
        step();
        seen = countByName("dustCloud") > 0;
    }
    EXPECT_TRUE(seen);
}

// Only a big stone's ground contact shakes the camera; the shake stays within [-m, m/2] on both
// axes and ends back at rest after shakeTime.
TEST_F(GroundTest, OnlyBigStonesShakeTheCamera) {
    play();
    const float m = shake().shakeMagnitude;
    for (Kind kind : {Small, Heavy}) {
        stoneTouchesGround(stone(kind, "40", {400, 900, 0}));
        EXPECT_FALSE(shake().isInvoking("startCameraShake")) << kind;
    }
    stoneTouchesGround(stone(Big, "40", {400, 900, 0}));
    EXPECT_TRUE(shake().isInvoking("startCameraShake"));
    bool moved = false;
    for (int i = 0; i < 10; ++i) {
        step();
        px::Vec3 c = cameraAt();
        EXPECT_GE(c.x, -m - 1e-6f);
        EXPECT_LE(c.x, 0.5f * m + 1e-6f);
        EXPECT_GE(c.y, -m - 1e-6f);
        EXPECT_LE(c.y, 0.5f * m + 1e-6f);
        EXPECT_EQ(c.z, -10.f);
        moved = moved || c.x != 0 || c.y != 0;
    }
    EXPECT_TRUE(moved);
    run(0.1);
    EXPECT_EQ(cameraAt(), (px::Vec3{0, 0, -10}));
    EXPECT_FALSE(shake().isInvoking("startCameraShake"));
}

// Two landings 0.1 s apart: the first stop ends both repeating calls and rests the camera; the
// second stop is still due and rests it again.
TEST_F(GroundTest, TwoShakesEndAtTheFirstStop) {
    play();
    px::SceneObject& s = stone(Big, "40", {400, 1500, 0});
    shake().shakeIt();
    run(0.1);
    stoneTouchesGround(s);
    run(0.1);  // 0.2 s after the first shake: its stop has run
    step();
    EXPECT_EQ(cameraAt(), (px::Vec3{0, 0, -10}));
    EXPECT_FALSE(shake().isInvoking("startCameraShake"));
    EXPECT_TRUE(shake().isInvoking("stopCameraShake"));
    run(0.1);
    EXPECT_FALSE(shake().isInvoking("stopCameraShake"));
    EXPECT_EQ(cameraAt(), (px::Vec3{0, 0, -10}));
}

}  // namespace
