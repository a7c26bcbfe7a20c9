// The audio loop: one host block through MIDI in, transport, scene choice, clock, lane strips, routing and
// the master chain.

#include "engine/processor/FaderTaper.h"
#include "engine/processor/PluginProcessor.h"
#include "engine/processor/StripMath.h"
#include "engine/voices/VoicePlayback.h"

void TinkerbeatAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    if (preparedBlockSize <= 0)
    {
        midi.clear();
        return;
    }

    updateAvailableOutputs();

    const auto totalSamples = buffer.getNumSamples();
    takeIncomingNotes (midi, totalSamples);
    midi.clear(); // incoming MIDI is consumed, never passed on

    auto transport = readTransport();

    // A block longer than announced is rendered in pieces, so nothing on this thread has to grow.
    for (int offset = 0; offset < totalSamples; offset += preparedBlockSize)
    {
        const auto length = std::min (preparedBlockSize, totalSamples - offset);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset, length);
        renderBlock (piece, midi, offset, transport);
        transport.position += (double) length * transport.bpm / (sampleRate * 60.0);
    }
}

TinkerbeatAudioProcessor::Transport TinkerbeatAudioProcessor::readTransport()
{
    Transport transport;

    if (standaloneRewindRequest.exchange (false))
        standalonePosition = 0.0;

    transport.position = standalonePosition;
    const auto standaloneTempo = standaloneBpm.load();
    transport.bpm = std::isfinite (standaloneTempo) && standaloneTempo > 0.0 ? standaloneTempo : 120.0;

    if (wrapperType == wrapperType_Standalone)
    {
        transport.playing = standalonePlaying.load();
        return transport;
    }

    transport.playing = false;

    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            // A host value that is not a finite number is treated as absent.
            if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
                transport.position = *ppq;

            if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
                transport.bpm = *bpm;

            transport.playing = position->getIsPlaying();
        }
    }

    return transport;
}

void TinkerbeatAudioProcessor::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiOut,
                                            int midiOffset, const Transport& transport)
{
    const auto numSamples = buffer.getNumSamples();
    auto mainBus = getBusBuffer (buffer, false, 0);
    const auto mainChannels = mainBus.getNumChannels();

    // Notes from the host start on their own samples; the editor's hits have no time of their own and take
    // the first sample of the host's block.
    drumProcessor.beginBlock();
    playIncomingNotes (midiOffset, numSamples);
    if (midiOffset == 0)
        drumProcessor.drainUiHitRequests();

    currentBeat = transport.position;

    // A landing stays pending until a block that is no longer applying takes it.
    const auto applying = applyingState.load (std::memory_order_relaxed);
    const auto generation = stateGeneration.load();
    const auto landed = ! applying && generation != lastSeenGeneration;
    if (! applying)
        lastSeenGeneration = generation;

    // The scene choice and the clock read the block where the clock places it, so both agree on which sample
    // each step and each arranger entry begins on.
    const auto beatsPerSample = transport.bpm / (sampleRate * 60.0);
    const auto span = drumProcessor.placeBlock (transport.playing, transport.position, numSamples, beatsPerSample);

    const auto arrangerOn = globalParams.arrangerOn.isOn();
    if (! applying)
        chooseScene (transport.playing, span, arrangerOn);

    lastPlaying = transport.playing;
    lastArrangerOn = arrangerOn;

    drumProcessor.process (transport.playing, span.start, applying, landed, numSamples, span.beatsPerSample);

    if (wrapperType == wrapperType_Standalone && transport.playing)
        standalonePosition += (double) numSamples * beatsPerSample;

    updateAudibility();
    sendMidiOutput (midiOut, midiOffset, numSamples, transport.playing);

    if (! transport.playing && ! anyLaneBusy() && fxSection.tailSamples <= 0)
    {
        lastRoutedMask = 0;
        const juce::ScopedTryLock lock (drumProcessor.sampleLock);
        if (lock.isLocked())
            renderAuditionVoice (mainBus);
        return;
    }

    for (auto& laneBuffer : laneBuffers)
        laneBuffer.clear (0, numSamples);

    fxSection.beginBlock (numSamples);

    const auto masterGain = FaderTaper::masterGain (globalParams.masterVolume.get());
    const auto soundOn = globalParams.soundOut.isOn();

    const juce::ScopedTryLock lock (drumProcessor.sampleLock);
    if (! lock.isLocked())
        return; // a slot is being swapped: this block stays silent, the voices resume where they stood

    if (! gainsInitialised)
    {
        for (int lane = 0; lane < kNumLanes; ++lane)
        {
            laneGainState[lane] = soundOn && laneAudible[lane] ? 1.0f : 0.0f;
            padGainState[lane] = soundOn ? 1.0f : 0.0f;
        }
        gainsInitialised = true;
    }

    for (int lane = 0; lane < kNumLanes; ++lane)
        renderLaneStrip (lane, numSamples, soundOn);

    renderPadVoices (numSamples, soundOn);
    routeLaneOutputs (buffer);

    fxSection.addMasterToSends (mainBus, mainChannels, numSamples);
    fxSection.processReturns (mainBus, mainChannels, numSamples, transport.bpm, soundOn, laneSum);

    masterEq.setGains ((double) (float) sampleRate, globalParams.masterEqLow.get(), globalParams.masterEqMid.get(),
                       globalParams.masterEqHigh.get());
    masterEq.process (mainBus.getWritePointer (0), mainChannels > 1 ? mainBus.getWritePointer (1) : nullptr, numSamples);

    fxSection.applyMasterDrive (mainBus, mainChannels, numSamples);
    fxSection.applyComp (mainBus, mainChannels, numSamples);

    mainBus.applyGain (0, numSamples, masterGain);
    StripMath::raiseMeter (masterLevel, StripMath::blockLevel (mainBus, mainChannels, numSamples));

    renderAuditionVoice (mainBus); // the preview comes after the master chain and is not metered
}

