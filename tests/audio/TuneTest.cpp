// Tune text parsing and Sequencer rendering of seamless loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Sequencer.h"
#include "engine/audio/Tune.h"

namespace px {
namespace {

// Checks the music text format and the sequencer that turns it into looping stereo audio. Text
// goes through parsePitch and Tune::parse into a Tune, whose notes are placed in beats, and the
// Sequencer turns that into frames. The rendering tests hold no stored audio but compare renders
// with each other: one bar looped against two bars in one go, and the 16-bit and streamed forms
// against the float mix. That makes the float mix the reference, so its own seam and peak are
// checked separately.
TEST(TunePitch, NamesAndNumbersGiveMidiNotes) {
    // A name gives 12 * (octave + 1) plus the semitone, so A4 is 12 * 5 + 9 = 69. The accidental
    // is applied after the octave, which is why Cb4 is 60 - 1 = 59, the same note as B3, and not a
    // note of the octave above.
    const std::pair<const char*, int> good[] = {
        {"C4", 60}, {"A4", 69}, {"C#4", 61}, {"Db4", 61}, {"B3", 59}, {"Cb4", 59},  {"E#4", 65},
        {"c5", 72}, {"C-1", 0}, {"G9", 127}, {"60", 60},  {"0", 0},   {"127", 127}, {"Bb2", 46}};
    for (auto [text, midi] : good) EXPECT_EQ(parsePitch(text), midi) << text;
    // A name needs its octave, and the whole text must be used up. The range 0 to 127 holds for
    // names as well as numbers: G#9 would be 128 and Cb-1 would be -1.
    for (const char* text : {"", "H4", "C", "C#", "C4x", "#4", "128", "G#9", "Cb-1", "-1", "4.5", "C 4"})
        EXPECT_THROW(parsePitch(text), std::invalid_argument) << "'" << text << "'";
}

TEST(TuneParse, NotesAndPatternsLandOnTheBeatGrid) {
    // The lead pattern has four half-beat slots, so one pass takes 2 beats and the second starts
    // at beat 6. The dash lengthens C5 to two slots, the dot leaves beat 5 silent, and E5 falls in
    // the fourth slot at 4 + 3 * 0.5 = 5.5.
    Tune tune = Tune::parse(R"(
        # a comment line
        tempo 90
        length 8
        note bass C3 0 2 0.5      # trailing comment
        pattern lead start=4 step=0.5 repeat=2 : C5 - . E5
        pattern kick step=1 start=1 : x . x
    )");
    EXPECT_DOUBLE_EQ(tune.beatsPerMinute, 90);
    EXPECT_DOUBLE_EQ(tune.loopBeats(), 8);
    EXPECT_NEAR(tune.secondsPerBeat(), 2.0 / 3.0, 1e-12);
    struct Expected {
        Instrument instrument;
        int pitch;
        double start, length;
        float velocity;
    };
    // Notes stay in the order of the text, not of time: the kick at beat 1 comes after the lead at
    // 7.5. An x gives pitch 60, and a note without a velocity gets 1.
    const Expected expected[] = {
        {Instrument::Bass, 48, 0, 2, 0.5f},    {Instrument::Lead, 72, 4, 1, 1.f},
        {Instrument::Lead, 76, 5.5, 0.5, 1.f}, {Instrument::Lead, 72, 6, 1, 1.f},
        {Instrument::Lead, 76, 7.5, 0.5, 1.f}, {Instrument::Kick, 60, 1, 1, 1.f},
        {Instrument::Kick, 60, 3, 1, 1.f},
    };
    // Stops the test on a wrong count, since the loop below indexes expected by the tune's own
    // size.
    ASSERT_EQ(tune.notes.size(), std::size(expected));
    for (std::size_t i = 0; i < tune.notes.size(); ++i) {
        const Note& note = tune.notes[i];
        SCOPED_TRACE(testing::Message() << "note " << i);
        EXPECT_EQ(note.instrument, expected[i].instrument);
        EXPECT_EQ(note.pitch, expected[i].pitch);
        EXPECT_DOUBLE_EQ(note.startBeat, expected[i].start);
        EXPECT_DOUBLE_EQ(note.lengthBeats, expected[i].length);
        EXPECT_FLOAT_EQ(note.velocity, expected[i].velocity);
    }
}

TEST(TuneParse, ErrorsNameTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"tempo 0", "line 1"},
        {"tempo 120\n\nnote flute C4 0 1", "line 3"},
        {"note lead H4 0 1", "line 1"},
        {"note lead C4 0", "line 1"},
        {"note lead C4 -1 1", "line 1"},
        {"note lead C4 0 1 1.5", "line 1"},
        {"\npattern lead : - C4", "line 2"},
        {"pattern lead : C4 . -", "line 1"},
        {"pattern lead C4 E4", "line 1"},
        {"pattern lead step=0 : C4", "line 1"},
        {"pattern lead repeat=1.5 : C4", "line 1"},
        {"pattern lead speed=2 : C4", "line 1"},
        {"length 4\nbogus 1", "line 2"},
    };
    for (auto [text, where] : cases) {
        // The message has to be read as well, so the exception is caught by hand. A text that
        // parses is recorded as a failure and the remaining cases still run.
        try {
            Tune::parse(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(where), std::string::npos) << error.what();
        }
    }
}

