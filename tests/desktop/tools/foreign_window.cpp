// Another program's window for desktop tests: one plain X client that shows
// a window of one colour under a given title until it is ended. With
// "flip", every click on it turns it into the opposite colour, so a test
// can see where a click went. Usage:
//   pictrix_test_foreign_window TITLE RRGGBB WIDTHxHEIGHT+X+Y [flip]

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Opens a window in the given colour, marks it with the properties a window manager reads, then
// handles its events until it is asked to close. The arguments set the title, colour and geometry
// before the window is mapped, and the loop then only repaints. The colour variable holds the
// current background, which each click inverts when flipping is on.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TITLE RRGGBB WIDTHxHEIGHT+X+Y [flip]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    unsigned width = 300, height = 200;
    int x = 0, y = 0;
    const int mask = XParseGeometry(argv[3], &x, &y, &width, &height);
    // The value serves directly as a pixel, with no colormap lookup, so RRGGBB comes out as
    // written on a TrueColor visual with red in the high byte.
    unsigned long color = std::strtoul(argv[2], nullptr, 16);
    const bool flip = argc > 4 && std::strcmp(argv[4], "flip") == 0;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0, color);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = static_cast<int>(width);
    hints.height = static_cast<int>(height);
    // XParseGeometry leaves values missing from the string alone, so "300x200" keeps x and y at 0.
    // Dropping the flag then stops that 0,0 from counting as a position the user asked for.
    if (!(mask & (XValue | YValue))) hints.flags &= ~USPosition;
    XSetWMNormalHints(display, window, &hints);
    XStoreName(display, window, argv[1]);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<unsigned char*>(argv[1]), static_cast<int>(std::strlen(argv[1])));
    XClassHint classHint{const_cast<char*>("pictrix-test-foreign"), const_cast<char*>("PictrixTestForeign")};
    XSetClassHint(display, window, &classHint);
    // Xlib reads format 32 data as an array of long, even where long has 64 bits, so the pid must
    // not be passed as an int.
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    // Without flip, button presses are not selected here, and the X server passes them on to the
    // parent window.
    XSelectInput(display, window, ExposureMask | StructureNotifyMask | (flip ? ButtonPressMask : 0));
    XMapWindow(display, window);
    XFlush(display);
    while (true) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) break;
        if (event.type == Expose) XClearWindow(display, window);
        if (event.type == ButtonPress && flip) {
            // Inverts all three channels: FF0000 becomes 00FFFF, and a second click brings FF0000
            // back.
            color ^= 0xFFFFFF;
            XSetWindowBackground(display, window, color);
            // Changing the background does not repaint what is already on screen; the clear does.
            XClearWindow(display, window);
            XFlush(display);
        }
    }
    XCloseDisplay(display);
    return 0;
}
