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

    if (globalParams.midiIn.isOn())
        handleMidiInput (midi);

    drumProcessor.drainUiHitRequests();
    midi.clear(); // incoming MIDI is consumed, never passed on

    auto transport = readTransport();
    const auto totalSamples = buffer.getNumSamples();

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

    currentBeat = transport.position;

    // A landing stays pending until a block that is no longer applying takes it.
    const auto applying = applyingState.load (std::memory_order_relaxed);
    const auto generation = stateGeneration.load();
    const auto landed = ! applying && generation != lastSeenGeneration;
    if (! applying)
        lastSeenGeneration = generation;

    const auto arrangerOn = globalParams.arrangerOn.isOn();
    if (! applying)
        chooseScene (transport, arrangerOn);

    lastPlaying = transport.playing;
    lastArrangerOn = arrangerOn;

    drumProcessor.process (transport.playing, transport.position, applying, landed);

    if (wrapperType == wrapperType_Standalone && transport.playing)
        standalonePosition += (double) numSamples * transport.bpm / (sampleRate * 60.0);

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

void TinkerbeatAudioProcessor::chooseScene (const Transport& transport, bool arrangerOn)
{
    const auto transportStarted = transport.playing && ! lastPlaying;

    if (transportStarted)
        drumProcessor.hostScene.exchange (-1);
    else if (arrangerOn && ! lastArrangerOn)
        drumProcessor.hostScene.exchange (-1);

    if (arrangerOn)
        drumProcessor.tickArranger (transport.position, transport.playing);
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
            || pad.tail.active || pad.request.load())
            return true;
    }
    return false;
}

void TinkerbeatAudioProcessor::renderLaneStrip (int lane, int numSamples, bool soundOn)
{
    const auto& params = laneParams[(size_t) lane];
    const auto target = soundOn && laneAudible[lane] ? 1.0f : 0.0f;

    auto& tail = drumProcessor.retriggerTails[lane];
    const auto voiceSlot = juce::jlimit (0, DrumProcessor::NUM_SLOTS - 1, drumProcessor.voiceSlots[lane]);
    if (drumProcessor.voiceActive[lane] && drumProcessor.slots[lane][voiceSlot].audio.getNumSamples() == 0)
        drumProcessor.voiceActive[lane] = false;

    if (! drumProcessor.voiceActive[lane] && ! tail.active)
    {
        laneGainState[lane] = target;
        return;
    }

    const auto fader = FaderTaper::laneGain (params.volume.get());
    const auto [gainL, gainR] = StripMath::panGains (params.pan.get());

    const auto tailSlot = juce::jlimit (0, DrumProcessor::NUM_SLOTS - 1, tail.slot);
    const auto voiceGain = drumProcessor.voiceActive[lane]
                               ? juce::Decibels::decibelsToGain ((float) drumProcessor.slots[lane][voiceSlot].volumeDb, -1000.0f)
                                     * drumProcessor.voiceVelocities[lane]
                               : 0.0f;
    const auto tailGain = tail.active ? juce::Decibels::decibelsToGain ((float) drumProcessor.slots[lane][tailSlot].volumeDb, -1000.0f)
                                            * tail.velocity
                                      : 0.0f;
    const auto peak = std::max (voiceGain, tailGain);
    const auto voiceRel = peak > 0.0f ? voiceGain / peak : 0.0f;
    const auto tailRel = peak > 0.0f ? tailGain / peak : 0.0f;

    renderLaneVoice (lane, numSamples, gainL * voiceRel, gainR * voiceRel); // writes the whole block
    if (tail.active)
        renderTailInto (voiceScratch, numSamples, tail, drumProcessor.slots[lane][tailSlot], sampleRate, gainL, gainR, tailRel);

    auto& eq = laneEq[(size_t) lane];
    eq.setGains ((double) (float) sampleRate, params.eqLow.get(), params.eqMid.get(), params.eqHigh.get());
    eq.process (voiceScratch.getWritePointer (0), voiceScratch.getWritePointer (1), numSamples);
    fxSection.applyDrive (voiceScratch, lane, numSamples);

    laneGainState[lane] = StripMath::rampStereo (voiceScratch, numSamples, laneGainState[lane], target, rampStep());

    const auto stripGain = fader * peak;
    for (int channel = 0; channel < 2; ++channel)
        laneBuffers[(size_t) lane].addFrom (channel, 0, voiceScratch, channel, 0, numSamples, stripGain);

    fxSection.addToSends (voiceScratch, lane, stripGain, numSamples);
    StripMath::raiseMeter (laneLevels[lane], stripGain * StripMath::blockLevel (voiceScratch, 2, numSamples));
}
