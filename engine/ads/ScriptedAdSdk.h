#pragma once
// ScriptedAdSdk: an advertising SDK for tests. It records every call as one line of text
// ("initialize APP", "banner.new ID", "banner.load ID", "banner.destroy ID",
// "interstitial.new ID", "interstitial.load ID", "interstitial.show ID", "video.load ID",
// "video.show"), answers readiness from flags the test sets, and raises the events the test
// asks for, through the queue, so they reach the game between frames like real ones.

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdSdk.h"

namespace px {

class ScriptedAdSdk : public AdSdk {
public:
    explicit ScriptedAdSdk(Engine& engine);
    ~ScriptedAdSdk() override;

    void initialize(const std::string& appId) override;
    std::shared_ptr<BannerView> newBanner(const std::string& unitId, AdSize size,
                                          AdPosition position) override;
    std::shared_ptr<InterstitialAd> newInterstitial(const std::string& unitId) override;
    RewardBasedVideoAd& rewardBasedVideo() override;

    // Every call so far, in order.
    std::vector<std::string> calls;
    // How many recorded calls equal line exactly.
    int count(const std::string& line) const;
    // Forgets the recorded calls.
    void clearCalls() { calls.clear(); }

    // What isLoaded() answers for every interstitial, and for the rewarded video.
    bool interstitialsLoaded = false;
    bool videoLoaded = false;

    // Rewarded-video events, delivered at the start of the next frame.
    enum class VideoEvent {
        Loaded,
        FailedToLoad,
        Opening,
        Started,
        Closed,
        Completed,
        Rewarded,
        LeftApplication
    };
    void raise(VideoEvent event, const std::string& message = "no fill", Reward reward = {"coins", 1});
    // The close event of the interstitial made last, delivered at the start of the next frame.
    void closeInterstitial();

private:
    class Video;
    std::unique_ptr<Video> video_;
    std::weak_ptr<InterstitialAd> lastInterstitial_;
};

}  // namespace px
