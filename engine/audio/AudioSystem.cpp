/*
 * Keeps the sources' voices on one device in use and moves them together when that device changes.
 * A chosen back end waits in later_ before its delayed opening, or in standby_ when it has no
 * output, while a null device plays in its place. Both openLater and reopenOutput bring it in
 * through switchTo, and outputLost uses the same path the other way.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"

namespace px {

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device, Opening opening)
    : engine_(engine), device_(std::move(device)) {
    std::string error;
    if (!device_) {
        device_ = std::make_unique<NullAudioDevice>();
    } else if (opening == Opening::AfterFirstFrame) {
        later_ = std::move(device_);
        device_ = std::make_unique<NullAudioDevice>();
    } else if (!device_->open(error)) {
        fallBack(std::move(device_), error);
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

void AudioSystem::fallBack(std::unique_ptr<AudioDevice> chosen, const std::string& error) {
    engine_.log().error("audio: " + std::string(chosen->name()) + " could not open (" + error +
                        "); running without sound");
    standby_ = std::move(chosen);
    if (!device_) device_ = std::make_unique<NullAudioDevice>();
    fellBack_ = true;
}

void AudioSystem::openLater() {
    std::unique_ptr<AudioDevice> chosen = std::move(later_);
    std::string error;
    if (!chosen->open(error)) {
        fallBack(std::move(chosen), error);  // sounds stay on the null device they play on
        return;
    }
    switchTo(std::move(chosen));
    engine_.log().info("audio: " + std::string(device_->name()) + " open");
}

void AudioSystem::outputLost() {
    // Either pointer being set means a null device is already in use; going on would overwrite
    // standby_ and destroy the back end it holds.
    if (standby_ || later_) return;  // no output to lose yet
    auto silent = std::make_unique<NullAudioDevice>();
    std::string error;
    silent->open(error);
    standby_ = switchTo(std::move(silent));
    engine_.log().error("audio: the output device went away; running without sound until one comes back");
}

bool AudioSystem::reopenOutput() {
    if (!standby_) return false;
    std::string error;
    // A failed open leaves standby_ in place, so a later call can try again.
    if (!standby_->open(error)) return false;
    switchTo(std::move(standby_));
    fellBack_ = false;
    engine_.log().info("audio: output back on " + std::string(device_->name()));
    return true;
}

std::unique_ptr<AudioDevice> AudioSystem::switchTo(std::unique_ptr<AudioDevice> next) {
    next->setMasterVolume(device_->masterVolume());
    for (AudioSource* s : sources_) {
        // Must be read before voice_ is replaced, since the old handle only means something to the
        // old device. One-shot sounds are not carried over.
        const bool goOn = s->loop_ && device_->isPlaying(s->voice_);
        s->voice_ = next->createVoice();
        if (!s->voice_.valid()) {
            s->system_ = nullptr;
            continue;
        }
        next->setVolume(s->voice_, s->volume_);
        if (goOn && s->clip_) next->play(s->voice_, s->clip_, s->volume_, s->pitch_, true);
    }
    std::erase_if(sources_, [](AudioSource* s) { return !s->voice_.valid(); });
    // Comes after the restarts so that loops begun on a paused system are frozen too.
    if (device_->paused()) next->pauseAll();
    device_->close();
    // After the swap, next holds the closed previous device, which outputLost keeps as standby_.
    std::swap(device_, next);
    return next;
}

void AudioSystem::beginFrame() {
    device_->tick(engine_.time().unscaledDeltaTime);
    // After the tick: sounds restarted on the back end are first aged by the next frame, as any
    // sound started in a frame is.
    if (later_ && ++framesBegun_ >= 2) openLater();
    for (AudioSource* source : sources_)
        if (source->playWhenReady_) source->playIfReady();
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