TEST(TuneParse, LoopLengthDefaultsToWholeBars) {
    // Without a set length the loop is the end of the last note rounded up to bars of 4 beats, and
    // at least one bar. A note ending at 5.5 gives 8, and one ending exactly at 8 adds no further
    // bar.
    Tune tune;
    EXPECT_DOUBLE_EQ(tune.loopBeats(), 4);
    tune.notes.push_back({60, 5, 0.5});
    EXPECT_DOUBLE_EQ(tune.loopBeats(), 8);
    tune.notes.push_back({60, 7, 1});
    EXPECT_DOUBLE_EQ(tune.loopBeats(), 8);
    // A set length is taken as it stands, though 6 is no whole number of bars and the last note
    // ends at 8.
    tune.lengthBeats = 6;
    EXPECT_DOUBLE_EQ(tune.loopBeats(), 6);
}

// A bar whose last lead note rings past the loop end, over a held bass note and a kick.
Tune tailCrossingTune(int bars) {
    Tune tune;
    tune.lengthBeats = 4.0 * bars;
    // Every bar holds the same notes moved on by 4 beats, so two bars are the one-bar loop played
    // twice. The lead's written length ends exactly on the bar line, so what crosses it is the
    // sound after the note's release.
    for (int bar = 0; bar < bars; ++bar) {
        double at = 4.0 * bar;
        tune.notes.push_back({69, at + 3, 1, Instrument::Lead});
        tune.notes.push_back({48, at, 4, Instrument::Bass});
        tune.notes.push_back({36, at + 1, 1, Instrument::Kick});
    }
    return tune;
}

TEST(Sequencer, LoopRepeatsExactlyLikeTheMusicPlayingOn) {
    Sequencer sequencer;
    auto once = sequencer.render(tailCrossingTune(1), "once");
    auto twice = sequencer.render(tailCrossingTune(2), "twice");
    ASSERT_EQ(once->channels(), 2);
    ASSERT_EQ(once->frames(), 88200u);  // 4 beats at 120 per minute
    ASSERT_EQ(twice->frames(), 2 * once->frames());
    // Playing the one-bar loop twice must give what two bars rendered in one go give, across
    // the join too: the lead's release tail has to come back at the start of the loop.
    const auto& a = once->samples();
    const auto& b = twice->samples();
    float worst = 0;
    // Samples are interleaved left and right. The clip size is even, so the modulo wraps to the
    // same channel, and the second half of b is compared with a from its start again.
    for (std::size_t i = 0; i < b.size(); ++i) worst = std::max(worst, std::abs(b[i] - a[i % a.size()]));
    EXPECT_LT(worst, 1e-5f);
}

TEST(Sequencer, SeamIsNoSteeperThanTheMusicAroundIt) {
    auto clip = Sequencer().render(tailCrossingTune(1), "seam");
    const auto& s = clip->samples();
    std::size_t frames = clip->frames();
    for (int channel = 0; channel < 2; ++channel) {
        auto at = [&](std::size_t frame) { return s[frame * 2 + channel]; };
        float seam = std::abs(at(0) - at(frames - 1));
        float nearby = 0;  // steepest step within 5 ms either side of the join
        // 220 frames at 44100 per second are about 5 ms. Both scans stay inside the clip, so the
        // step across the join is not part of the measure it is judged by.
        for (std::size_t i = 1; i < 220; ++i) {
            nearby = std::max(nearby, std::abs(at(i) - at(i - 1)));
            nearby = std::max(nearby, std::abs(at(frames - i) - at(frames - i - 1)));
        }
        // In a silent clip both values would be 0 and the seam check below would pass without
        // proving anything.
        EXPECT_GT(nearby, 0.f);
        EXPECT_LE(seam, 1.5f * nearby) << "channel " << channel;
    }
}

TEST(Sequencer, RenderIsDeterministicScaledAndFollowsTempo) {
    Tune tune = Tune::parse(
        "tempo 120\npattern hihat step=0.5 : x x x x x x x x\n"
        "pattern snare start=1 step=2 : x x\nnote harmony E4 0 4 0.5");
    Sequencer sequencer;
    auto first = sequencer.render(tune, "a", 0.5f);
    auto second = sequencer.render(tune, "b", 0.5f);
    // Compared without tolerance: the first render must leave nothing in the sequencer that
    // changes the second.
    EXPECT_EQ(first->samples(), second->samples());
    EXPECT_NEAR(first->peak(), 0.5f, 1e-6f);
    EXPECT_EQ(first->name(), "a");
    // The loop keeps its length in beats while each beat takes half the time, so the frame count
    // halves.
    tune.beatsPerMinute = 240;
    EXPECT_EQ(sequencer.render(tune, "fast")->frames(), first->frames() / 2);
}

