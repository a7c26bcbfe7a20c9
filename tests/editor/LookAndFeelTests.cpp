// The look-and-feel's drawing rules, painted into images: the star button, disabled buttons, the segmented tab row,
// the meter fader's cap, small knobs, and the one font it gives every text.

#include "editor/TinkerbeatLookAndFeel.h"
#include "pages/Meter.h"
#include "support/Pixels.h"
#include "support/ScopedTheme.h"

#include <gtest/gtest.h>

using pixels::pixelIs;

namespace
{
// Shared fixture for every drawing test. Members are built in declaration order, so the scheme
// reference is bound before the ScopedTheme reads it and the look-and-feel exists before the
// constructor body installs the dark scheme's colours into it. Pixel checks compare against the
// same scheme object.
class LookAndFeelDrawing : public ::testing::Test
{
protected:
    LookAndFeelDrawing() { lookAndFeel.installSchemeColours (scheme); }

    // Bound to the static dark scheme. It must stay declared above theme, because theme's
    // initializer reads it and members are initialised top to bottom.
    const Theme::Scheme& scheme = Theme::kDark;
    ScopedTheme theme { scheme };
    TinkerbeatLookAndFeel lookAndFeel; // declared before the components that use it, so it outlives them
};

//==============================================================================
class Buttons : public LookAndFeelDrawing
{
protected:
    // Each call builds a fresh TextButton on the stack, so earlier calls leave nothing behind. The
    // button gets the fixture's look-and-feel, size and enabled state, then the configure hook,
    // then it is rendered. The look-and-feel is detached before the button goes out of scope.
    juce::Image paintButton (const juce::String& text, int width, int height, bool enabled = true)
    {
        juce::TextButton button (text);
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (width, height);
        button.setEnabled (enabled);
        // The hook runs after size and enabled state are set, so a test can override colours or
        // connected edges on top of them.
        configure (button);
        auto image = pixels::render (button);
        button.setLookAndFeel (nullptr);
        return image;
    }

    // Does nothing by default. A test assigns it before painting, and it then applies to every
    // later paintButton call in that test.
    std::function<void (juce::TextButton&)> configure = [] (juce::TextButton&) {};
};

TEST_F (Buttons, LoneStarTextDrawsAFivePointedStarWithItsFirstPointUp)
{
    // Upper point tip: 20 - 10.8 = 9.2, so row 13 is inside the point and row 5 is above it. The
    // notch between the lower points lies on the inner radius below the centre, at y 20 + 4.86 =
    // 24.86. Row 26 is past it and shows the button body.
    const auto image = paintButton ("*", 40, 40);

    // Outer radius 0.27 x 40 = 10.8 around (20, 20); inner radius 4.86.
    EXPECT_TRUE (pixelIs (image, 19, 19, scheme.text));    // the body
    EXPECT_TRUE (pixelIs (image, 19, 13, scheme.text));    // the upper point
    EXPECT_TRUE (pixelIs (image, 19, 26, scheme.control)); // the notch between the two lower points
    EXPECT_TRUE (pixelIs (image, 19, 5, scheme.control));  // beyond the upper point
}

TEST_F (Buttons, OnlyTheExactTextStarBecomesAStar)
{
    // The star and an empty button are the two references. Near-miss texts must match neither,
    // which shows they are drawn as ordinary text.
    const auto star = paintButton ("*", 60, 28);
    const auto empty = paintButton ("", 60, 28);

    for (const auto* text : { "**", " *" })
    {
        SCOPED_TRACE (text);
        const auto image = paintButton (text, 60, 28);
        EXPECT_FALSE (pixels::sameImage (image, star));
        EXPECT_FALSE (pixels::sameImage (image, empty));
    }
}

TEST_F (Buttons, DisabledButtonBodyIsDrawnAtHalfAlpha)
{
    const auto enabled = paintButton ("", 60, 28, true);
    const auto disabled = paintButton ("", 60, 28, false);

    EXPECT_TRUE (pixelIs (enabled, 30, 14, scheme.control));
    EXPECT_TRUE (pixelIs (disabled, 30, 14, scheme.control.withAlpha ((juce::uint8) 128), 3));
}

TEST_F (Buttons, DisabledButtonTextIsDrawnAtHalfAlpha)
{
    // Text alone: no body and no outline, so every painted pixel is text.
    configure = [] (juce::TextButton& button)
    {
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    };
    const auto enabled = paintButton ("Wlll", 60, 28, true);
    const auto disabled = paintButton ("Wlll", 60, 28, false);

    // Guards against a vacuous pass. If nothing were drawn, every alpha would be 0, and 0 is also
    // half of 0.
    int strongestAlpha = 0;
    for (int y = 0; y < enabled.getHeight(); ++y)
    {
        for (int x = 0; x < enabled.getWidth(); ++x)
        {
            const int full = enabled.getPixelAt (x, y).getAlpha();
            strongestAlpha = juce::jmax (strongestAlpha, full);
            // Checks every pixel, including anti-aliased edges: full alpha 255 expects about
            // 127.5, within 2. ASSERT stops at the first bad pixel instead of reporting hundreds.
            ASSERT_NEAR (disabled.getPixelAt (x, y).getAlpha(), full / 2.0, 2.0) << "at (" << x << ", " << y << ")";
        }
    }
    EXPECT_GT (strongestAlpha, 200) << "the text was not drawn";
}

TEST_F (Buttons, ConnectedEdgesKeepSquareCorners)
{
    configure = [] (juce::TextButton& button) { button.setConnectedEdges (juce::Button::ConnectedOnRight); };
    const auto image = paintButton ("", 60, 28);

    // Corner 6: the outermost corner pixel lies outside a rounded corner but inside a square one.
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 64);
    EXPECT_LT (image.getPixelAt (0, 27).getAlpha(), 64);
    // The right corners join a neighbour and stay square, so their outermost pixels are painted.
    EXPECT_GT (image.getPixelAt (59, 0).getAlpha(), 100);
    EXPECT_GT (image.getPixelAt (59, 27).getAlpha(), 100);
}

