#pragma once

#include "engine/processor/DrumLanes.h"
#include "engine/processor/ParameterValue.h"
#include "engine/dsp/RelaxedAtomic.h"
#include "engine/sequencer/BuiltInKit.h"
#include "engine/sequencer/SampleDecoding.h"
#include "engine/sequencer/UserSampleFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/** The sequencer core: pattern store, step clock, arranger chain and sample store.

    Threads: "A" is the host's audio thread, "M" the message thread. Words marked RelaxedAtomic are edited in
    place by one thread and read by the other without a lock; std::atomic members are requests, published
    values and counters. Members without either belong to the audio thread alone. The pages read and write
    the public members directly, so every member is public; the helpers at the end are private. */
class DrumProcessor
{
public:
    static constexpr int NUM_DRUM_PATTERNS = 16;
    static constexpr int NUM_LANES = DrumLanes::kNumLanes;
    static constexpr int NUM_STEPS = 32;
    static constexpr int NUM_SLOTS = 4;
    static constexpr int MAX_CHAIN_SLOTS = 32;

    /** Length of one base step in beats for the "drumrate" choices 1/32, 1/16, 1/8 and 1/4. */
    static constexpr std::array<double, 4> kRateDivisions { 0.125, 0.25, 0.5, 1.0 };

    /** The largest decoded size of one slot (32-bit floats), in bytes. Exactly this much is accepted. */
    static constexpr std::int64_t kMaxSampleBytes = SampleDecoding::kMaxBytes;

    /** One arranger entry. `bars` counts loops of the scene's longest lane when polymeter is on. */
    struct ChainSlot
    {
        RelaxedAtomic<int> scene { 0 };
        RelaxedAtomic<int> bars { 1 };
    };

    /** The fading copy of a voice that was cut; fades from 1 to 0 over 5 ms while it keeps playing. */
    struct RetriggerTail
    {
        RelaxedAtomic<bool> active { false }; // A; M may clear it (setSampleIndex)
        double position = 0.0;                // read position in source samples
        double elapsed = 0.0;                 // seconds since the cut voice started
        double startPosition = 0.0;           // the cut voice's start, in source samples
        int lane = 0;
        int slot = 0;
        float velocity = 1.0f;
        bool declick = false;
        float fadeGain = 0.0f;
    };

    /** One lane's sample slot. Audio, names, rate and the missing mark change only under `sampleLock`
        (message thread); the seven settings are edited in place by the sample page and the state reader. */
    struct SampleSlot
    {
        SampleAudio audio;                               // empty = no sample; a built-in is the kit's own buffer
        juce::String name;                               // "Kick 1" or the shortened file name
        juce::String sourcePath;                         // full path of a user file; empty for built-ins
        RelaxedAtomic<double> sourceSampleRate { 44100.0 }; // read by the clock outside the lock
        bool missing = false;                            // a preset named a file that could not be loaded

        /** Changes, to a value never used before by any slot, whenever `audio` is replaced (M). The pages tell
            new audio by it: the address of freed and reallocated sample memory can repeat. */
        std::uint64_t audioGeneration = 0;

        RelaxedAtomic<float> pitch { 0.0f };         // semitones
        RelaxedAtomic<float> fine { 0.0f };          // cents
        RelaxedAtomic<float> volumeDb { 0.0f };
        RelaxedAtomic<float> startMs { 0.0f };
        RelaxedAtomic<float> attackMs { 0.0f };
        RelaxedAtomic<float> lengthPercent { 100.0f };
        RelaxedAtomic<float> decayPercent { 0.0f };
    };

    /** One built-in sample: name, audio and rate, the audio shared with every engine of the process. */
    using BakedVariant = BuiltInSound;

