// Output routing of the lanes to the nine output buses, MIDI notes in, and lane hits out as MIDI notes.

#include "engine/processor/FaderTaper.h"
#include "engine/processor/PluginProcessor.h"
#include "engine/processor/StripMath.h"

void TinkerbeatAudioProcessor::updateAvailableOutputs()
{
    std::uint32_t mask = 1u;

    if (wrapperType != wrapperType_Standalone)
    {
        const auto numBuses = std::min (getBusCount (false), kNumOutputBuses);
        for (int bus = 1; bus < numBuses; ++bus)
            if (auto* output = getBus (false, bus); output != nullptr && output->getNumberOfChannels() == 2)
                mask |= 1u << bus;
    }

    availableOutputs = mask;
}

int TinkerbeatAudioProcessor::getLaneOutput (int lane) const
{
    return laneParams[(size_t) juce::jlimit (0, kNumLanes - 1, lane)].output.index();
}

namespace
{
/** Adds `in` to both `sum` and `out`, in one pass over it. */
void addToBoth (float* sum, float* out, const float* in, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        sum[i] += in[i];
        out[i] += in[i];
    }
}
} // namespace

void TinkerbeatAudioProcessor::routeLaneOutputs (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    const std::uint32_t mask = availableOutputs;
    const auto step = rampStep();
    const auto maskChanged = mask != lastRoutedMask;

    laneSum.clear (0, numSamples);

    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        const auto& laneBuffer = laneBuffers[(size_t) lane];
        auto summed = laneBuffer.hasBeenCleared(); // a silent lane adds nothing to the sum

        const auto target = wrapperType == wrapperType_Standalone ? 0 : getLaneOutput (lane);

        // A bus enabled or disabled by the host (or the first block after prepare) jumps instead of fading.
        if (maskChanged)
            for (int output = 0; output < kNumOutputBuses; ++output)
                routeGains[lane][output] = output == target ? 1.0f : 0.0f;

        for (int output = 0; output < kNumOutputBuses; ++output)
        {
            if ((mask & (1u << output)) == 0)
                continue;

            const auto goal = output == target ? 1.0f : 0.0f;
            const auto start = routeGains[lane][output];
            if (start == 0.0f && goal == 0.0f)
                continue;

            auto bus = getBusBuffer (buffer, false, output);
            const auto busChannels = bus.getNumChannels();
            if (busChannels == 0 || numSamples == 0)
                continue;

            auto reached = start;

            if (busChannels == 1)
            {
                // A mono bus takes both sides of the lane rather than dropping the right one.
                auto* out = bus.getWritePointer (0);
                const auto* left = laneBuffer.getReadPointer (0);
                const auto* right = laneBuffer.getReadPointer (1);
                for (int i = 0; i < numSamples; ++i)
                {
                    out[i] += 0.5f * (left[i] + right[i]) * reached;
                    reached = StripMath::stepTowards (reached, goal, step);
                }
            }
            else if (! summed && start == goal) // settled on this output: a gain of 1
            {
                // The lane goes into the sum in the same pass, so that it is read once for both.
                for (int channel = 0; channel < 2; ++channel)
                    addToBoth (laneSum.getWritePointer (channel), bus.getWritePointer (channel),
                               laneBuffer.getReadPointer (channel), numSamples);
                summed = true;
            }
            else
            {
                for (int channel = 0; channel < std::min (busChannels, 2); ++channel)
                    reached = StripMath::addRamped (bus.getWritePointer (channel), laneBuffer.getReadPointer (channel),
                                                    numSamples, start, goal, step);
            }

            routeGains[lane][output] = reached;
        }

        if (! summed)
            for (int channel = 0; channel < 2; ++channel)
                laneSum.addFrom (channel, 0, laneBuffer, channel, 0, numSamples);
    }

    lastRoutedMask = mask;
}