//==============================================================================
class Tabs : public LookAndFeelDrawing
{
protected:
    // Tabs occupy rows 10 through 35 (10 + 26). That leaves empty rows above and below inside this
    // depth.
    static constexpr int kBarDepth = 38; // the editor's tab bar

    // A true field means that corner is rounded. expectCorners then requires the corner pixel to
    // be empty.
    struct Corners
    {
        bool topLeft, topRight, bottomLeft, bottomRight;
    };

    // An index of -1 appends each tab at the end. Tab 0 becomes the front tab, which the colour
    // checks rely on.
    void makeBar (std::initializer_list<const char*> names)
    {
        bar.setLookAndFeel (&lookAndFeel);
        for (const auto* name : names)
            bar.addTab (name, juce::Colours::grey, -1);
        bar.setSize (600, kBarDepth);
        bar.setCurrentTabIndex (0);
    }

    ~Tabs() override { bar.setLookAndFeel (nullptr); }

    /** The drawn shape of tab `index`, in the bar's coordinates. */
    juce::Rectangle<int> shapeOf (int index) const
    {
        // Only the first tab is inset 16 on the left and only the last 16 on the right; a single
        // tab gets both insets. Every tab is trimmed to rows 10 to 35 of its button.
        auto bounds = bar.getTabButton (index)->getBounds();
        if (index == 0)
            bounds.removeFromLeft (16);
        if (index == bar.getNumTabs() - 1)
            bounds.removeFromRight (16);
        return bounds.withTrimmedTop (10).withHeight (26);
    }

    // Alpha above 100 counts as painted. Faint anti-aliased fringe pixels therefore count as
    // empty.
    static bool filled (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha() > 100; }

    void expectCorners (const juce::Image& image, int index, Corners rounded)
    {
        SCOPED_TRACE ("tab " + std::to_string (index));
        const auto s = shapeOf (index);
        // A rounded corner leaves its outermost pixel unpainted and a square one fills it, so
        // filled must differ from rounded.
        EXPECT_NE (filled (image, s.getX(), s.getY()), rounded.topLeft);
        EXPECT_NE (filled (image, s.getRight() - 1, s.getY()), rounded.topRight);
        EXPECT_NE (filled (image, s.getX(), s.getBottom() - 1), rounded.bottomLeft);
        EXPECT_NE (filled (image, s.getRight() - 1, s.getBottom() - 1), rounded.bottomRight);
    }

    juce::TabbedButtonBar bar { juce::TabbedButtonBar::TabsAtTop };
};