    /** A lane hit inside the current block. A hit on the block's first sample starts its voice at once; a later
        one waits until the lane's render reaches its sample (`startBlockHit`). */
    struct BlockHit
    {
        int offset = 0;         // samples from the block's first sample
        int slot = 0;
        float velocity = 0.0f;  // 0 .. 1
        bool sequenced = false; // fired by the clock, so sent as a MIDI note; live hits never are
        bool started = false;
        bool wokeLane = false;  // its voice started on a silent lane: no voice and no tail sounded before it
    };

    /** The most hits one lane keeps for one block. Only steps shorter than 1/32 of the block come near it;
        beyond it a later hit takes the place of the latest one kept, so the lane still ends on its last hit. */
    static constexpr int kMaxBlockHits = 32;

    /** A lane's kit-page pad voice. `request` and `slot` come from the message thread; the rest is A. */
    struct PadVoice
    {
        std::atomic<bool> request { false };
        std::atomic<int> slot { 0 };
        bool active = false;
        int voiceSlot = 0;
        double position = 0.0;
        double startPosition = 0.0;
        double elapsed = 0.0;
        RetriggerTail tail;
        bool declick = false;
    };

    /** Stores the parameter tree, sets every default and registers the basic audio formats.
        Loads no sample: call loadSamplesFromBinaryData() next. */
    explicit DrumProcessor (juce::AudioProcessorValueTreeState& parameterTree);

    //==============================================================================
    // Step clock (audio thread)

    /** Runs the clock for one block that starts at beat `ppq` and lasts `numSamples` samples of
        `beatsPerSample` beats each.

        The rules are evaluated once, at the block's first sample: scene changes, re-anchoring, preset landings
        and the step under the start position (fired at once when new, as after a transport start). Every step
        whose time comes later inside the block is then fired at the first sample at or after that time, and an
        arranger entry that ends inside the block hands over to the next one at its own sample. Hits go to the
        lane's list of block hits (`blockHits`); one on the first sample starts its voice at once. Without a
        length (`numSamples` 0) only the block's first sample is evaluated.

        `patchLoadPending` is true while a preset or state is being applied: the first such block releases the
        lane voices into their tails and no step fires. `patchLanded` reports that an apply has completed. A
        landing is taken only by a block whose `patchLoadPending` is false; when both are true the landing is
        left alone and the caller must report it again with the next block, until one without a pending load
        takes it. Taking it cuts every lane and pad voice and marks the steps under the playhead as played.

        A non-finite `ppq` while playing holds the clock for that block: nothing fires and nothing is
        re-anchored; a landing taken then anchors at the next block that has a position. */
    void process (bool playing, double ppq, bool patchLoadPending, bool patchLanded, int numSamples = 0,
                  double beatsPerSample = 0.0);

    /** A time this many samples before a sample counts as on it, so that rounding in the host's positions or in
        the step formula never moves a step or an arranger entry by a sample with the block size. */
    static constexpr double kSampleTolerance = 1.0e-3;

    /** The most a host's position may differ from where the previous block ended and still count as the same
        stretch of time: it covers hosts that round their position to 96 ticks a beat or finer. */
    static constexpr double kHostRoundingBeats = 1.0 / 64.0;

    /** Where the clock plays a block: the beat of its first sample and the beats each sample lasts. */
    struct BlockSpan
    {
        double start;
        double beatsPerSample;

        /** The beat at which the clock reads the block's first sample (it reads every sample so, see
            kSampleTolerance); the arranger's choice at the block's start reads it too. */
        double firstSampleBeat() const noexcept { return start + kSampleTolerance * beatsPerSample; }
    };

    /** Places a block that the transport reports at `ppq`, `numSamples` samples of `beatsPerSample` beats each,
        on the clock's beat line (audio thread, once per block before the scene choice and process()). A block
        whose start differs from where the previous one ended by more than the sample tolerance but no more than
        a host's rounding (kHostRoundingBeats) follows straight on from that end and reaches the reported end at
        its own end, so no stretch of time plays twice or is skipped. Any other block is placed where the
        transport says: a jump, a loop, a start. */
    BlockSpan placeBlock (bool playing, double ppq, int numSamples, double beatsPerSample) noexcept;

