#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

/** What a page asks of the editor window that holds it: the status strip, the remembered sample folder, the kit
    page's slot labels and the theme. The editor implements it; a page finds it among its parents, so the pages
    depend on this small class and never on the window. Everything here runs on the message thread. */
class EditorServices
{
public:
    virtual ~EditorServices() = default;

    /** Shows the text as the transient message, for 2 seconds. */
    virtual void showFeedback (const juce::String& text) = 0;

    /** Shows the text followed by " - " and the help text of the key, or the text alone when the key has none. */
    virtual void showFeedback (const juce::String& text, const juce::String& helpKey) = 0;

    /** As the form above, but only while the anchor itself is under the mouse or pressed, so that automation,
        preset loads and code changing a control stay silent. */
    virtual void showFeedback (juce::Component& anchor, const juce::String& text, const juce::String& helpKey) = 0;

    /** Sets the persistent warning shown whenever no transient message is; empty clears it. */
    virtual void setStickyWarning (const juce::String& text) = 0;

    /** Relabels the kit page's slot cells. */
    virtual void refreshKitTab() = 0;

    /** The folder the sample file choosers open in: the last one chosen, else the desktop. */
    virtual juce::File lastSampleDirectory() = 0;

    /** Remembers a folder chosen by a sample file chooser; anything but an existing folder is ignored. */
    virtual void setLastSampleDirectory (const juce::File& folder) = 0;

    /** Switches to Light (0 or below) or Dark (above 0), stores the choice and recolours every page. */
    virtual void setTheme (int index) = 0;

    /** The stored theme index: 0 Light, 1 Dark (the default, also without a settings file). */
    virtual int currentThemeIndex() = 0;

    /** The editor that holds the component, or null for a component not (yet) inside one: then a page still does
        its edit and only skips what goes through the editor. */
    static EditorServices* holding (const juce::Component& component)
    {
        return component.findParentComponentOfClass<EditorServices>();
    }

protected:
    EditorServices() = default;
    EditorServices (const EditorServices&) = default;
    EditorServices& operator= (const EditorServices&) = default;
};

/** Passes the arguments to the showFeedback of the editor that holds the component; a component not (yet) inside
    an editor posts nothing. */
template <typename... Args>
void postFeedback (const juce::Component& from, Args&&... args)
{
    if (auto* editor = EditorServices::holding (from))
        editor->showFeedback (std::forward<Args> (args)...);
}
