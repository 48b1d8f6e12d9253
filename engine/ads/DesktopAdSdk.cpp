/*
 * Plays the part of an advertising SDK with house ads built from ordinary scene objects. loadAd()
 * only notes when the load will be done; step() completes it at the start of a later frame, after
 * which a banner appears by itself while the full-screen ads wait for show(). Events go out
 * through post(), so handlers run from deliverPending() and not inside the call that caused them.
 * Impl holds what the ads share, and each ad keeps it alive through a shared_ptr, so an ad
 * released after the SDK still finds the orphans list its destructor writes to.
 */
#include "engine/ads/DesktopAdSdk.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/EdgeAnchor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace px {

namespace {

constexpr Color ink{0.11f, 0.13f, 0.25f, 1};
constexpr Color badge{1.f, 0.82f, 0.25f, 1};

// One advertisement's load: started at `readyAt - loadSeconds`, done at readyAt.
struct Load {
    bool pending = false;
    double readyAt = 0;
};

// An advertisement the SDK moves on at the start of every frame.
struct Steppable {
    virtual ~Steppable() = default;
    virtual void step() = 0;
};

}  // namespace

struct DesktopAdSdk::Impl {
    Engine& engine;
    DesktopAdSdk& sdk;
    HouseAdArt art;
    std::string appId;
    // Weak pointers leave the game's handles in charge of an ad's lifetime; expired entries are
    // swept out in DesktopAdSdk::step().
    std::vector<std::weak_ptr<Steppable>> live;  // banners and interstitials made so far
    std::unique_ptr<RewardBasedVideoAd> video;   // the shared rewarded video
    // The same object as video, seen through the interface that has step(). It is null until
    // rewardBasedVideo() is first called.
    Steppable* videoStep = nullptr;
    std::vector<ObjectHandle> orphans;  // shown by ads whose handles are gone

    Impl(Engine& e, DesktopAdSdk& s, HouseAdArt a) : engine(e), sdk(s), art(std::move(a)) {}

    // Load times, the close button's delay and the video's countdown all read this one clock, so
    // their values can be compared and subtracted directly.
    double now() const { return engine.time().realTime; }
    bool online() const {
        const Device* d = Device::of(engine);
        // An engine without a Device counts as offline, so its loads fail.
        return d && d->internetReachable();
    }
    TextureId texture(const std::string& name) const {
        const auto* library = engine.find<TextureLibrary>();
        // Without a library the id is 0, the same value the backdrop and the banner strip pass for
        // a piece that has no picture.
        return library ? library->id(name) : 0;
    }
    // Why a load that ends now fails, or "" when it succeeds.
    std::string loadFailure(const std::string& unitId) const {
        // The id is checked before the network, so an empty id is reported as such even when
        // offline. Because step() asks only when the wait is over, a connection lost during the
        // load makes it fail.
        if (unitId.empty()) return "No ad unit id";
        if (!online()) return "Network error: no internet connection";
        return {};
    }