    /** Opens a new block: starts the hits a skipped render left behind (a busy sample lock), then empties
        every lane's list of block hits. Called before the block's first hit. */
    void beginBlock() noexcept;

    /** Starts the voice of a lane's block hit now, as the render reaches its sample; started hits are skipped. */
    void startBlockHit (int lane, int index) noexcept;

    /** True when a lane has a block hit whose voice has not started yet. */
    bool hasWaitingHits (int lane) const noexcept;

    /** The step of a lane with `steps` steps over `length` base steps at `beat`, with swing 0 .. 1. */
    int getLaneStep (int steps, int length, int rateIndex, double beat, double swing) const;

    /** A lane's steps over its length in base steps, both clamped to their ranges; 16 over 16 with polymeter off
        or for a scene out of range. */
    struct LaneGeometry
    {
        int steps;
        int length;
        bool operator!= (const LaneGeometry& other) const noexcept { return steps != other.steps || length != other.length; }
    };
    LaneGeometry laneGeometry (int scene, int lane) const noexcept;

    /** The length of one base step in samples; a tempo below 1 BPM (or not finite) counts as 1 BPM. */
    double getStepLengthSamples (int rateIndex, double sampleRate, double bpm) const;

    /** The slot a step plays (the lane's selected slot, or in per-step slot mode the step's own), or -1 when the
        step is off, any index is out of range or the lane selects no slot. The clock fires steps by this rule. */
    int getStepSlot (int scene, int lane, int step) const noexcept;

    /** Stops the clock. With `keepTails` sounding lane voices fade out through their tails (transport stop);
        without, every lane voice, tail and block hit stops at once (prepareToPlay, no block running). */
    void reset (bool keepTails);

    /** Moves every sounding lane voice into its tail, for the start of a preset load. */
    void releaseVoicesForPatchLoad();

    /** Moves a lane's sounding voice into its retrigger tail, replacing a tail still fading. */
    void captureRetriggerTail (int lane);

    /** Silences every lane voice, lane tail, pad voice and pad tail at once. The preview keeps playing. */
    void cutVoicesForLandedPatchLoad();

    /** Starts a lane's voice outside the sequence (MIDI in, UI hits), `offset` samples into the current block
        (0: at once). Bad lanes and non-finite velocities are ignored; the velocity is clamped to 0 .. 1. Never
        reported as a MIDI hit. */
    void triggerLiveHit (int lane, float velocity, int offset = 0);

    /** Takes the one-shot hits the message thread requested and plays them as live hits. */
    void drainUiHitRequests();

    /** Stores a scene 0 .. 15 as the edited scene; other values are ignored. Message thread. */
    void setEditingScene (int scene);

    /** Scene choice without the arranger: the edited scene plays and the chain position is cleared. */
    void followEditingScene();

    /** Scene choice with the arranger: picks the chain entry under `ppq` and publishes its progress. */
    void tickArranger (double ppq, bool playing);

    /** The sum of the bar counts of the chain entries in use. */
    int getTotalChainBars() const;

    //==============================================================================
    // Arranger chain edits (message thread). Each clears the host scene override.

    /** Sets entry `index` (0 .. 31, even beyond the chain's length); other indexes are ignored. */
    void setChainSlot (int index, int scene, int bars);

    /** Inserts an entry at `index` (clamped to 0 .. length); refused when the chain is full. */
    void insertChainSlot (int index, int scene, int bars);

    /** Removes entry `index` when it exists; the last remaining entry is never removed. */
    void deleteChainSlot (int index);

    /** Back to one entry {scene 0, 1 bar}. */
    void clearChain();

    //==============================================================================
    // Sample store (message thread unless noted)

    /** Takes the process's built-in kit (decoded by the first engine) as the lanes' variants and fills each
        lane's slots from them; the slots refer to the kit's buffers. */
    void loadSamplesFromBinaryData();

    /** The lane's selected slot; 0 for a bad lane. */
    int getCurrentSampleIndex (int lane) const;