TEST(Sequencer, SixteenBitLoopIsTheFloatMixConvertedSampleForSample) {
    // Made in blocks, the 16-bit loop must hold exactly the samples of the whole float mix
    // rounded to 16 bits: tails and echoes wrapping past the loop end, notes many loops long,
    // notes starting past the end, every instrument, and silence.
    auto tiny = [] {
        Tune tune;
        tune.lengthBeats = 0.25;  // 5512 frames: the bass note wraps round it many times
        // 4 beats are 16 loop lengths, so many stretches of this one note add up in the same
        // frames.
        tune.notes.push_back({40, 0.1, 4, Instrument::Bass});
        tune.notes.push_back({72, 0.2, 0.5, Instrument::Lead});
        tune.notes.push_back({60, 0.6, 0.5, Instrument::Harmony});  // starts a loop and more late
        return tune;
    };
    // With no notes there is no peak to scale to the requested level, yet all forms must still
    // agree.
    auto silent = [] {
        Tune tune;
        tune.lengthBeats = 4;
        return tune;
    };
    const struct {
        const char* name;
        Tune tune;
        float peak;
    } cases[] = {
        {"tail crossing the end", tailCrossingTune(2), 0.6f},
        {"notes longer than the loop", tiny(), 0.9f},
        {"every instrument",
         Tune::parse("tempo 133\npattern hihat step=0.5 : x x x x x x x x\n"
                     "pattern snare start=1 step=2 : x x\npattern kick step=1 : x - x x\n"
                     "note harmony E4 0 4 0.5\nnote lead G5 3.5 1\nnote bass C2 2 2"),
         0.6f},
        {"silence", silent(), 0.6f},
    };
    Sequencer sequencer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mixed = sequencer.render(c.tune, "float", c.peak);
        const auto pcm = sequencer.renderPcm16(c.tune, "pcm", c.peak);
        EXPECT_EQ(pcm->channels(), 2);
        EXPECT_EQ(pcm->sampleRate(), mixed->sampleRate());
        const std::vector<float>& want = mixed->samples();
        const std::vector<std::int16_t>& got = pcm->pcm16();
        // Both buffers are read with the same index below, so a differing size has to end the test
        // here.
        ASSERT_EQ(got.size(), want.size());
        std::size_t differing = 0, first = got.size();
        for (std::size_t i = 0; i < got.size(); ++i) {
            const float v = want[i];
            // NaN is sorted out first, because clamp would let it through and lround has no
            // defined result for it. The scale is 32767 on both sides, so -1 becomes -32767, and
            // 0.5 gives 16383.5, rounded away from zero to 16384.
            const auto rounded =
                std::isnan(v) ? 0
                              : static_cast<std::int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
            // The counter is touched only on a mismatch, and the old value is 0 only for the first
            // one, so first keeps the earliest position while the count runs on.
            if (got[i] != rounded && differing++ == 0) first = i;
        }
        EXPECT_EQ(differing, 0u) << "first at sample " << first;

        // Streamed as it plays, read in uneven pieces across loop ends and block ends: the same
        // loop, over and over.
        const auto streamed = sequencer.stream(c.tune, "stream", c.peak);
        ASSERT_TRUE(streamed->streamed());
        ASSERT_EQ(streamed->frames(), pcm->frames());
        const std::unique_ptr<SampleStream> stream = streamed->openStream();
        ASSERT_NE(stream, nullptr);
        // Two and a half loops and one frame, so reading passes the loop end twice and stops in
        // the middle. For the 5512-frame tune that is 13781 frames.
        const std::size_t loop = pcm->frames(), total = 2 * loop + loop / 2 + 1;
        std::vector<std::int16_t> read(2 * total);
        // The 10000-frame piece is longer than the tiny tune's whole loop, so a single read has to
        // wrap. The last piece is cut to what is left.
        const std::size_t pieces[] = {1, 777, 4099, 5, 10000};
        for (std::size_t at = 0, i = 0; at < total; ++i) {
            const std::size_t n = std::min(pieces[i % std::size(pieces)], total - at);
            // The length is in frames, while the pointer moves two samples for each frame.
            stream->read(read.data() + 2 * at, n);
            at += n;
        }
        std::size_t streamDiffering = 0;
        for (std::size_t i = 0; i < read.size(); ++i) streamDiffering += read[i] != got[i % got.size()];
        EXPECT_EQ(streamDiffering, 0u);
        EXPECT_EQ(streamed->pcm16(), got);  // made whole when asked for
    }
}

}  // namespace
}  // namespace px
