#pragma once
// ADManager: the game's one contact with the advertising SDK and the configuration server.
// At creation it fetches the advertisement unit ids and the newest version text, saves them
// for the next start and rebuilds its advertisements with them; it keeps a banner renewed on a
// 25 s cycle of game time, interstitials under two unit ids and the shared rewarded video that
// pays for the extra life. The interface manager marks its object to survive scene loads.
// Without an SDK on the engine it makes no advertisement; without a configuration address the
// exchange ends at once.

#include <memory>
#include <string>

#include "engine/ads/AdSdk.h"
#include "engine/core/Behaviour.h"

class ADManager : public px::BehaviourOf<ADManager> {
public:
    ADManager() = default;
    // A copy takes the authored values only; it connects its own handlers.
    ADManager(const ADManager& other);
    ADManager& operator=(const ADManager&) = delete;

    // The banner made last; kept after it is destroyed until the next one replaces it.
    std::shared_ptr<px::BannerView> bannerView;
    // The interstitial made last, under either unit id.
    std::shared_ptr<px::InterstitialAd> interstitial;
    // The SDK's shared rewarded-video object, taken once a rewarded-video unit id is known.
    px::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    std::string InterstitialadUnitId;    // "" = none
    std::string InterstitialadUnitId2;   // "" = none
    std::string BanneradUnitId;          // "" = none
    std::string rewardBasedVideoUnitId;  // "" = none
    std::string appId;                   // "" = none
    // Whether a rewarded video could be shown, as last found by Show_rewardAD().
    bool rewarded_VideoLoaded = false;
    // Set by the reward and completion events; cleared when a video opens.
    bool isrewarded = false;
    // The version text of the last good reply.
    std::string new_UpdateDate;
    // Seconds of game time until the next banner renewal (authored start value).
    float BannerRefresh = 0;

    void start() override;
    // The banner cycle.
    void update() override;
    void onDestroyed() override;

    // Rebuilds the advertisements with the saved unit ids (after a good reply).
    void recall_adrequest();
    // Makes and loads a new banner when a banner id is known and the device is online.
    void RequestBanner();
    // Makes and loads an interstitial under the first unit id.
    void RequestInterstitial();
    // Makes and loads an interstitial under the second unit id, when there is one.
    void LoadInterstitialad2();
    // Makes and loads an interstitial under the second unit id.
    void RequestInterstitial2();
    // Shows the current interstitial when online and loaded; else does nothing.
    void Show_interstitial();
    // Loads the shared rewarded video under its unit id.
    void RequestRewardBasedVideo();
    // Refreshes rewarded_VideoLoaded; shows nothing.
    void Show_rewardAD();
    // Destroys the current banner when there is one (before scene loads).
    void destroyBanner();

    // The rewarded video's events.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const px::Reward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoCompleted();
    void HandleRewardBasedVideoLeftApplication();
    // The first interstitial's close event: loads the second one.
    void HandleInterstitialClosed();

    // Timed sequence: one GET of the configuration, saved and applied when good.
    px::Sequence configurationExchange();
    // Timed sequence: 10 s of game time, then RequestBanner().
    px::Sequence reloadBanner();

private:
    px::AdSdk* sdk() const;
    bool online() const;
    void readSavedIds();
    void createAds();
    void connectVideo();
    void disconnectVideo();

    // The handlers' connection ids on the shared video (connected once per manager).
    struct Connections {
        px::RewardBasedVideoAd* video = nullptr;
        unsigned ids[8] = {};
    } connections_;
    // The interstitial whose close event the rebuild connected last.
    const px::InterstitialAd* interstitialClosedTo_ = nullptr;
};