    /** Selects a lane's slot (clamped to 0 .. 3); a change silences the lane's voice and tail at once. */
    void setSampleIndex (int lane, int index);

    /** Switches per-step slot choice; switching it on turns every lit step of the lane into slot 1. */
    void setLaneStarMode (int lane, bool on);

    /** Stores the per-step slot flag only, leaving the steps as they are (state reader). */
    void setLaneStarModeRaw (int lane, bool on);

    int getNumBakedVariants (int lane) const;
    juce::String getSlotDisplayName (int lane, int slot) const;
    juce::String getSlotSourcePath (int lane, int slot) const;
    bool isSlotMissing (int lane, int slot) const;

    /** True when the slot holds no audio, and for bad indexes. */
    bool isSlotEmpty (int lane, int slot) const;

    /** Puts a lane's built-in variant into a slot with default settings, sharing the kit's buffer; bad indexes
        are ignored. */
    void setSlotFromBaked (int lane, int slot, int variant);

    /** True when the file would decode to more than 50 MiB, or is too large to be read at all; `sizeMb`, when
        given, then receives the decoded size in whole MiB, rounded up (0 when the file's head does not tell it).
        False for anything that is not a decodable regular file. Reads the file once, as a load does. */
    bool sampleFileTooLarge (const juce::File& file, int* sizeMb);

    /** Why a user file was refused, and what the message about it needs. */
    using FileRefusal = UserSampleFile::Refusal;
    using LoadRefusal = UserSampleFile::LoadRefusal;

    /** Loads a user file into a slot with default settings, reading the file once. False, leaving the slot as it
        was, for a bad index, a path that is not an existing regular file, a file no decoder accepts, a damaged or
        unsupported WAV file, one with no audio or with less audio data than its header claims, or one that would
        decode to more than 50 MiB; `refusal`, when given, then receives the reason with what its message needs
        (the kind of an unsupported file, the size of one too large). */
    bool setSlotFromFile (int lane, int slot, const juce::File& file, LoadRefusal* refusal = nullptr);

    /** The file a stored path names, or an empty juce::File for a path that is not absolute: a relative path
        must never be resolved against the working directory. Use this instead of juce::File (path). */
    static juce::File fileForStoredPath (const juce::String& path);

    /** The audio generation of a slot (see SampleSlot::audioGeneration); 0 for bad indexes. */
    std::uint64_t getSlotAudioGeneration (int lane, int slot) const;

    /** Empties a slot: no audio, no name, no path, not missing, default settings. */
    void clearSlot (int lane, int slot);

    /** Gives slot k of a lane its k-th built-in variant, or empties it when the lane has no such variant. */
    void resetSlotToDefault (int lane, int slot);

    /** Marks a slot whose preset file could not be loaded: empty, named after the file, path kept. */
    void setSlotMissing (int lane, int slot, const juce::String& path);

    /** Asks the audio thread to preview a slot. The audio thread drops a bad lane or slot. */
    void triggerAudition (int lane, int slot);

    /** Asks the audio thread to play a slot on the lane's pad voice; bad indexes are ignored. */
    void triggerPad (int lane, int slot);

    /** Moves a lane's sounding pad voice into its pad tail (audio thread). */
    void capturePadTail (int lane);

    /** Moves the sounding preview voice into `auditionTail` (audio thread). */
    void captureAuditionTail();

    //==============================================================================
    RelaxedAtomic<int> patterns[NUM_DRUM_PATTERNS][NUM_LANES][NUM_STEPS];  // M writes, A reads; 0 = off
    RelaxedAtomic<int> laneStepsPerScene[NUM_DRUM_PATTERNS][NUM_LANES];    // M writes, A reads
    RelaxedAtomic<int> laneLengthsPerScene[NUM_DRUM_PATTERNS][NUM_LANES];  // M writes, A reads
    RelaxedAtomic<float> velocities[NUM_DRUM_PATTERNS][NUM_LANES][NUM_STEPS]; // M writes, A reads
    ChainSlot chain[MAX_CHAIN_SLOTS];                                      // M through the chain edits; A reads