    SceneObject& root(const char* name, Vec2 at) {
        SceneObject& o = engine.world().create(name, Space::Screen);
        o.transform().setPosition({at.x, at.y, 0});
        // An ad on screen survives a change of scene, so it stays until remove() takes it down.
        o.setKeepAcrossLoads(true);
        return o;
    }
    Image& image(SceneObject& parent, const char* name, TextureId tex, Vec2 size, Color c, Vec2 at,
                 int order) {
        SceneObject& o = engine.world().create(name, parent);
        o.transform().setLocalPosition({at.x, at.y, 0});
        Image& img = o.addComponent<Image>(size, tex, c);
        // Orders are relative to layer, so the numbers passed in only arrange the pieces within
        // the ad.
        img.sortingOrder = layer + order;
        return img;
    }
    Text& text(SceneObject& parent, const char* name, std::string value, float size, Color c, Vec2 at,
               int order) {
        SceneObject& o = engine.world().create(name, parent);
        o.transform().setLocalPosition({at.x, at.y, 0});
        Text& t = o.addComponent<Text>(std::move(value));
        t.fontSize = size;
        t.color = c;
        t.bold = true;
        t.sortingOrder = layer + order;
        return t;
    }
    // The "Ad" badge every advertisement carries.
    void adBadge(SceneObject& parent, Vec2 at, float scale) {
        Image& b = image(parent, "AdBadge", texture(art.panel), {90 * scale, 54 * scale}, badge, at, 5);
        b.raycastTarget = false;
        text(b.object(), "AdLabel", "Ad", 38 * scale, ink, {0, 0}, 6);
    }
    // A full-screen advertisement with its close button (hidden when closeVisible is false).
    SceneObject& fullScreen(const char* name, std::function<void()> close, bool closeVisible) {
        // The root sits at the centre of the 1080 x 1920 canvas and the pieces are placed from
        // there, with y up: the close button at {440, 880} has its centre at (980, 1840), in the
        // top right corner.
        SceneObject& o = root(name, {540, 960});
        image(o, "AdBackdrop", 0, {1080, 1920}, Color{0.06f, 0.07f, 0.15f, 0.97f}, {}, 0);
        image(o, "AdPicture", texture(art.fullScreenPicture), {900, 1600}, Color{1, 1, 1, 1}, {0, -40}, 1)
            .raycastTarget = false;
        image(o, "AdHero", texture(art.bannerPicture), {480, 300}, Color{1, 1, 1, 1}, {0, -430}, 2)
            .raycastTarget = false;
        Image& play =
            image(o, "AdPlay", texture(art.panel), {420, 130}, Color{0.24f, 0.81f, 0.31f, 1}, {0, 140}, 2);
        play.raycastTarget = false;
        text(play.object(), "AdPlayLabel", "PLAY NOW", 60, Color{1, 1, 1, 1}, {0, 0}, 3);
        Image& card = image(o, "AdCard", texture(art.panel), {820, 300}, Color{1, 1, 1, 0.92f}, {0, 520}, 2);
        card.raycastTarget = false;
        text(card.object(), "AdTitle", art.title, 110, ink, {0, 50}, 3);
        text(card.object(), "AdSlogan", art.slogan, 46, ink, {0, -70}, 3);
        adBadge(o, {-440, 880}, 1.3f);
        // HouseInterstitial::step() finds this child by the name AdClose to reveal it, so the two
        // places must use the same name.
        Image& x = image(o, "AdClose", texture(art.panel), {120, 120}, Color{1, 1, 1, 0.95f}, {440, 880}, 8);
        text(x.object(), "AdCloseLabel", "X", 70, ink, {0, 0}, 9);
        x.object().addComponent<Button>().addAction(std::move(close));
        x.object().setActive(closeVisible);
        return o;
    }
    void remove(ObjectHandle& h) {
        if (SceneObject* o = h.get()) {
            // No click may reach an advertisement that is on its way out.
            for (Button* b : o->getComponentsInChildren<Button>(true)) b->removeAllActions();
            engine.world().destroy(*o);
        }
        // Clearing the handle makes a repeated call do nothing and lets the owner's shown_ check
        // see that the screen is free again.
        h = {};
    }
};

namespace {

// A banner has no events: step() builds it when its load succeeds, and a failed load leaves the
// screen as it was. destroy() is final, since loadAd() returns at once afterwards.
class HouseBanner : public BannerView, public Steppable {
public:
    HouseBanner(std::shared_ptr<DesktopAdSdk::Impl> impl, std::string id)
        : impl_(std::move(impl)), id_(std::move(id)) {}
    // The object goes at the next step: this may run while the world is being torn down.
    ~HouseBanner() override { impl_->orphans.push_back(shown_); }
    void loadAd(const AdRequest&) override {
        if (destroyed_) return;
        // Calling this again during a load restarts the wait.
        load_ = {true, impl_->now() + DesktopAdSdk::loadSeconds};
    }
    void destroy() override {
        destroyed_ = true;
        // Cancels a load still under way, which would otherwise bring the banner up after it was
        // destroyed.
        load_.pending = false;
        impl_->remove(shown_);
    }
    bool destroyed() const override { return destroyed_; }
    const std::string& unitId() const override { return id_; }

    void step() override {
        if (!load_.pending || impl_->now() < load_.readyAt) return;
        load_.pending = false;
        // A reload that finishes while the banner is visible keeps the present one and does not
        // stack a second on top.
        if (!impl_->loadFailure(id_).empty() || shown_.get()) return;
        shown_ = build().handle();
    }

private:
    SceneObject& build() {
        DesktopAdSdk::Impl& d = *impl_;
        const float h = DesktopAdSdk::bannerHeight;
        // Along the screen's bottom edge, below the canvas's band on screens taller than 9:16.
        SceneObject& o = d.root("AdBanner", {540, h / 2 - EdgeAnchor::band(d.engine.screen())});
        d.image(o, "AdStrip", 0, {1080, h}, Color{0.98f, 0.97f, 0.92f, 1}, {}, 0);
        // The line is 6 high, so a centre 3 below the strip's top edge makes it end flush with
        // that edge.
        d.image(o, "AdStripEdge", 0, {1080, 6}, badge, {0, h / 2 - 3}, 1).raycastTarget = false;
        d.image(o, "AdPicture", d.texture(d.art.bannerPicture), {h * 1.2f, h * 0.8f}, Color{1, 1, 1, 1},
                {-430, 0}, 2)
            .raycastTarget = false;
        d.text(o, "AdTitle", d.art.title, 58, ink, {-60, 22}, 2).alignment = TextAlign::Center;
        d.text(o, "AdSlogan", d.art.slogan, 34, ink, {-60, -36}, 2);
        Image& play = d.image(o, "AdPlay", d.texture(d.art.panel), {210, 90}, Color{0.24f, 0.81f, 0.31f, 1},
                              {360, 0}, 2);
        d.text(play.object(), "AdPlayLabel", "PLAY", 44, Color{1, 1, 1, 1}, {0, 0}, 3);
        d.adBadge(o, {485, h / 2 - 26}, 0.8f);
        return o;
    }