void TinkerbeatAudioProcessor::chooseScene (bool playing, const DrumProcessor::BlockSpan& span, bool arrangerOn)
{
    const auto transportStarted = playing && ! lastPlaying;

    if (transportStarted)
        drumProcessor.hostScene.exchange (-1);
    else if (arrangerOn && ! lastArrangerOn)
        drumProcessor.hostScene.exchange (-1);

    if (arrangerOn)
        drumProcessor.tickArranger (span.firstSampleBeat(), playing);
    else
        drumProcessor.followEditingScene();

    // The host's choice through "drumscene" wins over the arranger and the edited scene until cleared.
    if (const auto hostScene = drumProcessor.hostScene.load(); hostScene >= 0)
    {
        drumProcessor.playingScene.exchange (hostScene);
        drumProcessor.slotStartValid = false;
    }
}

void TinkerbeatAudioProcessor::updateAudibility()
{
    bool anySolo = false;
    for (const auto& lane : laneParams)
        anySolo = anySolo || lane.solo.isOn();

    for (int lane = 0; lane < kNumLanes; ++lane)
        laneAudible[lane] = anySolo ? laneParams[(size_t) lane].solo.isOn() : ! laneParams[(size_t) lane].mute.isOn();
}

bool TinkerbeatAudioProcessor::anyLaneBusy() const
{
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        const auto& pad = drumProcessor.padVoices[lane];
        if (drumProcessor.voiceActive[lane] || drumProcessor.retriggerTails[lane].active || pad.active
            || pad.tail.active || pad.request.load() || drumProcessor.hasWaitingHits (lane))
            return true;
    }
    return false;
}