void TinkerbeatAudioProcessor::takeIncomingNotes (const juce::MidiBuffer& midi, int numSamples)
{
    numIncomingNotes = 0;
    nextIncomingNote = 0;

    if (! globalParams.midiIn.isOn())
        return;

    for (const auto metadata : midi) // in time order
    {
        const auto message = metadata.getMessage();
        if (! message.isNoteOn()) // a note-on with velocity 0 is a note-off
            continue;

        if (numIncomingNotes == kMaxIncomingNotes)
            break;

        // A host's event outside its block plays at the block's nearest end.
        incomingNotes[(size_t) numIncomingNotes++] = { juce::jlimit (0, std::max (numSamples - 1, 0), metadata.samplePosition),
                                                       message.getNoteNumber(), message.getFloatVelocity() };
    }
}

void TinkerbeatAudioProcessor::playIncomingNotes (int blockStart, int numSamples)
{
    for (; nextIncomingNote < numIncomingNotes; ++nextIncomingNote)
    {
        const auto& incoming = incomingNotes[(size_t) nextIncomingNote];
        if (incoming.sample >= blockStart + numSamples)
            break;

        for (int lane = 0; lane < kNumLanes; ++lane)
            if (laneParams[(size_t) lane].midiNote.index() == incoming.note)
                drumProcessor.triggerLiveHit (lane, incoming.velocity, incoming.sample - blockStart);
    }
}

void TinkerbeatAudioProcessor::closeOpenNotes (juce::MidiBuffer& midiOut, int offset)
{
    for (auto& note : midiOutNotes)
    {
        if (note.open)
            midiOut.addEvent (juce::MidiMessage::noteOff (note.channel, note.note), offset);
        note.open = false;
    }
}

void TinkerbeatAudioProcessor::sendMidiOutput (juce::MidiBuffer& midiOut, int midiOffset, int numSamples, bool playing)
{
    const auto sending = playing && wrapperType != wrapperType_Standalone
                         && globalParams.midiOut.isOn();

    if (! sending)
    {
        closeOpenNotes (midiOut, midiOffset);
        return;
    }

    const auto noteLength = std::max (1, (int) std::lround (0.05f * (float) sampleRate));

    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        auto& note = midiOutNotes[lane];
        const auto& params = laneParams[(size_t) lane];
        bool openedInThisBlock = false;

        for (int i = 0; i < drumProcessor.numBlockHits[lane]; ++i)
        {
            const auto& hit = drumProcessor.blockHits[lane][i];
            if (! hit.sequenced)
                continue;

            // A new hit ends the lane's note on its own sample, unless the note's time ran out before it.
            if (note.open)
            {
                const auto end = openedInThisBlock ? hit.offset : std::min (hit.offset, std::max (note.samplesLeft, 0));
                midiOut.addEvent (juce::MidiMessage::noteOff (note.channel, note.note), midiOffset + end);
                note.open = false;
            }

            const auto channel = params.midiChannel.index();
            if (! laneAudible[lane] || channel <= 0)
                continue;

            const auto laneGain = std::min (FaderTaper::laneGain (params.volume.get()), 1.0f);
            const auto velocity = juce::jlimit (1, 127, (int) std::lround (laneGain * 127.0f * hit.velocity));

            // The countdown starts after this block, so the note lasts the rest of its block plus noteLength.
            note = { channel, params.midiNote.index(), noteLength, true };
            midiOut.addEvent (juce::MidiMessage::noteOn (note.channel, note.note, (juce::uint8) velocity), midiOffset + hit.offset);
            openedInThisBlock = true;
        }

        if (note.open && ! openedInThisBlock)
        {
            if (note.samplesLeft - numSamples >= 0)
            {
                note.samplesLeft -= numSamples;
            }
            else
            {
                midiOut.addEvent (juce::MidiMessage::noteOff (note.channel, note.note), midiOffset + std::max (note.samplesLeft, 0));
                note.open = false;
            }
        }
    }
}

void TinkerbeatAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Bypassed: nothing sounds, incoming notes do not pass through, and notes already sent are ended.
    buffer.clear();
    midi.clear();
    closeOpenNotes (midi, 0);
}