    std::shared_ptr<DesktopAdSdk::Impl> impl_;
    std::string id_;
    Load load_;
    bool destroyed_ = false;
    ObjectHandle shown_;
};

// The close button and the posted event hold only weak references, so an ad the game has dropped
// is neither kept alive nor called through them. weak_from_this() works only for an object owned
// by a shared_ptr, which is why newInterstitial() uses make_shared.
class HouseInterstitial : public InterstitialAd,
                          public Steppable,
                          public std::enable_shared_from_this<HouseInterstitial> {
public:
    HouseInterstitial(std::shared_ptr<DesktopAdSdk::Impl> impl, std::string id)
        : impl_(std::move(impl)), id_(std::move(id)) {}
    // The object goes at the next step: this may run while the world is being torn down.
    ~HouseInterstitial() override { impl_->orphans.push_back(shown_); }
    void loadAd(const AdRequest&) override { load_ = {true, impl_->now() + DesktopAdSdk::loadSeconds}; }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        if (!loaded_ || shown_.get()) return;
        loaded_ = false;
        std::weak_ptr<HouseInterstitial> weak = weak_from_this();
        shown_ = impl_
                     ->fullScreen(
                         "AdInterstitial",
                         [weak] {
                             if (auto self = weak.lock()) self->close();
                         },
                         false)
                     .handle();
        shownAt_ = impl_->now();
    }
    const std::string& unitId() const override { return id_; }

    void step() override {
        if (load_.pending && impl_->now() >= load_.readyAt) {
            load_.pending = false;
            // The result replaces the earlier one, so a reload that fails also takes back an ad
            // that was ready.
            loaded_ = impl_->loadFailure(id_).empty();
        }
        // The close button starts hidden and appears once the ad has been up for
        // closeAfterSeconds; the activeSelf() test makes this happen once per showing.
        if (SceneObject* o = shown_.get(); o && impl_->now() - shownAt_ >= DesktopAdSdk::closeAfterSeconds)
            if (SceneObject* x = o->findChild("AdClose"); x && !x->activeSelf()) x->setActive(true);
    }

private:
    void close() {
        // The screen goes at once while closed is raised later from the queue, so handlers run
        // with shown_ already empty and may show another loaded ad.
        impl_->remove(shown_);
        std::weak_ptr<HouseInterstitial> weak = weak_from_this();
        impl_->sdk.post([weak] {
            if (auto self = weak.lock()) self->closed.raise();
        });
    }

    std::shared_ptr<DesktopAdSdk::Impl> impl_;
    std::string id_;
    Load load_;
    bool loaded_ = false;
    ObjectHandle shown_;
    double shownAt_ = 0;
};

// Callbacks here capture a plain this, unlike in HouseInterstitial, because Impl owns the video
// and keeps it until the SDK is destroyed.
class HouseVideo : public RewardBasedVideoAd, public Steppable {
public:
    explicit HouseVideo(std::shared_ptr<DesktopAdSdk::Impl> impl) : impl_(std::move(impl)) {}
    // The object goes at the next step: this may run while the world is being torn down.
    ~HouseVideo() override { impl_->orphans.push_back(shown_); }
    void loadAd(const AdRequest&, const std::string& unitId) override {
        unitId_ = unitId;
        load_ = {true, impl_->now() + DesktopAdSdk::loadSeconds};
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        if (!loaded_ || shown_.get()) return;
        loaded_ = false;
        // Reset for each showing, so every video played can pay its reward once.
        paid_ = false;
        // The close button is visible from the start, so the player can leave early; closed is
        // then raised without rewarded.
        SceneObject& o = impl_->fullScreen(
            "AdRewardedVideo", [this] { close(); }, true);
        Image& bar = impl_->image(o, "AdCountdownBox", impl_->texture(impl_->art.panel), {620, 110},
                                  Color{1, 1, 1, 0.92f}, {0, -760}, 3);
        bar.raycastTarget = false;
        countdown_ = &impl_->text(bar.object(), "AdCountdown", "", 52, ink, {0, 0}, 4);
        shown_ = o.handle();
        shownAt_ = impl_->now();
        // Has to come after shown_, shownAt_ and countdown_ are set: without the first and last it
        // returns early, and it counts from shownAt_.
        refreshCountdown();
        impl_->sdk.post([this] { opening.raise(); });
        impl_->sdk.post([this] { started.raise(); });
    }

