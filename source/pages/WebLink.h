#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A hyperlink button that opens its address through `openUrl`: the system's browser by default, through the
    framework's URL launcher. Tests replace it to see the address without starting a browser. */
class WebLink : public juce::HyperlinkButton
{
public:
    WebLink (const juce::String& linkText, const juce::URL& linkUrl) : juce::HyperlinkButton (linkText, linkUrl) {}

    std::function<void (const juce::URL&)> openUrl = [] (const juce::URL& address) { address.launchInDefaultBrowser(); };

protected:
    // Both of the framework's click callbacks, so that neither opens the browser behind our back.
    void clicked() override { open(); }
    void clicked (const juce::ModifierKeys&) override { open(); }

private:
    void open()
    {
        if (openUrl != nullptr)
            openUrl (getURL());
    }
};
