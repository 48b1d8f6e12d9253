#pragma once
// AdSdk: the advertising SDK as the game sees it: initialisation with an application id,
// banners, interstitials and the one shared rewarded-video object with its events. Back ends
// (the desktop house ads, the scripted SDK of tests) derive from it. Events never reach the
// game from inside a call: back ends queue them with post(), and the SDK delivers them on the
// main thread at the start of the next frame, before the scene load.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ads/AdEvent.h"
#include "engine/core/Engine.h"

namespace px {

// A request with no targeting options.
struct AdRequest {};

// Banner sizes: Smart spans the screen's width with a height the SDK picks.
enum class AdSize { Smart, Standard };
// Where a banner sits.
enum class AdPosition { Bottom, Top };

// What a rewarded video pays: a type text and an amount.
struct Reward {
    std::string type;
    double amount = 0;
};

// A banner under one unit id. Loading runs in the background; once loaded it shows.
class BannerView {
public:
    virtual ~BannerView() = default;
    // Starts loading; the banner shows when the load succeeds.
    virtual void loadAd(const AdRequest& request) = 0;
    // Takes the banner off the screen for good; a second call does nothing.
    virtual void destroy() = 0;
    // True once destroy() has been called.
    virtual bool destroyed() const = 0;
    virtual const std::string& unitId() const = 0;
};

// A full-screen advertisement under one unit id, shown once when loaded.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    // Starts loading in the background.
    virtual void loadAd(const AdRequest& request) = 0;
    // True once an advertisement is ready to show (false again after it was shown).
    virtual bool isLoaded() const = 0;
    // Shows the advertisement over the game when it is loaded; else does nothing.
    virtual void show() = 0;
    virtual const std::string& unitId() const = 0;
    // The player closed the shown advertisement.
    AdEvent<> closed;
};

// The SDK's single rewarded-video object, shared by the whole application.
class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;
    // Starts loading a video for unitId; the outcome arrives as loaded or failedToLoad.
    virtual void loadAd(const AdRequest& request, const std::string& unitId) = 0;
    // True once a video is ready.
    virtual bool isLoaded() const = 0;
    // Plays the loaded video over the game; its events follow. Does nothing when none is loaded.
    virtual void show() = 0;

    AdEvent<> loaded;
    AdEvent<const std::string&> failedToLoad;  // with the SDK's message
    AdEvent<> opening;
    AdEvent<> started;
    AdEvent<> closed;
    AdEvent<> completed;
    AdEvent<const Reward&> rewarded;
    AdEvent<> leftApplication;
};

class AdSdk : public System {
public:
    // Registers the SDK as the engine's AdSdk service and adds it to the frame.
    explicit AdSdk(Engine& engine);
    ~AdSdk() override;
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;
    // The engine's SDK, or nullptr (then the game makes no advertisement).
    static AdSdk* of(Engine& engine);

    // Serves later requests for this advertising application id.
    virtual void initialize(const std::string& appId) = 0;
    // A new banner (not yet loaded).
    virtual std::shared_ptr<BannerView> newBanner(const std::string& unitId, AdSize size,
                                                  AdPosition position) = 0;
    // A new interstitial (not yet loaded).
    virtual std::shared_ptr<InterstitialAd> newInterstitial(const std::string& unitId) = 0;
    // The shared rewarded-video object: the same one on every call, for the SDK's whole life.
    virtual RewardBasedVideoAd& rewardBasedVideo() = 0;

    // Queues an event for the main thread; safe from any thread.
    void post(std::function<void()> event);
    // Delivers queued events in the order they were posted (events they post wait a frame).
    void deliverPending();
    // Start of a frame: the back end's own step, then the queued events.
    void beginFrame() override;

protected:
    // The back end's work at the start of each frame (timers, screens).
    virtual void step() {}
    Engine& engine_;

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace px
