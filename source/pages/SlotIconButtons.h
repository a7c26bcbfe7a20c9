#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The kit page's load button: a plain text button without text, carrying an upward triangle over a bar. */
class EjectIconButton : public juce::TextButton
{
public:
    ~EjectIconButton() override = default;
    void paintButton (juce::Graphics&, bool isOver, bool isDown) override;
};

/** The kit page's reset button: a plain text button without text, carrying an X. */
class CrossIconButton : public juce::TextButton
{
public:
    ~CrossIconButton() override = default;
    void paintButton (juce::Graphics&, bool isOver, bool isDown) override;
};