    SampleSlot slots[NUM_LANES][NUM_SLOTS];

    /** The slot a voice of `lane` plays from; a slot index out of range plays the nearest slot (audio thread). */
    const SampleSlot& soundingSlot (int lane, int slot) const noexcept
    {
        return slots[lane][juce::jlimit (0, NUM_SLOTS - 1, slot)];
    }

    // The sequenced voice of each lane (A; M may clear voiceActive through setSampleIndex).
    double voicePositions[NUM_LANES] {};
    RelaxedAtomic<bool> voiceActive[NUM_LANES];
    double voiceElapsed[NUM_LANES] {};
    double voiceStarts[NUM_LANES] {};
    int voiceSlots[NUM_LANES] {};
    float voiceVelocities[NUM_LANES] {};
    bool voiceDeclick[NUM_LANES] {}; // the voice started over a sounding voice or tail: it gets a fade-in

    RetriggerTail retriggerTails[NUM_LANES];
    RetriggerTail auditionTail;


    // A: each lane's hits of the current block in time order, live and sequenced (render, MIDI out).
    BlockHit blockHits[NUM_LANES][kMaxBlockHits];
    int numBlockHits[NUM_LANES] {};

    // Preview requests: M stores lane and slot, then raises the request; A takes it by exchange.
    std::atomic<int> auditionLane { -1 };
    std::atomic<int> auditionSlot { -1 };
    std::atomic<bool> auditionRequest { false };
    std::atomic<bool> auditionStopRequest { false };
    std::atomic<float> auditionPlayhead { -1.0f }; // A publishes 0 .. 1, or -1 when silent

    // The preview voice (A).
    int auditionVoiceLane = -1;
    int auditionVoiceSlot = -1;
    double auditionVoicePosition = 0.0;
    double auditionVoiceElapsed = 0.0;
    double auditionVoiceStart = 0.0;
    bool auditionVoiceActive = false;
    bool auditionVoiceDeclick = false;

    PadVoice padVoices[NUM_LANES];

    std::atomic<int> selectedLane { 0 }; // the kit and sample pages' shared selection (M)
    std::atomic<int> selectedSlot { 0 };

    std::atomic<int> hitCounters[NUM_LANES] {}; // A: +1 per step hit and live hit; M flashes the kit page
    std::atomic<int> lastSlots[NUM_LANES] {};   // A: slot of the last hit, stored before the counter moves

    /** Guards the audio, names and paths of `slots`. M holds it only to swap; A only ever tries it. */
    juce::CriticalSection sampleLock;

    juce::AudioProcessorValueTreeState& parameters;

    std::atomic<int> playingScene { 0 };  // A: the scene in play
    std::atomic<int> editingScene { 0 };  // M: through setEditingScene
    std::atomic<float> uiHitRequests[NUM_LANES] {}; // M: velocity 0 .. 1 of a requested one-shot hit
    std::atomic<int> hostScene { -1 };    // the "drumscene" override 0 .. 15, or -1 for none
    std::atomic<int> chainCount { 1 };    // entries of `chain` in use
    std::atomic<int> chainPosition { -1 }; // A publishes the entry in play, -1 for none
    std::atomic<float> slotProgress { 0.0f }; // A publishes 0 .. 1 through the entry in play
    std::atomic<bool> followArranger { false }; // M only; kept here so that it survives a closed editor
    std::atomic<double> arrangerAnchor { 0.0 }; // beat at which the chain starts
    std::atomic<bool> polymeterOn { false };
    std::atomic<bool> polyPhaseSync { true };

