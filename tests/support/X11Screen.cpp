/*
 * Wraps one Xlib connection, opened from DISPLAY by the constructor and closed by the destructor,
 * behind the plain WindowId type so callers need no X headers. findWindowOfSize walks the window
 * tree through the recursive search, click sends synthetic button events, and inkIn and grab read
 * pixels back with XGetImage. Every method except the destructor hands the connection to Xlib
 * without a null check.
 */
#include "support/X11Screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace
{
Display* asDisplay (void* d) { return static_cast<Display*> (d); }
} // namespace

X11Screen::X11Screen() : display (XOpenDisplay (nullptr)) {}

X11Screen::~X11Screen()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

X11Screen::WindowId X11Screen::findWindowOfSize (WindowId top, int width, int height)
{
    WindowId found = 0;
    search (top, width, height, found);
    return found;
}

// Depth-first walk; a window whose XQueryTree fails is skipped along with its subtree.
void X11Screen::search (WindowId window, int width, int height, WindowId& found)
{
    auto* d = asDisplay (display);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (! XQueryTree (d, window, &root, &parent, &children, &count))
        return;

    XWindowAttributes attributes {};
    // Only childless windows qualify, so a matching parent is passed over in favour of its
    // descendants.
    if (count == 0 && XGetWindowAttributes (d, window, &attributes) && attributes.width == width
        && attributes.height == height && attributes.map_state == IsViewable)
        found = window;

    // Each later match overwrites found, so the last matching leaf in the walk order wins.
    for (unsigned int i = 0; i < count; ++i)
        search (children[i], width, height, found);
    if (children != nullptr)
        XFree (children);
}

void X11Screen::click (WindowId window, juce::Point<int> at)
{
    auto* d = asDisplay (display);
    for (auto type : { ButtonPress, ButtonRelease })
    {
        XEvent event {};
        event.xbutton.type = type;
        event.xbutton.display = d;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow (d);
        event.xbutton.x = at.x;
        event.xbutton.y = at.y;
        event.xbutton.button = Button1;
        // The release carries Button1Mask because the button is still down at that moment, as in a
        // real report.
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        event.xbutton.time = CurrentTime;
        XSendEvent (d, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    // Blocks until the server has handled both sends, so the click is delivered before this
    // returns.
    XSync (d, False);
}

int X11Screen::inkIn (WindowId window, juce::Rectangle<int> area)
{
    auto* image = XGetImage (asDisplay (display), window, area.getX(), area.getY(), (unsigned) area.getWidth(),
                             (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return -1;

    std::map<unsigned long, int> counts;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            ++counts[XGetPixel (image, x, y)];

    // The most frequent pixel value is taken as background; on a tie, max_element keeps the lowest
    // pixel value.
    const auto background = std::max_element (counts.begin(), counts.end(),
                                              [] (const auto& a, const auto& b) { return a.second < b.second; })->first;

    // Anti-aliased edges aside, text differs from its background by far more than this in some channel.
    int ink = 0;
    for (const auto& [pixel, count] : counts)
    {
        int distance = 0;
        // Takes the largest difference over the three 8-bit channels: against white 0xffffff,
        // pixel 0xc0c0c0 gives 63, which exceeds 48 and counts as ink.
        for (int shift : { 0, 8, 16 })
            distance = std::max (distance, std::abs ((int) ((pixel >> shift) & 0xff) - (int) ((background >> shift) & 0xff)));
        if (distance > 48)
            ink += count;
    }

    XDestroyImage (image);
    return ink;
}

juce::Image X11Screen::grab (WindowId window, int width, int height)
{
    // Cleared to black first, so a failed read still returns an image of the requested size.
    juce::Image picture (juce::Image::RGB, width, height, true);
    auto* image = XGetImage (asDisplay (display), window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint32) XGetPixel (image, x, y) | 0xff000000u));

    XDestroyImage (image);
    return picture;
}
