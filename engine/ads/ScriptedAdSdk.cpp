/*
 * Stands in for an advertising service by logging lines of text instead of showing anything. The
 * banner, interstitial and video objects hold a reference to the SDK and append to its one calls
 * list, so lines from different ads interleave in call order; the ads must not be used once the
 * SDK is gone. Events go the other way: raise and closeInterstitial post a closure that fires the
 * ad's event later.
 */
#include "engine/ads/ScriptedAdSdk.h"

#include <algorithm>

namespace px {

namespace {

class ScriptedBanner : public BannerView {
public:
    ScriptedBanner(ScriptedAdSdk& sdk, std::string id) : sdk_(sdk), id_(std::move(id)) {}
    void loadAd(const AdRequest&) override { sdk_.calls.push_back("banner.load " + id_); }
    void destroy() override {
        // Only the first destroy is logged, so two calls on one banner still count as one line.
        if (destroyed_) return;
        destroyed_ = true;
        sdk_.calls.push_back("banner.destroy " + id_);
    }
    bool destroyed() const override { return destroyed_; }
    const std::string& unitId() const override { return id_; }

private:
    ScriptedAdSdk& sdk_;
    std::string id_;
    bool destroyed_ = false;
};

class ScriptedInterstitial : public InterstitialAd {
public:
    ScriptedInterstitial(ScriptedAdSdk& sdk, std::string id) : sdk_(sdk), id_(std::move(id)) {}
    void loadAd(const AdRequest&) override { sdk_.calls.push_back("interstitial.load " + id_); }
    bool isLoaded() const override { return sdk_.interstitialsLoaded; }
    // Logged whatever isLoaded answers, and no event follows by itself.
    void show() override { sdk_.calls.push_back("interstitial.show " + id_); }
    const std::string& unitId() const override { return id_; }

private:
    ScriptedAdSdk& sdk_;
    std::string id_;
};

}  // namespace

class ScriptedAdSdk::Video : public RewardBasedVideoAd {
public:
    explicit Video(ScriptedAdSdk& sdk) : sdk_(sdk) {}
    void loadAd(const AdRequest&, const std::string& unitId) override {
        sdk_.calls.push_back("video.load " + unitId);
    }
    bool isLoaded() const override { return sdk_.videoLoaded; }
    void show() override { sdk_.calls.push_back("video.show"); }

private:
    ScriptedAdSdk& sdk_;
};

ScriptedAdSdk::ScriptedAdSdk(Engine& engine) : AdSdk(engine), video_(std::make_unique<Video>(*this)) {}

// Defined here, where Video is a complete type, because the unique_ptr must be able to delete it.
ScriptedAdSdk::~ScriptedAdSdk() = default;

void ScriptedAdSdk::initialize(const std::string& appId) {
    calls.push_back("initialize " + appId);
}

std::shared_ptr<BannerView> ScriptedAdSdk::newBanner(const std::string& unitId, AdSize, AdPosition) {
    calls.push_back("banner.new " + unitId);
    return std::make_shared<ScriptedBanner>(*this, unitId);
}

std::shared_ptr<InterstitialAd> ScriptedAdSdk::newInterstitial(const std::string& unitId) {
    calls.push_back("interstitial.new " + unitId);
    auto ad = std::make_shared<ScriptedInterstitial>(*this, unitId);
    // Held weakly, so the caller alone keeps the ad alive; the next interstitial replaces it here.
    lastInterstitial_ = ad;
    return ad;
}

RewardBasedVideoAd& ScriptedAdSdk::rewardBasedVideo() {
    return *video_;
}

int ScriptedAdSdk::count(const std::string& line) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), line));
}

void ScriptedAdSdk::raise(VideoEvent event, const std::string& message, Reward reward) {
    // The closure copies message and reward because it runs after this call has returned. Raising
    // Loaded does not touch videoLoaded, which the test sets itself.
    Video* v = video_.get();
    post([v, event, message, reward] {
        switch (event) {
            case VideoEvent::Loaded:
                v->loaded.raise();
                break;
            case VideoEvent::FailedToLoad:
                v->failedToLoad.raise(message);
                break;
            case VideoEvent::Opening:
                v->opening.raise();
                break;
            case VideoEvent::Started:
                v->started.raise();
                break;
            case VideoEvent::Closed:
                v->closed.raise();
                break;
            case VideoEvent::Completed:
                v->completed.raise();
                break;
            case VideoEvent::Rewarded:
                v->rewarded.raise(reward);
                break;
            case VideoEvent::LeftApplication:
                v->leftApplication.raise();
                break;
        }
    });
}

void ScriptedAdSdk::closeInterstitial() {
    // The weak pointer is copied now, so an interstitial made before delivery does not take over
    // the event. If the ad was released, or none was ever made, nothing is raised.
    post([weak = lastInterstitial_] {
        if (auto ad = weak.lock()) ad->closed.raise();
    });
}

}  // namespace px