TEST_F (Tabs, SingleTabIsInsetAtBothEndsAndRoundedAtAllCorners)
{
    makeBar ({ "Grid" });
    const auto image = pixels::render (bar);
    const auto tab = bar.getTabButton (0)->getBounds();
    // Row 23 is 10 plus half of the 26-high shape, the vertical middle of the tab.
    const int middle = 10 + 13;

    // Columns 14 and right minus 15 fall inside the 16-pixel insets. Columns 17 and right minus 18
    // are just inside the drawn shape.
    EXPECT_FALSE (filled (image, tab.getX() + 14, middle));
    EXPECT_TRUE (filled (image, tab.getX() + 17, middle));
    EXPECT_TRUE (filled (image, tab.getRight() - 18, middle));
    EXPECT_FALSE (filled (image, tab.getRight() - 15, middle));
    expectCorners (image, 0, { true, true, true, true });
}

TEST_F (Tabs, TabsSitTenBelowTheBarTopAndAre26High)
{
    makeBar ({ "Grid", "Kit" });
    const auto image = pixels::render (bar);
    const int x = shapeOf (0).getCentreX();

    // Row 8 is above the top edge at 10. Row 37 is below the last painted row, 35.
    EXPECT_FALSE (filled (image, x, 8));
    EXPECT_TRUE (filled (image, x, 10));
    EXPECT_TRUE (filled (image, x, 35));
    EXPECT_FALSE (filled (image, x, 37));
}

TEST_F (Tabs, RowOfTabsIsOneSegmentedControl)
{
    makeBar ({ "Grid", "Arranger", "Kit" });
    // Buttons abut exactly, so the outer rounding of the first and last tabs and the square inner
    // joins form one continuous shape.
    EXPECT_EQ (bar.getTabButton (1)->getX(), bar.getTabButton (0)->getRight()); // edge to edge, no overlap

    const auto image = pixels::render (bar);
    expectCorners (image, 0, { true, false, true, false });
    expectCorners (image, 1, { false, false, false, false });
    expectCorners (image, 2, { false, true, false, true });

    // The front tab is filled with the panel colour, the others with a slightly greyer control colour.
    const auto front = shapeOf (0), back = shapeOf (2);
    // Three pixels in from the left edge at mid height avoids both the outline stroke and the
    // rounded corners.
    EXPECT_TRUE (pixelIs (image, front.getX() + 3, front.getCentreY(), scheme.panel));
    EXPECT_TRUE (pixelIs (image, back.getX() + 3, back.getCentreY(), scheme.control.withMultipliedSaturation (0.9f)));
    // The dark scheme outlines tabs in the control outline colour; the stroke's outer half lies on the row above.
    EXPECT_TRUE (pixels::near (image.getPixelAt (back.getCentreX(), back.getY() - 1).withAlpha ((juce::uint8) 255),
                               scheme.controlOutline, 3));
}

//==============================================================================
class Sliders : public LookAndFeelDrawing
{
protected:
    // The fader's track runs from y 6 to 194 in this 200-high area, a margin of 6 at each end.
    static constexpr int kWidth = 40, kHeight = 200;

    Sliders()
    {
        fader.setSliderStyle (juce::Slider::LinearVertical);
        fader.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // The thumb colour is distinct from the scheme colours, so cap pixels can be told apart
        // from track and background.
        fader.setColour (juce::Slider::thumbColourId, thumb);
        fader.setColour (juce::Slider::backgroundColourId, scheme.cell);
        fader.setSize (kWidth, kHeight);
    }

    // Calls drawLinearSlider directly with the given position and zero min and max positions. The
    // slider's own value is bypassed. Passing the MeterFader is what selects the fader drawing.
    juce::Image drawFader (float sliderPos)
    {
        return pixels::render (kWidth, kHeight, [&] (juce::Graphics& g) {
            lookAndFeel.drawLinearSlider (g, 0, 0, kWidth, kHeight, sliderPos, 0.0f, 0.0f,
                                          juce::Slider::LinearVertical, fader);
        });
    }

    const juce::Colour thumb { 0xFFE040C0 };
    MeterFader fader;
};

