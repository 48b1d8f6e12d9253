#pragma once
// DesktopAdSdk: the desktop's "house ads". Advertisements are scene objects drawn by the engine
// above everything else, showing the game's own art with a clear "Ad" badge:
// - "AdBanner": a strip across the bottom of the screen (full width, 150 canvas pixels high);
// - "AdInterstitial": the whole screen, with a Button "AdClose" that appears after 2 s;
// - "AdRewardedVideo": the whole screen with a 5 s countdown and a Button "AdClose" at all times;
//   closing early pays nothing, the end of the countdown raises rewarded and completed.
// Loading takes 1 s of real time; an empty unit id, or no internet at the end of the load,
// fails (with a message). The objects survive scene loads: only the SDK removes them.

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdSdk.h"
#include "engine/core/Handle.h"

namespace px {

class SceneObject;

// Texture names of the game's art the house ads show (unknown names draw plain quads).
struct HouseAdArt {
    std::string bannerPicture;      // the hero (a cannon): at the banner's left end, over the full-screen ads
    std::string fullScreenPicture;  // the backdrop of the full-screen ads (a theme)
    std::string panel;              // the rounded panel behind texts and buttons
    std::string title = "Pellarix";  // the advertised game's name
    std::string slogan = "Break the numbered stones!";
};

class DesktopAdSdk : public AdSdk {
public:
    DesktopAdSdk(Engine& engine, HouseAdArt art);
    ~DesktopAdSdk() override;

    void initialize(const std::string& appId) override;
    std::shared_ptr<BannerView> newBanner(const std::string& unitId, AdSize size,
                                          AdPosition position) override;
    std::shared_ptr<InterstitialAd> newInterstitial(const std::string& unitId) override;
    RewardBasedVideoAd& rewardBasedVideo() override;

    // Timings in seconds of real time.
    static constexpr double loadSeconds = 1;
    static constexpr double closeAfterSeconds = 2;
    static constexpr double videoSeconds = 5;
    // Height of the banner strip in canvas pixels.
    static constexpr float bannerHeight = 150;
    // Drawing order of the ads, above every interface layer.
    static constexpr int layer = 10000;

    // Pieces the ads share (public for the ads' own classes).
    struct Impl;

protected:
    void step() override;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace px
