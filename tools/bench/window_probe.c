/* Start-up probe of tools/bench/benchmark: starts a program and reports when its
 * window with the given title is mapped and when it has been painted.
 *
 *     bench_window_probe [--region NAME:X,Y,W,H]... [--second TITLE2] TITLE PROGRAM [ARGS...]
 *
 * Needs an X server whose root window is black (Xvfb -br): a Qt window has no
 * background of its own, so it shows black until the program paints it. Once the
 * window shows any other pixel, prints one line to standard output:
 *
 *     pid <pid> window <id> mapped_ms <ms> painted_ms <ms>
 *
 * then waits for the program to end (the caller ends it) and exits with its
 * status. Meanwhile, what reaches the X server is watched: each --region of the
 * window (in window pixels) is read every half millisecond, and each time its
 * pixels change one line says so, with a hash of the pixels:
 *
 *     region <name> <ms> <hash>
 *
 * and a second top-level window titled TITLE2 is reported when it is mapped and
 * when it shows its first painted pixel:
 *
 *     second mapped_ms <ms> painted_ms <ms>
 *
 * All times are CLOCK_MONOTONIC milliseconds (the probe's first line: from the
 * start). The program's standard output goes to /dev/null, its standard error is
 * inherited. Exits 3 when the window does not appear within 30 s. */

#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

/* Qt sets the title as UTF-8 text, which XFetchName does not return. */
static int property_is(Display* display, Window window, const char* property, const char* text)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    const Atom atom = XInternAtom(display, property, False);
    if (XGetWindowProperty(display, window, atom, 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success ||
        !data)
        return 0;
    const int same = format == 8 && count == strlen(text) && memcmp(data, text, count) == 0;
    XFree(data);
    return same;
}

static int has_title(Display* display, Window window, const char* title)
{
    return property_is(display, window, "_NET_WM_NAME", title) ||
           property_is(display, window, "WM_NAME", title);
}

static int ignore_errors(Display* display, XErrorEvent* event)
{
    (void)display;
    (void)event;
    return 0;
}

/* True once the window shows a pixel that is not black. */
static int painted(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return 0;
    XImage* image = XGetImage(display, window, 0, 0, (unsigned)attributes.width,
                              (unsigned)attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int found = 0;
    for (int y = 0; y < attributes.height && !found; y += 4)
        for (int x = 0; x < attributes.width && !found; x += 4)
            found = XGetPixel(image, x, y) != 0;
    XDestroyImage(image);
    return found;
}

struct region
{
    char name[32];
    int x, y, w, h;
    unsigned long long hash;
    int seen;
};

/* FNV-1a over the region's pixels; 0 when it cannot be read. */
static unsigned long long region_hash(Display* display, Window window, const struct region* r)
{
    XImage* image =
        XGetImage(display, window, r->x, r->y, (unsigned)r->w, (unsigned)r->h, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    unsigned long long hash = 1469598103934665603ULL;
    for (int y = 0; y < r->h; ++y)
        for (int x = 0; x < r->w; ++x) {
            hash ^= (unsigned long long)XGetPixel(image, x, y);
            hash *= 1099511628211ULL;
        }
    XDestroyImage(image);
    return hash ? hash : 1;
}

int main(int argc, char** argv)
{
    struct region regions[8];
    int regionCount = 0;
    const char* second = NULL;
    while (argc > 1 && strncmp(argv[1], "--", 2) == 0) {
        if (strcmp(argv[1], "--region") == 0 && argc > 2 && regionCount < 8) {
            struct region* r = &regions[regionCount];
            memset(r, 0, sizeof *r);
            if (sscanf(argv[2], "%31[^:]:%d,%d,%d,%d", r->name, &r->x, &r->y, &r->w, &r->h) != 5)
                return 2;
            ++regionCount;
        } else if (strcmp(argv[1], "--second") == 0 && argc > 2) {
            second = argv[2];
        } else {
            return 2;
        }
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        fprintf(stderr,
                "usage: %s [--region NAME:X,Y,W,H]... [--second TITLE2] TITLE PROGRAM "
                "[ARGUMENTS...]\n",
                argv[0]);
        return 2;
    }
    const char* title = argv[1];
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        close(ConnectionNumber(display));
        execvp(argv[2], argv + 2);
        _exit(127);
    }

    /* The title may be set before or after the window is mapped. */
    Window window = 0;
    double mapped = 0;
    Window shown[64];
    double shownAt[64];
    int shownCount = 0;
    while (!window) {
        if (now_ms() - start > 30000) {
            kill(pid, SIGKILL);
            return 3;
        }
        if (!XPending(display)) {
            struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
        } else if (event.type == MapNotify) {
            if (has_title(display, event.xmap.window, title)) {
                mapped = now_ms();
                window = event.xmap.window;
            } else if (shownCount < 64) {
                shown[shownCount] = event.xmap.window;
                shownAt[shownCount++] = now_ms();
            }
        } else if (event.type == PropertyNotify) {
            for (int i = 0; i < shownCount && !window; ++i)
                if (shown[i] == event.xproperty.window && has_title(display, shown[i], title)) {
                    mapped = shownAt[i];
                    window = shown[i];
                }
        }
    }
    while (!painted(display, window)) {
        if (now_ms() - start > 30000) {
            kill(pid, SIGKILL);
            return 3;
        }
        usleep(1000);
    }
    const double done = now_ms();
    printf("pid %d window %lu mapped_ms %.1f painted_ms %.1f\n", (int)pid, (unsigned long)window,
           mapped - start, done - start);
    fflush(stdout);

    /* What reaches the X server from now on, until the program ends. */
    Window secondWindow = 0;
    double secondMapped = 0;
    int secondDone = second == NULL;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            break;
        if (regionCount == 0 && secondDone) {
            while (waitpid(pid, &status, 0) < 0)
                ;
            break;
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (secondDone || secondWindow)
                continue;
            if (event.type == CreateNotify)
                XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
            else if (event.type == MapNotify && has_title(display, event.xmap.window, second)) {
                secondWindow = event.xmap.window;
                secondMapped = now_ms();
            } else if (event.type == PropertyNotify &&
                       has_title(display, event.xproperty.window, second)) {
                XWindowAttributes a;
                if (XGetWindowAttributes(display, event.xproperty.window, &a) &&
                    a.map_state == IsViewable) {
                    secondWindow = event.xproperty.window;
                    secondMapped = now_ms();
                }
            }
        }
        if (secondWindow && !secondDone && painted(display, secondWindow)) {
            printf("second mapped_ms %.3f painted_ms %.3f\n", secondMapped, now_ms());
            fflush(stdout);
            secondDone = 1;
        }
        for (int i = 0; i < regionCount; ++i) {
            const double at = now_ms();
            const unsigned long long hash = region_hash(display, window, &regions[i]);
            if (hash && (!regions[i].seen || hash != regions[i].hash)) {
                regions[i].hash = hash;
                regions[i].seen = 1;
                printf("region %s %.3f %016llx\n", regions[i].name, at, hash);
                fflush(stdout);
            }
        }
        usleep(500);
    }
    XCloseDisplay(display);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
