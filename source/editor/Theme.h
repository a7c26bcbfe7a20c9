#pragma once

#include <juce_graphics/juce_graphics.h>

/** The two colour schemes of the editor and the pointer to the active one. Every page, widget and dialog reads its
    colours from `Theme::gActive` when it paints or re-applies its component colours, so a theme switch is one
    pointer change plus the look-and-feel change that lets pages recolour their own components. */
namespace Theme
{
/** Ten colours with fixed roles. */
struct Scheme
{
    bool isDark;                 // chooses the framework's base scheme, the menu highlight text and the tab outline
    juce::Colour background;     // window, page and tab-content background
    juce::Colour panel;          // rounded panels, status strip, dialogs, popup menus, the front tab
    juce::Colour panelOutline;   // outline of the rounded panels; tab outline in the light scheme
    juce::Colour control;        // buttons, combo boxes, back tabs, knob bodies, stepper body, kit cells
    juce::Colour controlOutline; // outline of controls, combo arrow, knob ring; tab outline in the dark scheme
    juce::Colour accent;         // selection and emphasis: current scene, menu highlight, knob dot, fader notch
    juce::Colour text;           // all ordinary text
    juce::Colour cell;           // recessed cells: steps, arranger cells, meter and text-field backgrounds
    juce::Colour playhead;       // playback position and "on" green
    juce::Colour dimText;        // secondary text and marks
};

inline const Scheme kLight { false,
                             juce::Colour (0xFFFFFFFF),
                             juce::Colour (0xFFFFFFFF),
                             juce::Colour (0xFFA8B8D4),
                             juce::Colour (0xFFFFFFFF),
                             juce::Colour (0xFF7090B8),
                             juce::Colour (0xFF2070D0),
                             juce::Colour (0xFF1F3A5C),
                             juce::Colour (0xFFE6ECF5),
                             juce::Colour (0xFF3C9557),
                             juce::Colour (0xFF90A0B8) };

inline const Scheme kDark { true,
                            juce::Colour (0xFF323E44),
                            juce::Colour (0xFF202036),
                            juce::Colour (0xFF404060),
                            juce::Colour (0xFF3A3A5C),
                            juce::Colour (0xFF555577),
                            juce::Colour (0xFF00D4FF),
                            juce::Colour (0xFFC8C8D8),
                            juce::Colour (0xFF2E2E4A),
                            juce::Colour (0xFF5EC77D),
                            juce::Colour (0xFF7A7A92) };

/** Text and marks drawn on an `accent` fill: the scheme's `panel`, white in Light and near-black in Dark. White
    on Dark's cyan would read at less than 2:1; either ink reads at 4.5:1 or more on its own scheme's accent. */
inline juce::Colour inkOnAccent (const Scheme& scheme) { return scheme.panel; }

/** Secondary text ("(empty)", note names, the waveform's time labels): `text`, a little faded, so that it still
    reads at 4.5:1 or more on the scheme's controls, panels and cells, where `dimText` does not. */
inline juce::Colour secondaryText (const Scheme& scheme) { return scheme.text.withMultipliedAlpha (0.85f); }

/** Sticky warnings, the names of missing samples and the button that confirms a deletion: a red that reads at
    4.5:1 or more on its own scheme's panels, controls and cells, darker in Light and lighter in Dark. */
inline juce::Colour warningColour (const Scheme& scheme)
{
    return juce::Colour (scheme.isDark ? 0xFFFF8585 : 0xFFC43131);
}

/** The active scheme: `kLight` or `kDark`, dark until the editor reads the stored setting. Only the editor writes
    it (message thread); it outlives every editor and is shared by all editors of the process. */
inline const Scheme* gActive = &kDark;

/** Theme index 0 is Light, 1 is Dark, wherever an index names a theme. */
inline constexpr int kLightIndex = 0;
inline constexpr int kDarkIndex = 1;
} // namespace Theme