    void step() override {
        if (load_.pending && impl_->now() >= load_.readyAt) {
            load_.pending = false;
            // The lambda below takes its own copy of this text, since the event runs after step()
            // has returned.
            std::string why = impl_->loadFailure(unitId_);
            loaded_ = why.empty();
            if (loaded_)
                impl_->sdk.post([this] { loaded.raise(); });
            else
                impl_->sdk.post([this, why] { failedToLoad.raise(why); });
        }
        // Everything below needs the video on screen, so closing it early also stops the reward.
        if (!shown_.get()) return;
        refreshCountdown();
        if (!paid_ && impl_->now() - shownAt_ >= DesktopAdSdk::videoSeconds) {
            // Set before the events are posted, so later frames do not pay again. The video stays
            // up after paying, until the player closes it.
            paid_ = true;
            impl_->sdk.post([this] { rewarded.raise(Reward{"Extra Life", 1}); });
            impl_->sdk.post([this] { completed.raise(); });
        }
    }

private:
    void refreshCountdown() {
        if (!shown_.get() || !countdown_) return;
        const double left = DesktopAdSdk::videoSeconds - (impl_->now() - shownAt_);
        // Rounding up keeps the number from reading 0 while time remains: 2.3 seconds left shows
        // 3, 0.1 shows 1, and at 0 the text changes.
        countdown_->text = left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                                    : "Reward earned!";
    }
    void close() {
        impl_->remove(shown_);
        // The text belongs to the screen just removed, so the pointer must not outlive it.
        countdown_ = nullptr;
        impl_->sdk.post([this] { closed.raise(); });
    }

    std::shared_ptr<DesktopAdSdk::Impl> impl_;
    std::string unitId_;
    Load load_;
    bool loaded_ = false;
    bool paid_ = false;
    ObjectHandle shown_;
    Text* countdown_ = nullptr;  // lives as long as shown_
    double shownAt_ = 0;
};

}  // namespace

DesktopAdSdk::DesktopAdSdk(Engine& engine, HouseAdArt art)
    : AdSdk(engine), impl_(std::make_shared<Impl>(engine, *this, std::move(art))) {}

DesktopAdSdk::~DesktopAdSdk() {
    // The video holds a shared_ptr to the Impl that owns it, so without this reset the two would
    // keep each other alive. Its destructor also adds its screen to orphans, so the reset must
    // come before the loop below.
    impl_->video.reset();
    impl_->live.clear();
    // The video's screen (and any other left) must not keep a close button that calls into it.
    for (ObjectHandle& h : impl_->orphans) impl_->remove(h);
    impl_->orphans.clear();
}

void DesktopAdSdk::initialize(const std::string& appId) {
    impl_->appId = appId;
    engine_.log().info("House ads ready for " + appId);
}

// The size and position arguments have no effect: HouseBanner::build() lays out one full-width
// strip at the bottom.
std::shared_ptr<BannerView> DesktopAdSdk::newBanner(const std::string& unitId, AdSize, AdPosition) {
    auto banner = std::make_shared<HouseBanner>(impl_, unitId);
    impl_->live.push_back(banner);
    return banner;
}

std::shared_ptr<InterstitialAd> DesktopAdSdk::newInterstitial(const std::string& unitId) {
    auto ad = std::make_shared<HouseInterstitial>(impl_, unitId);
    impl_->live.push_back(ad);
    return ad;
}

RewardBasedVideoAd& DesktopAdSdk::rewardBasedVideo() {
    if (!impl_->video) {
        auto video = std::make_unique<HouseVideo>(impl_);
        // Taken before the move, while the pointer still has the type HouseVideo; the base class
        // kept in video has no step().
        impl_->videoStep = video.get();
        impl_->video = std::move(video);
    }
    return *impl_->video;
}

void DesktopAdSdk::step() {
    // Screens left by released ads go first, outside the destructors that handed them over.
    for (ObjectHandle& h : impl_->orphans) impl_->remove(h);
    impl_->orphans.clear();
    std::erase_if(impl_->live, [](const std::weak_ptr<Steppable>& w) { return w.expired(); });
    // Holding strong references during the loop means that an ad made or released meanwhile
    // disturbs neither the walk over live nor the ad being stepped.
    std::vector<std::shared_ptr<Steppable>> now;
    for (auto& w : impl_->live)
        if (auto s = w.lock()) now.push_back(std::move(s));
    for (auto& s : now) s->step();
    if (impl_->videoStep) impl_->videoStep->step();
}

}  // namespace px
