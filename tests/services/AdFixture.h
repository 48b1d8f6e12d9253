#pragma once
// AdFixture: the real game with the scripted advertising SDK, a fast HTTP client and a
// configuration address the test sets, for the ad manager's flows.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/ads/ScriptedAdSdk.h"
#include "engine/device/Device.h"
#include "engine/net/HttpClient.h"
#include "interface/SavedKeys.h"
#include "services/ADManager.h"
#include "services/ServiceSettings.h"
#include "tests/support/GameFixture.h"

class AdFixture : public GameFixture {
protected:
    void SetUp() override {
        device().reachable = true;
        engine.provide<ServiceSettings>(&settings);
        px::HttpSettings fast;
        fast.connectTimeoutMs = 400;
        fast.totalTimeoutMs = 800;
        http = std::make_unique<px::HttpClient>(engine, fast);
        sdk = std::make_unique<px::ScriptedAdSdk>(engine);
    }
    void TearDown() override {
        world().destroyAll();
        sdk.reset();
        http.reset();
        engine.provide<ServiceSettings>(nullptr);
    }

    px::Device& device() { return *px::Device::of(engine); }
    px::ScriptedAdSdk& ads() { return *sdk; }
    ADManager& manager() {
        auto* m = world().findObjectOfType<ADManager>();
        if (!m) throw std::runtime_error("no ad manager");
        return *m;
    }
    // Saved ids as an earlier good reply would have left them.
    void saveIds(const std::string& banner, const std::string& inter, const std::string& inter2,
                 const std::string& reward, const std::string& app) {
        keys::set(store(), keys::BanneradUnitId, banner);
        keys::set(store(), keys::InterstitialadUnitId, inter);
        keys::set(store(), keys::InterstitialadUnitId2, inter2);
        keys::set(store(), keys::rewardBasedVideoUnitId, reward);
        keys::set(store(), keys::appId, app);
    }
    // Runs frames until done() holds, for at most `seconds` of real time (the reply comes from
    // another thread of this process); true when it held.
    bool runUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // True once the configuration exchange has ended, however it ended.
    bool exchangeOver() {
        for (const px::LogLine& l : engine.log().lines())
            if (l.text.rfind("Configuration ", 0) == 0 || l.text.rfind("No configuration server", 0) == 0)
                return true;
        return false;
    }
    // The position of the first recorded call equal to line, or -1.
    int callIndex(const std::string& line) {
        for (std::size_t i = 0; i < ads().calls.size(); ++i)
            if (ads().calls[i] == line) return static_cast<int>(i);
        return -1;
    }

    ServiceSettings settings;
    std::unique_ptr<px::HttpClient> http;
    std::unique_ptr<px::ScriptedAdSdk> sdk;
};
