/*
 * Draws the editor's buttons, combo boxes, popup menus, meter faders, knobs and tab bar in the
 * shared theme. Buttons and combo boxes take their colours from their own colour IDs, which
 * `installSchemeColours` fills from a scheme, so that call must follow any change of
 * `Theme::gActive` before those widgets repaint. Faders, knobs and tabs read `Theme::gActive`
 * directly each time they paint. Popup menus open as children of the plug-in editor, not as
 * desktop windows.
 */
#include "editor/TinkerbeatLookAndFeel.h"

#include "editor/PanelPainting.h"
#include "pages/Meter.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// Corner radii in pixels: buttons and tabs share the larger radius, combo boxes are squarer.
constexpr float kButtonCorner = 6.0f;
constexpr float kComboCorner = 3.0f;
constexpr float kTabCorner = 6.0f;
constexpr float kTabInset = 16.0f;       // the tab row starts and ends this far inside the bar
constexpr float kTabTop = 10.0f;         // tabs sit this far below the top of the bar ...
constexpr float kTabHeight = 26.0f;      // ... and are at most this high
constexpr float kFaderMargin = 6.0f;     // meter track and cap travel stop this far inside the fader
// The fader handle is a fixed 14 pixels tall, centred on the slider's position, with slightly
// rounded corners.
constexpr float kCapHeight = 14.0f;
constexpr float kCapCorner = 2.5f;

// Disabled components are drawn at half opacity, both their fills and their text.
float enabledAlpha (const juce::Component& c) { return c.isEnabled() ? 1.0f : 0.5f; }

/** A rounded rectangle whose corners on connected edges stay square. */
juce::Path roundedExcept (juce::Rectangle<float> r, float corner, bool left, bool right, bool top, bool bottom)
{
    juce::Path path;
    // The four flags round the top-left, top-right, bottom-left and bottom-right corners in that
    // order; a corner stays round only if neither of its two edges is connected. A button
    // connected on its left therefore gets square top-left and bottom-left corners.
    path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner,
                              ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
    return path;
}
} // namespace

TinkerbeatLookAndFeel::~TinkerbeatLookAndFeel() = default;

void TinkerbeatLookAndFeel::installSchemeColours (const Theme::Scheme& scheme)
{
    // setColourScheme resets every colour ID to the framework's base scheme, so the overrides
    // below must come after it or they would be lost.
    setUsingNativeAlertWindows (true);
    setColourScheme (scheme.isDark ? getDarkColourScheme() : getLightColourScheme());

    setColour (juce::ResizableWindow::backgroundColourId, scheme.background);
    setColour (juce::Label::textColourId, scheme.text);
    setColour (juce::TextButton::buttonColourId, scheme.control);
    setColour (juce::TextButton::textColourOffId, scheme.text);
    setColour (juce::TextButton::textColourOnId, scheme.text);
    setColour (juce::ComboBox::backgroundColourId, scheme.control);
    setColour (juce::ComboBox::outlineColourId, scheme.controlOutline);
    setColour (juce::ComboBox::textColourId, scheme.text);
    setColour (juce::ComboBox::arrowColourId, scheme.controlOutline);
    setColour (juce::PopupMenu::backgroundColourId, scheme.panel);
    setColour (juce::PopupMenu::textColourId, scheme.text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, scheme.accent);
    // Black reads on Dark's cyan accent, white on Light's blue one.
    setColour (juce::PopupMenu::highlightedTextColourId, scheme.isDark ? juce::Colours::black : juce::Colours::white);
    setColour (juce::ToggleButton::textColourId, scheme.text);
}

juce::Font TinkerbeatLookAndFeel::standardFont() { return juce::Font (15.0f, juce::Font::plain); }

//==============================================================================
void TinkerbeatLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                  const juce::Colour& backgroundColour,
                                                  bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Shrinking by half a pixel puts the one-pixel outline on pixel centres, so the stroke stays
    // inside the button.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f);

    auto colour = backgroundColour.withMultipliedAlpha (enabledAlpha (button));
    // Hover shifts the fill slightly towards its contrasting colour (0.05) and pressing shifts it
    // further (0.2), so both schemes get visible feedback.
    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        colour = colour.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

    // Buttons borrow the combo box outline colour, so both kinds of control share one outline.
    const auto outline = button.findColour (juce::ComboBox::outlineColourId);
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    const auto path = roundedExcept (bounds, kButtonCorner, left, right, top, bottom);
    g.setColour (colour);
    g.fillPath (path);
    g.setColour (outline);
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

juce::Font TinkerbeatLookAndFeel::getTextButtonFont (juce::TextButton&, int) { return standardFont(); }

void TinkerbeatLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // A toggled-on button uses the "on" text colour; installSchemeColours sets both IDs to the
    // scheme's text, but a component may override either.
    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    g.setColour (button.findColour (colourId).withMultipliedAlpha (enabledAlpha (button)));

    const int width = button.getWidth(), height = button.getHeight();

    // A lone "*" is the favourite mark: drawn as a star, since glyphs differ from font to font.
    if (button.getButtonText() == "*")
    {
        // The star's outer radius is 27% of the shorter side and its inner radius 45% of that: a
        // 30 by 20 button gets 5.4 and about 2.43 pixels.
        const auto outer = 0.27f * (float) juce::jmin (width, height);
        juce::Path star;
        star.addStar (button.getLocalBounds().toFloat().getCentre(), 5, 0.45f * outer, outer, 0.0f);
        g.fillPath (star);
        return;
    }

    g.setFont (getTextButtonFont (button, height));
    // The vertical indent is 30% of the height, capped at 4: a 10-pixel button gets 3, a 24-pixel
    // one gets 4. Text is also kept 3 pixels from each side and fitted to a single line.
    const int indent = juce::jmin (4, juce::roundToInt (0.3f * (float) height));
    g.drawFittedText (button.getButtonText(), 3, indent, width - 6, height - 2 * indent, juce::Justification::centred, 1);
}

//==============================================================================
juce::Font TinkerbeatLookAndFeel::getPopupMenuFont() { return standardFont(); }

juce::Component* TinkerbeatLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // Menus open inside the plug-in window rather than as desktop windows of their own: inside the editor itself,
    // so that the frame around it (the standalone application's title bar, a host's window) never takes a menu.
    // The framework keeps a menu within its parent's part of the screen, scrolling a list too long for it.
    if (auto* target = options.getTargetComponent())
    {
        // Prefer the enclosing editor; a target outside any editor falls back to its own top-level
        // component.
        if (auto* editor = target->findParentComponentOfClass<juce::AudioProcessorEditor>())
            return editor;
        return target->getTopLevelComponent();
    }

    // Without a target component the base class decides as usual.
    return juce::LookAndFeel_V4::getParentComponentForMenuOptions (options);
}

//==============================================================================
void TinkerbeatLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                          juce::ComboBox& box)
{
    // The button-down state and arrow area are ignored: every combo box is a plain filled,
    // outlined box.
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, kComboCorner);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // Inset by half a pixel, like the button outline, so the stroke stays inside the box.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, kComboCorner, 1.0f);
}

juce::Font TinkerbeatLookAndFeel::getComboBoxFont (juce::ComboBox&) { return standardFont(); }

void TinkerbeatLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // No arrow: the text takes the whole box.
    label.setBounds (1, 1, box.getWidth() - 2, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::PopupMenu::Options TinkerbeatLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The list is at least as wide as the box, uses one column, opens on the selected item and
    // gives each item the label's height (the box height minus 2).
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withInitiallySelectedItem (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (label.getHeight());
}

juce::Font TinkerbeatLookAndFeel::getLabelFont (juce::Label&) { return standardFont(); }

//==============================================================================
void TinkerbeatLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float minSliderPos, float maxSliderPos,
                                              juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only a MeterFader in vertical style gets the meter-and-cap drawing; every other slider keeps
    // the standard look.
    auto* fader = dynamic_cast<MeterFader*> (&slider);
    if (fader == nullptr || style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
        return;
    }

    const auto& scheme = *Theme::gActive;
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    // The track takes 32% of the fader's width but never under 4 pixels: a 40-wide fader gets
    // 12.8, anything under 12.5 wide gets 4. Its height drops to zero on faders shorter than 12
    // pixels.
    const auto trackWidth = juce::jmax (4.0f, 0.32f * fw);
    const juce::Rectangle<float> track (fx + (fw - trackWidth) / 2.0f, fy + kFaderMargin, trackWidth,
                                        juce::jmax (0.0f, fh - 2.0f * kFaderMargin));
    // The fader's current level is painted into the track by the meter's bar painter, on the
    // slider's background colour.
    Meter::paintBar (g, track, fader->level, slider.findColour (juce::Slider::backgroundColourId));

    // The cap never leaves the track's range, whatever position the slider reports.
    const auto capWidth = juce::jmin (juce::jmax (4.5f * trackWidth, 20.0f), fw - 2.0f);
    const auto capCentre = juce::jmin (juce::jmax (sliderPos, fy + kFaderMargin), fy + fh - kFaderMargin);
    const juce::Rectangle<float> cap (fx + (fw - capWidth) / 2.0f, capCentre - kCapHeight / 2.0f, capWidth, kCapHeight);

    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillRoundedRectangle (cap, kCapCorner);
    // An outline in the background colour separates the cap from the meter bar behind it.
    g.setColour (scheme.background);
    g.drawRoundedRectangle (cap.getX() + 0.5f, cap.getY() + 0.5f, capWidth - 1.0f, kCapHeight - 1.0f, kCapCorner, 1.0f);
    // Light's accent is too near its handle's blue to read on it: the notch takes the panel's white there.
    g.setColour (scheme.isDark ? scheme.accent : scheme.panel);
    // The notch is a 2-pixel line through the cap's centre, 3 pixels in from each end.
    g.fillRect (cap.getX() + 3.0f, capCentre - 1.0f, capWidth - 6.0f, 2.0f);
}

void TinkerbeatLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPosProportional, float rotaryStartAngle,
                                              float rotaryEndAngle, juce::Slider&)
{
    // A 4-pixel margin on every side; jmax keeps the area from going negative on tiny knobs.
    const juce::Rectangle<float> area ((float) x + 4.0f, (float) y + 4.0f, (float) juce::jmax (0, width - 8),
                                       (float) juce::jmax (0, height - 8));
    const auto radius = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f;
    if (radius <= 0.0f)
        return; // a knob this small has no body; an outline alone would show as a stray dot

    const auto& scheme = *Theme::gActive;
    const auto centre = area.getCentre();
    const auto body = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);

    g.setColour (scheme.control);
    g.fillEllipse (body);
    g.setColour (scheme.controlOutline);
    g.drawEllipse (body, 1.5f);

    // The angle moves linearly from start to end: with a start of -2.5 and an end of 2.5 radians,
    // position 0.5 points straight up.
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const auto dotCentre = centre.getPointOnCircumference (0.7f * radius, angle); // clockwise from straight up
    // The dot sits at 70% of the body's radius and measures 22% of it, so it stays inside the
    // ring.
    const auto dotRadius = 0.22f * radius;
    g.setColour (scheme.accent);
    g.fillEllipse (juce::Rectangle<float> (2.0f * dotRadius, 2.0f * dotRadius).withCentre (dotCentre));
}

//==============================================================================
int TinkerbeatLookAndFeel::getTabButtonOverlap (int) { return 0; }

void TinkerbeatLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool)
{
    const auto& scheme = *Theme::gActive;
    const auto index = button.getIndex();
    const bool first = index == 0;
    // A single tab is both first and last, so it is inset and rounded at both ends.
    const bool last = index == button.getTabbedButtonBar().getNumTabs() - 1;

    // The tabs form one segmented control: inset at both ends of the row, rounded only on its outer corners.
    const auto bounds = button.getLocalBounds().toFloat();
    // The first tab starts 16 pixels in and loses that much width; the last loses 16 on its right;
    // a lone tab loses 32 in all.
    auto left = bounds.getX(), width = bounds.getWidth();
    if (first)
    {
        left += kTabInset;
        width = juce::jmax (0.0f, width - kTabInset);
    }
    if (last)
        width = juce::jmax (0.0f, width - kTabInset);

    // With a 40-high bar the tab starts 10 down and is 26 high, leaving 4 below; a shorter bar
    // shrinks the tab rather than pushing it out.
    const auto top = juce::jmin (bounds.getHeight(), kTabTop);
    const juce::Rectangle<float> shape (left, bounds.getY() + top, width, juce::jmin (bounds.getHeight() - top, kTabHeight));

    juce::Path path;
    // Left corners are rounded only on the first tab and right corners only on the last; middle
    // tabs stay square so the row reads as one control.
    path.addRoundedRectangle (shape.getX(), shape.getY(), shape.getWidth(), shape.getHeight(), kTabCorner, kTabCorner,
                              first, last, first, last);

    auto fill = scheme.panel;
    if (! button.isFrontTab())
    {
        // Back tabs use a slightly desaturated control colour; hovering shifts it a little towards
        // its contrast.
        fill = scheme.control.withMultipliedSaturation (0.9f);
        if (isMouseOver)
            fill = fill.contrasting (0.05f);
    }
    g.setColour (fill);
    g.fillPath (path);

    g.setColour (scheme.isDark ? scheme.controlOutline : scheme.panelOutline);
    g.strokePath (path, juce::PathStrokeType (1.0f));

    // The fills alone do not tell the front tab from the others (the same white in Light, two close blues in
    // Dark): an accent edge along its foot marks it.
    if (button.isFrontTab())
        PanelPainting::paintSelectedEdge (g, path, shape);

    g.setColour (scheme.text);
    g.setFont (getTabButtonFont (button, shape.getHeight()));
    // The text is centred in the inset shape, not the whole button, so it stays centred on the end
    // tabs.
    g.drawText (button.getButtonText(), shape.toNearestInt(), juce::Justification::centred, false);
}

juce::Font TinkerbeatLookAndFeel::getTabButtonFont (juce::TabBarButton&, float) { return standardFont(); }

// Nothing is drawn behind the front tab; with zero overlap the tabs simply sit side by side.
void TinkerbeatLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int) {}
