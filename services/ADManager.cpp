/*
 * Requests banner, interstitial and rewarded-video advertisements under unit ids kept in the saved
 * store. At start the ids from the last run are used while a configuration request is under way; a
 * good reply overwrites them in the store and recall_adrequest() builds again from there. A
 * countdown in update() renews the banner, while the interstitial and the video are driven by SDK
 * events. The isrewarded flag carries a video's outcome from its reward or completion event to its
 * close event, which decides whether the player stays or goes back to scene 0.
 */
#include "services/ADManager.h"

#include <charconv>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/net/HttpClient.h"
#include "engine/store/SavedStore.h"
#include "interface/SavedKeys.h"
#include "interface/SceneNames.h"
#include "services/RemoteConfig.h"
#include "services/ServiceSettings.h"

namespace {

// The result is dereferenced unchecked, so a SavedStore has to be on the engine before this
// manager starts.
px::SavedStore& storeOf(px::Engine& e) {
    return *e.find<px::SavedStore>();
}

// Calls a member of the manager while it lives (the SDK may outlive it).
template <class... Args>
auto whileAlive(ADManager* self, void (ADManager::*handler)(Args...)) {
    return [ref = px::ComponentRef<ADManager>(self), handler](Args... args) {
        if (ADManager* m = ref.get()) (m->*handler)(args...);
    };
}

// The shortest decimal text that reads back as v ("10", "2.5").
std::string decimalText(double v) {
    // The shortest form of a double needs at most 24 characters, so 64 is ample. to_chars writes
    // no terminator, hence the string built from the range up to end.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

// The connection record is deliberately not copied: with the same ids in it, destroying the copy
// would disconnect the original's handlers from the shared video.
ADManager::ADManager(const ADManager& other)
    : px::BehaviourOf<ADManager>(other), BannerRefresh(other.BannerRefresh) {}

px::AdSdk* ADManager::sdk() const {
    return px::AdSdk::of(engine());
}

// An engine without a device counts as offline, which holds back banner requests and the showing
// of interstitials and videos.
bool ADManager::online() const {
    const px::Device* device = px::Device::of(engine());
    return device && device->internetReachable();
}

void ADManager::start() {
    rewarded_VideoLoaded = false;
    startSequence(configurationExchange());
    // The ids must be read before the two calls below, since both decide by empty ids what to
    // request.
    readSavedIds();
    createAds();
    connectVideo();
}

void ADManager::readSavedIds() {
    px::SavedStore& store = storeOf(engine());
    BanneradUnitId = keys::get(store, keys::BanneradUnitId);
    InterstitialadUnitId = keys::get(store, keys::InterstitialadUnitId);
    InterstitialadUnitId2 = keys::get(store, keys::InterstitialadUnitId2);
    rewardBasedVideoUnitId = keys::get(store, keys::rewardBasedVideoUnitId);
    appId = keys::get(store, keys::appId);
}

// Start-up steps 4 to 6 without the close-event step the rebuild puts between 5 and 6.
void ADManager::createAds() {
    px::AdSdk* ads = sdk();
    if (!ads) return;
    // Initialisation goes ahead of the first advertisement request. Without an application id it
    // is skipped, yet a known interstitial id is still requested.
    if (!appId.empty()) ads->initialize(appId);
    if (!InterstitialadUnitId.empty()) RequestInterstitial();
}

void ADManager::recall_adrequest() {
    readSavedIds();
    createAds();
    // The close handler's only work is to load the second interstitial, so it is connected only
    // when that one has a unit id.
    if (!InterstitialadUnitId2.empty() && interstitial) {
        // When createAds() made no new interstitial, for example because the first id is now
        // empty, the old object is still here and may already be connected. The address check
        // keeps its close event from running the handler twice.
        if (interstitialClosedTo_ != interstitial.get()) {
            interstitial->closed.connect(whileAlive(this, &ADManager::HandleInterstitialClosed));
            interstitialClosedTo_ = interstitial.get();
        }
    }
    connectVideo();
}

void ADManager::connectVideo() {
    px::AdSdk* ads = sdk();
    if (!ads || rewardBasedVideoUnitId.empty()) return;
    rewardBasedVideo = &ads->rewardBasedVideo();
    // Start-up and every rebuild come here: the handlers join the shared object once.
    if (connections_.video != rewardBasedVideo) {
        // Drops the handlers and ids held for an earlier object first, because the ids below
        // overwrite the only record of them.
        disconnectVideo();
        px::RewardBasedVideoAd& v = *rewardBasedVideo;
        connections_.video = rewardBasedVideo;
        // Each slot number belongs to one event, and disconnectVideo() hands the ids back by the
        // same numbers; change both lists together.
        connections_.ids[0] = v.loaded.connect(whileAlive(this, &ADManager::HandleRewardBasedVideoLoaded));
        connections_.ids[1] =
            v.failedToLoad.connect(whileAlive(this, &ADManager::HandleRewardBasedVideoFailedToLoad));
        connections_.ids[2] = v.opening.connect(whileAlive(this, &ADManager::HandleRewardBasedVideoOpened));
        connections_.ids[3] = v.started.connect(whileAlive(this, &ADManager::HandleRewardBasedVideoStarted));
        connections_.ids[4] =
            v.rewarded.connect(whileAlive(this, &ADManager::HandleRewardBasedVideoRewarded));
        connections_.ids[5] = v.closed.connect(whileAlive(this, &ADManager::HandleRewardBasedVideoClosed));
        connections_.ids[6] =
            v.completed.connect(whileAlive(this, &ADManager::HandleRewardBasedVideoCompleted));
        connections_.ids[7] =
            v.leftApplication.connect(whileAlive(this, &ADManager::HandleRewardBasedVideoLeftApplication));
    }
    // Runs even when the handlers were already in place, so a rebuild loads the video under the id
    // just read.
    RequestRewardBasedVideo();
}

void ADManager::disconnectVideo() {
    px::RewardBasedVideoAd* v = connections_.video;
    // Asks the engine again instead of trusting the stored pointer, which is compared but not
    // followed until it matches the SDK's present object.
    px::AdSdk* ads = sdk();
    // Only while the SDK that owns the object still lives.
    if (v && ads && v == &ads->rewardBasedVideo()) {
        v->loaded.disconnect(connections_.ids[0]);
        v->failedToLoad.disconnect(connections_.ids[1]);
        v->opening.disconnect(connections_.ids[2]);
        v->started.disconnect(connections_.ids[3]);
        v->rewarded.disconnect(connections_.ids[4]);
        v->closed.disconnect(connections_.ids[5]);
        v->completed.disconnect(connections_.ids[6]);
        v->leftApplication.disconnect(connections_.ids[7]);
    }
    // Cleared even when nothing could be disconnected, so a later connectVideo() sees no object
    // and connects afresh.
    connections_ = {};
}

void ADManager::onDestroyed() {
    disconnectVideo();
    rewardBasedVideo = nullptr;
}

// Counts down to the next banner renewal. At zero seconds left it still waits; the first frame
// below zero acts. Online, the old banner goes at once and its successor is requested 10 s later,
// so in a 25 s cycle a banner has roughly 15 s on screen.
void ADManager::update() {
    BannerRefresh -= time().deltaTime;
    if (BannerRefresh >= 0) return;
    if (!online()) {
        // Offline, the present banner is left alone and the connection is tested again after 10 s
        // instead of a full cycle.
        BannerRefresh = 10;
        return;
    }
    BannerRefresh = 25;
    destroyBanner();
    // The 10 s wait is shorter than the 25 s just set, so in normal running one reload has
    // finished before the next begins.
    startSequence(reloadBanner());
}

px::Sequence ADManager::reloadBanner() {
    co_await px::waitSeconds(10);
    RequestBanner();
}

void ADManager::RequestBanner() {
    px::AdSdk* ads = sdk();
    // The connection is checked again because it may have been lost during the wait in
    // reloadBanner().
    if (!ads || BanneradUnitId.empty() || !online()) return;
    bannerView = ads->newBanner(BanneradUnitId, px::AdSize::Smart, px::AdPosition::Bottom);
    bannerView->loadAd(px::AdRequest{});
}

void ADManager::destroyBanner() {
    if (bannerView) bannerView->destroy();
}

void ADManager::RequestInterstitial() {
    px::AdSdk* ads = sdk();
    if (!ads) return;
    interstitial = ads->newInterstitial(InterstitialadUnitId);
    interstitial->loadAd(px::AdRequest{});
}

void ADManager::LoadInterstitialad2() {
    if (!InterstitialadUnitId2.empty()) RequestInterstitial2();
}

void ADManager::RequestInterstitial2() {
    px::AdSdk* ads = sdk();
    if (!ads) return;
    // Both unit ids share this one pointer, so the new request replaces the interstitial held
    // before, whether or not it was shown.
    interstitial = ads->newInterstitial(InterstitialadUnitId2);
    interstitial->loadAd(px::AdRequest{});
}

void ADManager::Show_interstitial() {
    if (online() && interstitial && interstitial->isLoaded()) interstitial->show();
}

// Prepares the second interstitial only when the first closes in the play scene. The new object
// gets no close handler here, so closing it does not load another; the next rebuild connects
// again.
void ADManager::HandleInterstitialClosed() {
    if (engine().scenes().activeName() == scenes::PlayScene) LoadInterstitialad2();
}

void ADManager::RequestRewardBasedVideo() {
    // Without effect until connectVideo() has taken the shared object, and again after
    // onDestroyed() has cleared the pointer.
    if (rewardBasedVideo) rewardBasedVideo->loadAd(px::AdRequest{}, rewardBasedVideoUnitId);
}

void ADManager::Show_rewardAD() {
    try {
        // The answer is worked out in a local first, so an exception leaves before the field is
        // touched. A loaded video does not count as ready while the device is offline.
        const bool ready = rewardBasedVideo && online() && rewardBasedVideo->isLoaded();
        rewarded_VideoLoaded = ready;
    } catch (const std::exception&) {
        // A failing SDK leaves the last answer standing.
    }
}

void ADManager::HandleRewardBasedVideoLoaded() {
    log().info("HandleRewardBasedVideoLoaded event received");
}

void ADManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    log().info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
    RequestRewardBasedVideo();
}

void ADManager::HandleRewardBasedVideoOpened() {
    log().info("HandleRewardBasedVideoOpened event received");
    // Every video starts unrewarded, so each one closed early takes the player home.
    isrewarded = false;
}

void ADManager::HandleRewardBasedVideoStarted() {
    log().info("HandleRewardBasedVideoStarted event received");
}

void ADManager::HandleRewardBasedVideoRewarded(const px::Reward& reward) {
    log().info("HandleRewardBasedVideoRewarded event received for " + decimalText(reward.amount) + " " +
               reward.type);
    isrewarded = true;
}

// Acts on the flag that opening cleared and a reward or completion set. Still false means the
// video was left early: the extra life is withdrawn and scene 0 loaded.
void ADManager::HandleRewardBasedVideoClosed() {
    log().info("HandleRewardBasedVideoClosed event received");
    if (!isrewarded) {
        keys::remove(storeOf(engine()), keys::extraLifePalayer);
        // Set so that another close event without a new opening does not send the player home
        // again.
        isrewarded = true;
        // Game time goes back to normal speed before the load, so a pause in the old scene does
        // not carry over and hold up the banner countdown.
        mutableTime().timeScale = 1;
        destroyBanner();
        engine().scenes().load(0);
    }
    // Either way the next video is requested now, so it has time to load before it is wanted.
    RequestRewardBasedVideo();
}

void ADManager::HandleRewardBasedVideoCompleted() {
    // Watching to the end counts as rewarded even if no separate reward event arrives.
    isrewarded = true;
}

void ADManager::HandleRewardBasedVideoLeftApplication() {
    log().info("HandleRewardBasedVideoLeftApplication event received");
}

// Fetches and applies the configuration. Each early exit comes before the first write, so a failed
// exchange leaves the saved ids and the present advertisements as they were.
px::Sequence ADManager::configurationExchange() {
    px::Engine& e = engine();
    const std::string& base = serviceSettings(e).configBaseUrl;
    px::HttpClient* http = px::HttpClient::of(e);
    if (base.empty() || !http) {
        log().info("No configuration server set: advertisements keep the saved unit ids");
        co_return;
    }
    const px::Device* device = px::Device::of(e);
    auto request =
        http->get(configRequestUrl(base, device ? device->packageId : px::Device::defaultPackageId));
    co_await px::waitForReply(request);
    const px::HttpReply& reply = request->reply();
    if (reply.networkFailure) {
        log().info("Configuration not fetched: " + reply.error);
        co_return;
    }
    if (!reply.ok()) {
        log().info("Configuration not fetched: HTTP " + std::to_string(reply.status));
        co_return;
    }
    std::optional<RemoteConfig> config = readRemoteConfig(reply.body);
    if (!config) {
        log().info("Configuration reply ignored: not the expected JSON");
        co_return;
    }
    // An empty text keeps the previous value in this field, whereas the saved copy below is
    // overwritten even with "".
    if (!config->web_link.empty()) new_UpdateDate = config->web_link;
    px::SavedStore& store = storeOf(e);
    keys::set(store, keys::Update_avilable, config->web_link);
    // The ids are stored unconditionally: one that the reply leaves out arrives as "" and erases
    // the id saved earlier.
    keys::set(store, keys::BanneradUnitId, config->admob_banner);
    keys::set(store, keys::InterstitialadUnitId, config->admob_inter);
    keys::set(store, keys::InterstitialadUnitId2, config->admob_inter1);
    keys::set(store, keys::rewardBasedVideoUnitId, config->admob_reward);
    keys::set(store, keys::appId, config->admob_appid);
    log().info("Configuration saved");
    // Must follow the saves, because the rebuild reads the ids back from the store and not from
    // config.
    recall_adrequest();
}