void TinkerbeatAudioProcessor::renderLaneStrip (int lane, int numSamples, bool soundOn)
{
    auto& dp = drumProcessor;
    const auto& params = laneParams[(size_t) lane];
    const auto target = soundOn && laneAudible[lane] ? 1.0f : 0.0f;

    if (dp.voiceActive[lane] && dp.soundingSlot (lane, dp.voiceSlots[lane]).audio.getNumSamples() == 0)
        dp.voiceActive[lane] = false;

    if (! dp.voiceActive[lane] && ! dp.retriggerTails[lane].active && ! dp.hasWaitingHits (lane))
    {
        laneGainState[lane] = target;
        return;
    }

    const auto fader = FaderTaper::laneGain (params.volume.get());
    const auto [gainL, gainR] = StripMath::panGains (params.pan.get());

    // The lane reaches its drive scaled so that the louder of voice and tail is at full scale. The scale is
    // set by each hit, on the hit's sample, and held until the next one, so the drive sounds the same whatever
    // the block size. It only rises in between, when a slot's volume is turned up.
    auto& scale = laneDriveScale[lane];
    const auto hitAtBlockStart = dp.numBlockHits[lane] > 0 && dp.blockHits[lane][0].offset == 0;
    auto gains = soundingGains (lane); // changes only where a hit starts
    scale = hitAtBlockStart ? gains.loudest() : std::max (scale, gains.loudest());

    struct Scaled { int start; float scale; };
    std::array<Scaled, DrumProcessor::kMaxBlockHits + 1> scaledStretches;
    int numStretches = 0;
    scaledStretches[(size_t) numStretches++] = { 0, scale };

    // The parts of the block in which the lane sounds: from the block's start or a hit that wakes it, to where
    // the last of its voice and tail ends or the block's end. A hit on the first sample started before the strip.
    std::array<SoundingPart, DrumProcessor::kMaxBlockHits + 1> parts;
    int numParts = 0;
    auto partStart = dp.voiceActive[lane] || dp.retriggerTails[lane].active ? 0 : -1;
    auto partWoke = hitAtBlockStart && dp.blockHits[lane][0].wokeLane;
    const auto endPartAt = [&] (int silentAt)
    {
        if (silentAt >= 0 && partStart >= 0)
            parts[(size_t) numParts++] = { partStart, silentAt, partWoke };
        if (silentAt >= 0)
            partStart = -1;
    };

    // The block in stretches between the hits that start inside it: on a hit's own sample the sounding voice
    // becomes the tail and fades from there, so it is heard whole right up to the new hit.
    int from = 0;
    for (int i = 0; i < dp.numBlockHits[lane]; ++i)
    {
        if (dp.blockHits[lane][i].started)
            continue;

        const auto at = juce::jlimit (from, numSamples, dp.blockHits[lane][i].offset);
        endPartAt (renderLaneStretch (lane, from, at - from, gains, scale, gainL, gainR));
        dp.startBlockHit (lane, i);
        if (partStart < 0)
        {
            partStart = at;
            partWoke = dp.blockHits[lane][i].wokeLane;
        }
        gains = soundingGains (lane);
        scale = gains.loudest();
        scaledStretches[(size_t) numStretches++] = { at, scale };
        from = at;
    }
    endPartAt (renderLaneStretch (lane, from, numSamples - from, gains, scale, gainL, gainR));
    endPartAt (partStart >= 0 ? numSamples : -1);

    auto& eq = laneEq[(size_t) lane];
    eq.setGains ((double) (float) sampleRate, params.eqLow.get(), params.eqMid.get(), params.eqHigh.get());
    equaliseAndDrive (lane, parts.data(), numParts);

    // Back to the sounds' own level, stretch by stretch.
    for (int i = 0; i < numStretches; ++i)
    {
        const auto start = scaledStretches[(size_t) i].start;
        const auto end = i + 1 < numStretches ? scaledStretches[(size_t) i + 1].start : numSamples;
        if (end > start && scaledStretches[(size_t) i].scale != 1.0f)
            voiceScratch.applyGain (start, end - start, scaledStretches[(size_t) i].scale);
    }

    laneGainState[lane] = StripMath::rampStereo (voiceScratch, numSamples, laneGainState[lane], target, rampStep());

    for (int channel = 0; channel < 2; ++channel)
        laneBuffers[(size_t) lane].addFrom (channel, 0, voiceScratch, channel, 0, numSamples, fader);

    fxSection.addToSends (voiceScratch, lane, fader, numSamples);
    StripMath::raiseMeter (laneLevels[lane], fader * StripMath::blockLevel (voiceScratch, 2, numSamples));
}

TinkerbeatAudioProcessor::SoundingGains TinkerbeatAudioProcessor::soundingGains (int lane) const
{
    const auto& dp = drumProcessor;
    const auto& tail = dp.retriggerTails[lane];
    return { dp.voiceActive[lane] ? slotGain (dp.soundingSlot (lane, dp.voiceSlots[lane])) * dp.voiceVelocities[lane] : 0.0f,
             tail.active ? slotGain (dp.soundingSlot (lane, tail.slot)) * tail.velocity : 0.0f };
}

int TinkerbeatAudioProcessor::renderLaneStretch (int lane, int start, int length, SoundingGains gains, float scale,
                                                 float gainL, float gainR)
{
    if (length <= 0)
        return -1;

    auto& dp = drumProcessor;
    auto& tail = dp.retriggerTails[lane];
    const auto voiceRel = scale > 0.0f ? gains.voice / scale : 0.0f;
    const auto tailRel = scale > 0.0f ? gains.tail / scale : 0.0f;
    const auto wasSounding = dp.voiceActive[lane] || tail.active;

    juce::AudioBuffer<float> stretch (voiceScratch.getArrayOfWritePointers(), 2, start, length);
    auto sounded = renderLaneVoice (lane, stretch, length, gainL * voiceRel, gainR * voiceRel); // writes the whole stretch
    if (tail.active)
        sounded = std::max (sounded, renderTailInto (stretch, length, tail, dp.soundingSlot (lane, tail.slot), sampleRate,
                                                     gainL, gainR, tailRel));

    return wasSounding && ! dp.voiceActive[lane] && ! tail.active ? start + sounded : -1;
}

void TinkerbeatAudioProcessor::equaliseAndDrive (int lane, const SoundingPart* parts, int numParts)
{
    // Where the lane is silent the EQ and the drive stand still, from the sample on which it fell silent to the
    // one on which a hit wakes it: what they hold then, and the crusher's hold grid, never depend on where the
    // blocks begin. The silent samples stay silent.
    auto& eq = laneEq[(size_t) lane];
    auto* left = voiceScratch.getWritePointer (0);
    auto* right = voiceScratch.getWritePointer (1);

    for (int i = 0; i < numParts; ++i)
    {
        const auto& part = parts[i];
        const auto length = part.end - part.start;
        if (length <= 0)
            continue;

        eq.process (left + part.start, right + part.start, length);

        juce::AudioBuffer<float> piece (voiceScratch.getArrayOfWritePointers(), 2, part.start, length);
        fxSection.applyDrive (piece, lane, length, part.woke);
    }
}