TEST_F (Sliders, FaderCapCentreIsClampedIntoTheTrackRange)
{
    struct Case
    {
        float sliderPos;
        int capCentre;
    };
    // The cap centre follows the position but is held to the track's range 6 to 194. -50 and 0
    // give 6, 100 stays 100, and 199 and 500 give 194.
    for (const auto& c : { Case { -50.0f, 6 }, Case { 0.0f, 6 }, Case { 100.0f, 100 }, Case { 199.0f, 194 },
                           Case { 500.0f, 194 } })
    {
        SCOPED_TRACE ("slider position " + std::to_string (c.sliderPos));
        const auto image = drawFader (c.sliderPos);

        // Notch rows cy - 1 and cy in the accent colour; cap body above and below it; nothing beyond the cap.
        EXPECT_TRUE (pixelIs (image, 20, c.capCentre - 1, scheme.accent));
        EXPECT_TRUE (pixelIs (image, 20, c.capCentre, scheme.accent));
        // The cap covers at least rows cy - 5 to cy + 4 at column 5. Rows cy - 9 and cy + 8 must
        // not be thumb-coloured.
        EXPECT_TRUE (pixelIs (image, 5, c.capCentre - 5, thumb));
        EXPECT_TRUE (pixelIs (image, 5, c.capCentre + 4, thumb));
        // Skips rows that fall outside the image. For cy 6, row -3 is skipped; for cy 194, row 202
        // is beyond the height of 200.
        if (c.capCentre - 9 >= 0)
        {
            EXPECT_FALSE (pixels::near (image.getPixelAt (5, c.capCentre - 9), thumb, 40));
        }
        if (c.capCentre + 8 < kHeight)
        {
            EXPECT_FALSE (pixels::near (image.getPixelAt (5, c.capCentre + 8), thumb, 40));
        }
    }
}

TEST_F (Sliders, FaderTrackShowsTheLevelFromTheBottom)
{
    // level is read from the fader during drawing, independently of the slider position passed in.
    fader.level = 0.5f;
    const auto image = drawFader (20.0f); // cap out of the way, near the top

    // Track: x 13.6 .. 26.4, y 6 .. 194; half full means filled from y = 100 down.
    EXPECT_TRUE (pixelIs (image, 20, 190, Meter::paletteFor (scheme).green, 3));
    EXPECT_TRUE (pixelIs (image, 20, 120, Meter::paletteFor (scheme).green, 3));
    EXPECT_TRUE (pixelIs (image, 20, 80, scheme.cell));
    // Column 11 is left of the track's 13.6 edge and is left fully transparent.
    EXPECT_EQ (image.getPixelAt (11, 150).getAlpha(), 0); // beside the track
}

TEST_F (Sliders, OtherSlidersAreDrawnByTheBaseLookAndFeel)
{
    juce::LookAndFeel_V4 base; // starts from the same dark base scheme, which sets every slider colour

    struct Case
    {
        const char* what;
        bool isMeterFader;
        juce::Slider::SliderStyle style;
        bool drawnAsBase;
    };
    for (const auto& c : { Case { "horizontal meter fader", true, juce::Slider::LinearHorizontal, true },
                           Case { "vertical plain slider", false, juce::Slider::LinearVertical, true },
                           Case { "vertical meter fader", true, juce::Slider::LinearVertical, false } })
    {
        SCOPED_TRACE (c.what);
        // Only a vertical MeterFader gets the custom drawing. Both a horizontal MeterFader and a
        // plain vertical slider must render pixel-identically to LookAndFeel_V4.
        std::unique_ptr<juce::Slider> slider = c.isMeterFader ? std::make_unique<MeterFader>() : std::make_unique<juce::Slider>();
        slider->setSliderStyle (c.style);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // Puts the thumb partway along the slider's default range, so any difference in thumb
        // drawing would show.
        slider->setValue (3.0);
        slider->setSize (60, 160);

        // The same slider is rendered under each look-and-feel in turn, then detached so it
        // references neither.
        slider->setLookAndFeel (&lookAndFeel);
        const auto ours = pixels::render (*slider);
        slider->setLookAndFeel (&base);
        const auto theirs = pixels::render (*slider);
        slider->setLookAndFeel (nullptr);

        EXPECT_EQ (pixels::sameImage (ours, theirs), c.drawnAsBase);
    }
}

TEST_F (Sliders, KnobOfEightPixelsOrLessDrawsNothing)
{
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);

    // A knob is skipped whenever its width or height is 8 or less, including zero and tiny sizes.
    // The 40 by 40 image is larger than any case, so a stray mark would show.
    for (const auto size : { juce::Point<int> (8, 40), juce::Point<int> (40, 8), juce::Point<int> (8, 8),
                             juce::Point<int> (3, 2), juce::Point<int> (0, 0) })
    {
        SCOPED_TRACE (size.toString());
        const auto image = pixels::render (40, 40, [&] (juce::Graphics& g) {
            lookAndFeel.drawRotarySlider (g, 0, 0, size.x, size.y, 0.5f, -2.5f, 2.5f, knob);
        });
        EXPECT_TRUE (pixels::isBlank (image));
    }
}

