// The share button: the intent's bridge calls in order with the exact subject and text, after the
// frame of the press; on the desktop the text goes to the clipboard with a short notice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/device/RecordingJavaBridge.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/SocialShare.h"
#include "tests/support/GameFixture.h"

namespace {

// The page address serves twice: alone as the subject of the share, and as the last line of its
// text.
const std::string page = "https://play.google.com/store/apps/details?id=com.pellarix.game";
const std::string text = "Download and play the most addictive Pellarix.\n" + page;

// Writes one recorded call as kind, target, member and arguments, for example call
// android.content.Intent#2.setType("text/plain"), so the whole sequence can be compared as plain
// strings.
std::string line(const px::JavaCall& c) {
    std::string out = c.kind + " " + c.target + "." + c.member + "(";
    for (std::size_t i = 0; i < c.args.size(); ++i) out += (i ? ", " : "") + px::describe(c.args[i]);
    return out + ")";
}

class SocialShareTest : public GameFixture {
protected:
    // A derived destructor runs before the base fixture is torn down, so the scene objects go
    // while everything they use still exists.
    ~SocialShareTest() override { world().destroyAll(); }
    // Opens the home screen's slide-out menu and presses its share button.
    void pressShare() {
        load("HomeScene");
        world().findByName("btnSetting")->getComponent<px::Button>()->click();
        // Gives the slide-out menu time to open before its share button is pressed.
        run(0.3);
        px::SceneObject* share = world().findByName("btnShare");
        // A failed assertion here returns from this helper only; the calling test still runs on.
        ASSERT_NE(share, nullptr);
        // No frame is stepped after the click, so each test can look at the state before the end
        // of the frame and then step itself.
        share->getComponent<px::Button>()->click();
    }
};

TEST_F(SocialShareTest, TheShareIntentIsBuiltInOrderAfterTheFrame) {
    px::RecordingJavaBridge bridge(engine);
    pressShare();
    EXPECT_TRUE(bridge.calls.empty()) << "waits for the end of the frame";
    step();
    std::vector<std::string> got;
    for (const px::JavaCall& c : bridge.calls) got.push_back(line(c));
    // The numbers are the bridge's object handles: the activity is 1, the intent 2, and the
    // chooser made from the intent is 3, which is what startActivity receives.
    const std::string intent = "android.content.Intent#2", activity = "android.app.Activity#1";
    const std::vector<std::string> expected = {
        "construct android.content.Intent.<init>()",
        "getStatic android.content.Intent.ACTION_SEND()",
        "call " + intent + ".setAction(\"android.intent.action.SEND\")",
        "call " + intent + ".setType(\"text/plain\")",
        "getStatic android.content.Intent.EXTRA_SUBJECT()",
        "call " + intent + ".putExtra(\"android.intent.extra.SUBJECT\", \"" + page + "\")",
        "getStatic android.content.Intent.EXTRA_TEXT()",
        "call " + intent + ".putExtra(\"android.intent.extra.TEXT\", \"" + text + "\")",
        "getStatic com.pellarix.engine.PlayerActivity.currentActivity()",
        "callStatic android.content.Intent.createChooser(object#2, \"Share your high score\")",
        "call " + activity + ".startActivity(object#3)",
    };
    EXPECT_EQ(got, expected);
    ASSERT_EQ(bridge.shares.size(), 1u);
    EXPECT_EQ(bridge.shares[0], std::make_pair(page, text));
}

TEST_F(SocialShareTest, TheDesktopCopiesTheTextAndShowsANotice) {
    px::DesktopJavaBridge bridge(engine);
    std::vector<std::string> clipboard;
    // The replacement captures a local vector by reference, so it is cleared at the end of the
    // test, before that vector goes out of scope while the device lives on.
    px::Device::of(engine)->clipboard = [&](const std::string& t) {
        clipboard.push_back(t);
        return true;
    };
    pressShare();
    step();
    EXPECT_EQ(clipboard, std::vector<std::string>{text});
    EXPECT_TRUE(engine.log().contains(px::LogLevel::Info, "Shared: " + text));
    px::SceneObject* notice = world().findByName("ShareNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(px::Text::firstInSubtree(*notice)->text, "Link copied");
    // The notice was present one frame after the press and must have removed itself 2.1 seconds
    // later.
    run(2.1);
    EXPECT_EQ(world().findByName("ShareNotice"), nullptr);
    px::Device::of(engine)->clipboard = nullptr;
}

}  // namespace
