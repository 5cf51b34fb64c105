// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// key_latency: the time from a key sent with XTest to the first damage of a
// window's pixels, for a helper of run_typing_bench.sh.
//
//   key_latency WINDOW-ID KEYS
//
// Sends KEYS key presses (each with its release) to the focused window,
// alternately "5" and BackSpace, so that every key changes what a calculator
// shows; before each it waits until the window has been quiet for 30 ms.
// Prints one line per key: the microseconds from the press to the first
// DamageNotify of the window, or "timeout" after a second without one.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double NowUs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Waits up to timeoutMs for a damage event of the window; true when one came.
static int WaitForDamage(Display* display, int damageEvent, int timeoutMs) {
  const double end = NowUs() + timeoutMs * 1000.0;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damageEvent + XDamageNotify) return 1;
    }
    const double left = end - NowUs();
    if (left <= 0) return 0;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, (int)(left / 1000) + 1);
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: key_latency WINDOW-ID KEYS\n");
    return 2;
  }
  const Window window = (Window)strtoul(argv[1], NULL, 0);
  const int keys = atoi(argv[2]);
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "key_latency: no display\n");
    return 1;
  }
  int damageEvent, damageError, xtestEvent, xtestError, major, minor;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
      !XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor)) {
    fprintf(stderr, "key_latency: the X server lacks DAMAGE or XTEST\n");
    return 1;
  }
  const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
  const KeyCode codes[2] = {XKeysymToKeycode(display, XK_5),
                            XKeysymToKeycode(display, XK_BackSpace)};
  for (int i = 0; i < keys; ++i) {
    while (WaitForDamage(display, damageEvent, 30)) {
    }
    XDamageSubtract(display, damage, None, None);
    XSync(display, False);
    const double start = NowUs();
    XTestFakeKeyEvent(display, codes[i % 2], True, CurrentTime);
    XTestFakeKeyEvent(display, codes[i % 2], False, CurrentTime);
    XFlush(display);
    if (WaitForDamage(display, damageEvent, 1000)) {
      printf("%.1f\n", NowUs() - start);
    } else {
      printf("timeout\n");
    }
    fflush(stdout);
  }
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  return 0;
}