TEST_F (Sliders, KnobDotPointsAtItsPositionClockwiseFromStraightUp)
{
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    const auto draw = [&] (float position) {
        return pixels::render (40, 40, [&] (juce::Graphics& g) {
            lookAndFeel.drawRotarySlider (g, 0, 0, 40, 40, position, -2.0f, 2.0f, knob);
        });
    };

    // Radius 16 around (20, 20); the dot (radius 3.5) sits 11.2 from the centre.
    const auto middle = draw (0.5f); // angle 0: straight up
    // At angle 0 the dot centre is (20, 8.8). Pixel (19, 8) lies inside the 3.5-radius dot, while
    // (19, 31) shows the knob body below the centre.
    EXPECT_TRUE (pixelIs (middle, 19, 8, scheme.accent));
    EXPECT_TRUE (pixelIs (middle, 19, 31, scheme.control));

    const auto end = draw (1.0f); // angle 2 rad: right and down
    // For 2 rad: sin 2 is about 0.909 and cos 2 about -0.416. That places the dot near (30.2,
    // 24.7), rounded to pixel (30, 25).
    const int dotX = juce::roundToInt (20.0f + 11.2f * std::sin (2.0f)), dotY = juce::roundToInt (20.0f - 11.2f * std::cos (2.0f));
    EXPECT_TRUE (pixelIs (end, dotX, dotY, scheme.accent, 10));
}

//==============================================================================
TEST_F (LookAndFeelDrawing, EveryTextUsesThePlainFifteenPixelFont)
{
    juce::Label label ("label", "Grid");
    // The label asks for a 30-pixel bold italic font. The look-and-feel must still return the
    // plain 15-pixel font.
    label.setFont (juce::Font (30.0f, juce::Font::bold | juce::Font::italic));
    juce::TextButton button ("Save");
    juce::ComboBox box;
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.addTab ("Kit", juce::Colours::grey, -1);

    for (const auto& font : { lookAndFeel.getLabelFont (label), lookAndFeel.getTextButtonFont (button, 40),
                              lookAndFeel.getComboBoxFont (box), lookAndFeel.getPopupMenuFont(),
                              lookAndFeel.getTabButtonFont (*bar.getTabButton (0), 26.0f) })
    {
        EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
        EXPECT_EQ (font.getStyleFlags(), juce::Font::plain);
    }
}

TEST_F (LookAndFeelDrawing, ComboListsOpenInsideTheWindowAtTheBoxWidth)
{
    // Box inside page inside window. The menu parent must be the outermost window, not the box's
    // direct parent.
    juce::Component window;
    juce::Component page;
    juce::ComboBox box;
    window.addAndMakeVisible (page);
    page.addAndMakeVisible (box);
    box.setBounds (10, 10, 180, 24);
    box.addItemList ({ "One", "Two", "Three" }, 1);
    box.setSelectedId (2);
    juce::Label label;
    label.setSize (178, 22);

    const auto options = lookAndFeel.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 2);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 0);
    // The minimum width matches the box's 180 and the item height matches the label's 22.
    EXPECT_EQ (options.getMinimumWidth(), 180);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getStandardItemHeight(), 22);
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (options), &window);
    // Default options have no target component, so there is no window to find and the result is
    // null.
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (juce::PopupMenu::Options()), nullptr);
}

TEST (LookAndFeelColours, SchemeInstallsTheFrameworkColoursOfItsDarkness)
{
    // No fixture here, so no ScopedTheme. One look-and-feel installs the light scheme and then the
    // dark one, which also checks that a second install replaces the first.
    TinkerbeatLookAndFeel lookAndFeel;
    for (const auto* scheme : { &Theme::kLight, &Theme::kDark })
    {
        lookAndFeel.installSchemeColours (*scheme);
        EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), scheme->background);
        EXPECT_EQ (lookAndFeel.findColour (juce::ComboBox::arrowColourId), scheme->controlOutline);
        EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId), scheme->accent);
        // Highlighted menu text is black on dark schemes and white on light ones, to contrast with
        // the accent background.
        EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId),
                   scheme->isDark ? juce::Colours::black : juce::Colours::white);
        // Colours the scheme does not name come from the framework's scheme of the same darkness.
        const auto base = scheme->isDark ? juce::LookAndFeel_V4::getDarkColourScheme()
                                         : juce::LookAndFeel_V4::getLightColourScheme();
        EXPECT_EQ (lookAndFeel.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground),
                   base.getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground));
    }
}
} // namespace
