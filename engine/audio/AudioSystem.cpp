#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"

namespace px {

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device)
    : engine_(engine), device_(std::move(device)) {
    std::string error;
    if (!device_) {
        device_ = std::make_unique<NullAudioDevice>();
    } else if (!device_->open(error)) {
        engine_.log().error("audio: " + std::string(device_->name()) + " could not open (" + error +
                            "); running without sound");
        device_ = std::make_unique<NullAudioDevice>();
        fellBack_ = true;
    }
    device_->open(error);  // the null device always opens
    engine_.provide<AudioSystem>(this);
    engine_.addSystem(this);
}

AudioSystem::~AudioSystem() {
    for (AudioSource* s : sources_) {
        s->system_ = nullptr;
        s->voice_ = {};
    }
    sources_.clear();
    device_->close();
    engine_.removeSystem(this);
    if (engine_.find<AudioSystem>() == this) engine_.provide<AudioSystem>(nullptr);
}

AudioSystem* AudioSystem::of(Engine& engine) {
    return engine.find<AudioSystem>();
}

void AudioSystem::pause() {
    device_->pauseAll();
}

void AudioSystem::resume() {
    device_->resumeAll();
}

void AudioSystem::beginFrame() {
    device_->tick(engine_.time().unscaledDeltaTime);
}

Voice AudioSystem::attach(AudioSource& source) {
    Voice voice = device_->createVoice();
    if (!voice.valid()) {
        if (!reportedExhaustion_)
            engine_.log().error("audio: no voice left for the source on " + source.object().name());
        reportedExhaustion_ = true;
        return voice;
    }
    sources_.push_back(&source);
    return voice;
}

void AudioSystem::detach(AudioSource& source) {
    device_->releaseVoice(source.voice_);
    std::erase(sources_, &source);
}

}  // namespace px