    // Clock state (A), except playheadSteps, which the grid page reads.
    int lastSteps[NUM_LANES] {};
    RelaxedAtomic<int> playheadSteps[NUM_LANES];
    double phaseAnchor = 0.0;
    int lastScene = -1;
    double slotStartPpq = 0.0;
    double slotEndPpq = 0.0;      // where the arranger's entry in play ends; valid with slotStartValid
    double placedEnd = 0.0;       // where the last placed block ended; valid with placedEndValid
    bool placedEndValid = false;
    bool slotStartValid = false;
    bool wasPlaying = false;
    bool patchReleased = false;

    std::shared_ptr<const BuiltInKit> builtInKit;       // M: held for the engine's lifetime, so that the next
                                                        // engine finds the kit decoded
    std::vector<BakedVariant> bakedVariants[NUM_LANES]; // M: the kit's sounds of each lane, file-name order

    RelaxedAtomic<int> sampleIndices[NUM_LANES];  // M writes (setSampleIndex), A reads
    RelaxedAtomic<bool> starModes[NUM_LANES];     // M writes, A reads

    juce::AudioFormatManager formatManager;

private:
    static int computeLaneStep (int steps, int length, int rateIndex, double beat, double swing) noexcept;
    static bool isValidLane (int lane) noexcept { return lane >= 0 && lane < NUM_LANES; }
    static bool isValidSlot (int slot) noexcept { return slot >= 0 && slot < NUM_SLOTS; }
    static bool isValidScene (int scene) noexcept { return scene >= 0 && scene < NUM_DRUM_PATTERNS; }

    int currentRateIndex() const noexcept;
    double currentSwing() const noexcept;

    /** The clock's view of the block being processed: where each of its samples lies in beats. */
    struct BlockClock
    {
        double ppq;            // the transport position of the block's first sample
        double anchor;         // the lanes' beat 0 with phase sync
        bool sync;
        double beatsPerSample; // 0 for a block without a length
        int numSamples;
        int rateIndex;
        double swing;

        double tolerance() const noexcept { return kSampleTolerance * beatsPerSample; }

        double ppqAt (int offset) const noexcept { return ppq + offset * beatsPerSample; }

        /** The beat the lanes' step formula reads at a sample of the block. */
        double beatAt (int offset) const noexcept { return (sync ? ppq - anchor : ppq) + offset * beatsPerSample + tolerance(); }

        /** The step a lane of this geometry is on at a sample of the block. */
        int laneStepAt (LaneGeometry geometry, int offset) const noexcept
        {
            return computeLaneStep (geometry.steps, geometry.length, rateIndex, beatAt (offset), swing);
        }
    };

    void markStepsPlayed (int scene, const BlockClock& clock) noexcept;
    void changeScene (int scene, double anchor, bool sync) noexcept;
    void playSpan (int scene, const BlockClock& clock, int from, int to) noexcept;
    int nextStepChange (LaneGeometry geometry, const BlockClock& clock, int step, int from, int to) const noexcept;
    int arrangerHandOver (const BlockClock& clock, int from) const noexcept;
    void fireStep (int scene, int lane, int step, int offset) noexcept;
    void addBlockHit (int lane, const BlockHit& hit) noexcept;
    void startLaneVoice (int lane, int slot, float velocity) noexcept;
    void stopLaneVoice (int lane) noexcept;

    void installSlot (int lane, int slot, SampleAudio& audio, juce::String& name,
                      juce::String& sourcePath, double sampleRate, bool missing);

    /** Gives a slot a new audio generation. Message thread, where every replacement of slot audio happens. */
    void advanceAudioGeneration (SampleSlot& slot) noexcept { slot.audioGeneration = ++lastAudioGeneration; }

    std::uint64_t lastAudioGeneration = 0; // M: the most recent generation handed out

    ParameterValue rateValue;  // "drumrate" choice index
    ParameterValue swingValue; // "drumswing", 0 .. 1

    // A landing was taken in a block without a usable position: the next block with one anchors instead of firing.
    bool anchorPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrumProcessor)
};

/** The display name of a user file: its name without extension, cut to 19 characters and an ellipsis when
    longer than 20. */
juce::String slotNameForFile (const juce::File& file);
