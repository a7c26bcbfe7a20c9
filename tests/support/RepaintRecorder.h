#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Records every area a component and its children ask to have repainted, in the component's coordinates.
    A cached image installed on the component sees each request on its way to the window and stops it there. */
class RepaintRecorder
{
public:
    explicit RepaintRecorder (juce::Component& componentToWatch) : component (componentToWatch)
    {
        component.setCachedComponentImage (new Interceptor (*this)); // the component owns it
        clear(); // installing it asked for a repaint of its own
    }

    ~RepaintRecorder() { component.setCachedComponentImage (nullptr); }

    void clear()
    {
        areas.clear();
        wholeComponent = false;
    }

    /** The pixels asked for, each counted once. */
    juce::int64 area() const
    {
        juce::int64 total = 0;
        for (const auto& r : areas)
            total += (juce::int64) r.getWidth() * r.getHeight();
        return total;
    }

    juce::RectangleList<int> areas; // merged, so overlapping requests count once
    bool wholeComponent = false;

private:
    struct Interceptor : juce::CachedComponentImage
    {
        explicit Interceptor (RepaintRecorder& r) : recorder (r) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            recorder.wholeComponent = true;
            recorder.areas.add (recorder.component.getLocalBounds());
            return false;
        }
        bool invalidate (const juce::Rectangle<int>& r) override
        {
            recorder.areas.add (r);
            return false;
        }
        void releaseResources() override {}
        RepaintRecorder& recorder;
    };

    juce::Component& component;
};
