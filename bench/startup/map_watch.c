// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// map_watch: how long a program takes to show its window, and how much memory
// it holds once the window is up.
//
//   map_watch -t TITLE [-s SETTLE_MS] [-T TIMEOUT_MS] [-o LOG] [-v] -- PROGRAM [ARG...]
//
// Watches the X server for new top-level windows, then starts PROGRAM itself:
// the clock starts in the child immediately before execvp and stops when the
// server reports the first MapNotify of a window whose _NET_WM_NAME or
// WM_NAME is TITLE (and whose _NET_WM_PID, if set, is the child or one of its
// descendants, so that PROGRAM may be a wrapper such as strace), or of the
// window manager's frame holding it. Nothing is polled: the watcher sleeps in
// poll() on the X connection and a signalfd.
//
// After SETTLE_MS (1000) it reads the VmRSS and friends of the window's
// process (the child itself unless PROGRAM is a wrapper) from /proc/PID/status, asks the window to
// close (WM_DELETE_WINDOW), falls back to SIGTERM and then SIGKILL, reaps the child and prints one
// line:
//
//   startup_ms=123.4 rss_kb=45678 anon_kb=... file_kb=... shmem_kb=... hwm_kb=...
//   threads=N end=delete|term|kill status=N
//
// status is the child's exit status, or 128 + the signal that ended it.
// PROGRAM's standard output and error go to LOG (default /dev/null). With -v
// every window event seen before the map is traced on standard error.
// Exit status: 0 measured; 2 usage; 3 the child ended before its window
// showed; 4 timed out; 5 PROGRAM could not be started; 6 no X display;
// 7 interrupted.

#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum {
  ExitMeasured = 0,
  ExitUsage = 2,
  ExitChildEnded = 3,
  ExitTimedOut = 4,
  ExitNoStart = 5,
  ExitNoDisplay = 6,
  ExitInterrupted = 7,
};

// How deep below a top-level window (a window manager's frame) to look for
// the client window that carries the title.
enum { FrameDepth = 3 };

typedef struct {
  Display* dpy;
  Window root;
  Atom netWmName, utf8String, netWmPid, wmProtocols, wmDeleteWindow;
  const char* title;
  pid_t child;
  pid_t windowPid;  // the process that owns the window found, by its _NET_WM_PID
  bool childGone;
  int childStatus;  // as waitpid reports it
} Watch;

static int64_t NowNs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

// Windows come and go under our feet (a closing program, a frame the window
// manager drops); an error about one of them is no reason to stop.
static int IgnoreXError(Display* dpy, XErrorEvent* error) {
  (void)dpy;
  (void)error;
  return 0;
}

// The 8-bit value of PROPERTY on W equals TEXT exactly.
static bool PropertyIs(const Watch* w, Window win, Atom property, Atom type, const char* text) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = NULL;
  const size_t length = strlen(text);
  if (XGetWindowProperty(w->dpy, win, property, 0, (long)(length / 4 + 2), False, type, &actualType,
                         &format, &count, &after, &data) != Success)
    return false;
  const bool same = actualType != None && format == 8 && after == 0 && count == length &&
                    memcmp(data, text, length) == 0;
  if (data) XFree(data);
  return same;
}

// PID is ANCESTOR or one of its descendants.
static bool DescendsFrom(pid_t pid, pid_t ancestor) {
  for (int depth = 0; depth < 64 && pid > 1; ++depth) {
    if (pid == ancestor) return true;
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* stat = fopen(path, "r");
    if (!stat) return false;
    char line[512];
    const bool read = fgets(line, sizeof line, stat) != NULL;
    fclose(stat);
    // The command name in parentheses may hold spaces: the parent follows the
    // last ')' and the state.
    const char* close = read ? strrchr(line, ')') : NULL;
    int parent = 0;
    if (!close || sscanf(close + 1, " %*c %d", &parent) != 1) return false;
    pid = parent;
  }
  return false;
}

// The window's _NET_WM_PID, if it has one, is the child or below it; the pid
// that owns it goes to *OWNER (the child when the window does not say).
static bool PidFits(const Watch* w, Window win, pid_t* owner) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = NULL;
  if (XGetWindowProperty(w->dpy, win, w->netWmPid, 0, 1, False, XA_CARDINAL, &actualType, &format,
                         &count, &after, &data) != Success)
    return true;
  bool fits = true;  // a window that does not say whose it is may be the child's
  if (actualType == XA_CARDINAL && format == 32 && count == 1) {
    const pid_t pid = (pid_t)(*(unsigned long*)data);
    fits = DescendsFrom(pid, w->child);
    if (fits) *owner = pid;
  }
  if (data) XFree(data);
  return fits;
}

static bool IsTheWindow(Watch* w, Window win) {
  const bool titled = PropertyIs(w, win, w->netWmName, w->utf8String, w->title) ||
                      PropertyIs(w, win, XA_WM_NAME, AnyPropertyType, w->title);
  pid_t owner = w->child;
  if (!titled || !PidFits(w, win, &owner)) return false;
  w->windowPid = owner;
  return true;
}

// WIN itself if it is the window we wait for, else the first such window
// below it (WIN is then a frame), else None.
static Window FindClient(Watch* w, Window win, int depth) {
  if (IsTheWindow(w, win)) return win;
  if (depth == 0) return None;
  Window rootReturn = None, parent = None, *children = NULL;
  unsigned int count = 0;
  if (!XQueryTree(w->dpy, win, &rootReturn, &parent, &children, &count)) return None;
  Window found = None;
  for (unsigned int i = count; i-- > 0 && found == None;)
    found = FindClient(w, children[i], depth - 1);
  if (children) XFree(children);
  return found;
}

static bool IsMapped(const Watch* w, Window win) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(w->dpy, win, &attributes) && attributes.map_state != IsUnmapped;
}

// Reaps the child if it has ended; true if it has.
static bool ReapChild(Watch* w) {
  if (w->childGone) return true;
  int status = 0;
  const pid_t got = waitpid(w->child, &status, WNOHANG);
  if (got == w->child) {
    w->childGone = true;
    w->childStatus = status;
  }
  return w->childGone;
}

// Sleeps until the child ends, a signal asks us to stop, or TIMEOUT_MS pass.
// Returns 1 when the child has ended, 0 at the timeout, -1 when interrupted.
static int WaitChild(Watch* w, int signals, int timeoutMs) {
  const int64_t deadline = NowNs() + (int64_t)timeoutMs * 1000000;
  for (;;) {
    if (ReapChild(w)) return 1;
    const int64_t left = deadline - NowNs();
    if (left <= 0) return 0;
    struct pollfd fd = {.fd = signals, .events = POLLIN};
    const int ready = poll(&fd, 1, (int)((left + 999999) / 1000000));
    if (ready < 0 && errno != EINTR) return 0;
    if (ready > 0) {
      struct signalfd_siginfo info;
      if (read(signals, &info, sizeof info) == (ssize_t)sizeof info && info.ssi_signo != SIGCHLD)
        return -1;
    }
  }
}

static void ReadStatus(pid_t pid, long* rss, long* anon, long* file, long* shmem, long* hwm,
                       long* threads) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  *rss = *anon = *file = *shmem = *hwm = *threads = -1;
  FILE* status = fopen(path, "r");
  if (!status) return;
  char line[256];
  while (fgets(line, sizeof line, status)) {
    long value = 0;
    if (sscanf(line, "VmRSS: %ld", &value) == 1)
      *rss = value;
    else if (sscanf(line, "RssAnon: %ld", &value) == 1)
      *anon = value;
    else if (sscanf(line, "RssFile: %ld", &value) == 1)
      *file = value;
    else if (sscanf(line, "RssShmem: %ld", &value) == 1)
      *shmem = value;
    else if (sscanf(line, "VmHWM: %ld", &value) == 1)
      *hwm = value;
    else if (sscanf(line, "Threads: %ld", &value) == 1)
      *threads = value;
  }
  fclose(status);
}

static bool AsksToBeClosed(const Watch* w, Window win) {
  Atom* protocols = NULL;
  int count = 0;
  bool asks = false;
  if (XGetWMProtocols(w->dpy, win, &protocols, &count)) {
    for (int i = 0; i < count; ++i) asks = asks || protocols[i] == w->wmDeleteWindow;
    XFree(protocols);
  }
  return asks;
}

// Ends the child: the window's own close first, then SIGTERM, then SIGKILL.
// Returns how it ended.
static const char* EndChild(Watch* w, int signals, Window client) {
  if (ReapChild(w)) return "self";
  if (client != None && AsksToBeClosed(w, client)) {
    XEvent close;
    memset(&close, 0, sizeof close);
    close.xclient.type = ClientMessage;
    close.xclient.window = client;
    close.xclient.message_type = w->wmProtocols;
    close.xclient.format = 32;
    close.xclient.data.l[0] = (long)w->wmDeleteWindow;
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(w->dpy, client, False, NoEventMask, &close);
    XFlush(w->dpy);
    if (WaitChild(w, signals, 5000) == 1) return "delete";
  }
  kill(w->child, SIGTERM);
  if (WaitChild(w, signals, 2000) == 1) return "term";
  kill(w->child, SIGKILL);
  while (!w->childGone) {
    int status = 0;
    if (waitpid(w->child, &status, 0) == w->child) {
      w->childGone = true;
      w->childStatus = status;
    } else if (errno != EINTR) {
      break;
    }
  }
  return "kill";
}

static int ExitStatusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

static void TraceEvent(const XEvent* ev, int64_t sinceStartNs) {
  const double ms = (double)sinceStartNs / 1e6;
  switch (ev->type) {
    case CreateNotify:
      fprintf(stderr, "%9.3f ms  create   0x%lx in 0x%lx\n", ms, ev->xcreatewindow.window,
              ev->xcreatewindow.parent);
      break;
    case ReparentNotify:
      fprintf(stderr, "%9.3f ms  reparent 0x%lx to 0x%lx\n", ms, ev->xreparent.window,
              ev->xreparent.parent);
      break;
    case MapNotify:
      fprintf(stderr, "%9.3f ms  map      0x%lx (told to 0x%lx)\n", ms, ev->xmap.window,
              ev->xmap.event);
      break;
    case ConfigureNotify:
      fprintf(stderr, "%9.3f ms  configure 0x%lx %dx%d\n", ms, ev->xconfigure.window,
              ev->xconfigure.width, ev->xconfigure.height);
      break;
    case PropertyNotify: {
      char* name = XGetAtomName(ev->xproperty.display, ev->xproperty.atom);
      fprintf(stderr, "%9.3f ms  property 0x%lx %s\n", ms, ev->xproperty.window, name ? name : "?");
      if (name) XFree(name);
      break;
    }
    default: fprintf(stderr, "%9.3f ms  event %d\n", ms, ev->type); break;
  }
}

static void Usage(void) {
  fputs(
      "usage: map_watch -t TITLE [-s SETTLE_MS] [-T TIMEOUT_MS] [-o LOG] [-v] -- PROGRAM "
      "[ARG...]\n",
      stderr);
}

// Runs in the child between fork and exec: nothing here may touch the X
// connection (it is close-on-exec) or allocate.
static void StartProgram(char** argv, const sigset_t* oldMask, pid_t parent, int report,
                         const char* log) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  sigprocmask(SIG_SETMASK, oldMask, NULL);
  const int out = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
  }
  const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (devNull >= 0) dup2(devNull, STDIN_FILENO);
  struct timespec started;
  clock_gettime(CLOCK_MONOTONIC, &started);
  if (write(report, &started, sizeof started) != (ssize_t)sizeof started) _exit(127);
  execvp(argv[0], argv);
  const int error = errno;
  if (write(report, &error, sizeof error) != (ssize_t)sizeof error) _exit(127);
  _exit(127);
}

int main(int argc, char** argv) {
  const char* title = NULL;
  const char* log = "/dev/null";
  long settleMs = 1000, timeoutMs = 30000;
  bool verbose = false;
  int opt;
  while ((opt = getopt(argc, argv, "+t:s:T:o:v")) != -1) {
    switch (opt) {
      case 't': title = optarg; break;
      case 's': settleMs = strtol(optarg, NULL, 10); break;
      case 'T': timeoutMs = strtol(optarg, NULL, 10); break;
      case 'o': log = optarg; break;
      case 'v': verbose = true; break;
      default: Usage(); return ExitUsage;
    }
  }
  if (!title || optind >= argc || settleMs < 0 || timeoutMs <= 0) {
    Usage();
    return ExitUsage;
  }
  char** program = argv + optind;

  Watch w;
  memset(&w, 0, sizeof w);
  w.title = title;
  w.dpy = XOpenDisplay(NULL);
  if (!w.dpy) {
    fprintf(stderr, "map_watch: cannot open display '%s'\n", XDisplayName(NULL));
    return ExitNoDisplay;
  }
  XSetErrorHandler(IgnoreXError);
  fcntl(ConnectionNumber(w.dpy), F_SETFD, FD_CLOEXEC);
  w.root = DefaultRootWindow(w.dpy);
  w.netWmName = XInternAtom(w.dpy, "_NET_WM_NAME", False);
  w.utf8String = XInternAtom(w.dpy, "UTF8_STRING", False);
  w.netWmPid = XInternAtom(w.dpy, "_NET_WM_PID", False);
  w.wmProtocols = XInternAtom(w.dpy, "WM_PROTOCOLS", False);
  w.wmDeleteWindow = XInternAtom(w.dpy, "WM_DELETE_WINDOW", False);
  // Every window that becomes a child of the root is announced from here on:
  // the server has taken the selection before the program starts.
  XSelectInput(w.dpy, w.root, SubstructureNotifyMask);
  XSync(w.dpy, False);

  // Signals arrive through a descriptor, so that one poll() waits for the X
  // server, the child and a request to stop alike.
  sigset_t mask, oldMask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGCHLD);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  sigaddset(&mask, SIGHUP);
  sigprocmask(SIG_BLOCK, &mask, &oldMask);
  const int signals = signalfd(-1, &mask, SFD_CLOEXEC);
  int report[2];
  if (signals < 0 || pipe2(report, O_CLOEXEC) != 0) {
    perror("map_watch");
    return ExitNoStart;
  }

  const pid_t parent = getpid();
  w.child = fork();
  if (w.child < 0) {
    perror("map_watch: fork");
    return ExitNoStart;
  }
  if (w.child == 0) StartProgram(program, &oldMask, parent, report[1], log);
  close(report[1]);

  // The child's clock reading just before exec, then either end of file (the
  // exec went through) or the exec's errno.
  struct timespec started;
  int execError = 0;
  if (read(report[0], &started, sizeof started) != (ssize_t)sizeof started ||
      read(report[0], &execError, sizeof execError) == (ssize_t)sizeof execError) {
    fprintf(stderr, "map_watch: cannot start %s: %s\n", program[0],
            execError ? strerror(execError) : "no report");
    ReapChild(&w);
    if (!w.childGone) waitpid(w.child, NULL, 0);
    return ExitNoStart;
  }
  close(report[0]);
  const int64_t startNs = (int64_t)started.tv_sec * 1000000000 + started.tv_nsec;

  int64_t shownNs = 0;
  Window client = None;
  int result = ExitMeasured;
  const int64_t deadline = startNs + (int64_t)timeoutMs * 1000000;
  while (client == None && result == ExitMeasured) {
    while (client == None && XPending(w.dpy)) {
      XEvent ev;
      XNextEvent(w.dpy, &ev);
      const int64_t at = NowNs();
      if (verbose) TraceEvent(&ev, at - startNs);
      switch (ev.type) {
        case CreateNotify:
          // A new top-level window: the program's own, or a frame that a
          // window manager will reparent it into. Follow both, so that the
          // map of a client inside a frame is seen too.
          if (ev.xcreatewindow.parent == w.root)
            XSelectInput(w.dpy, ev.xcreatewindow.window,
                         StructureNotifyMask | SubstructureNotifyMask | PropertyChangeMask);
          break;
        case MapNotify:
          client = FindClient(&w, ev.xmap.window, FrameDepth);
          if (client != None) shownNs = at;
          break;
        case PropertyNotify:
          // A title given only after the window was mapped.
          if ((ev.xproperty.atom == XA_WM_NAME || ev.xproperty.atom == w.netWmName) &&
              IsTheWindow(&w, ev.xproperty.window) && IsMapped(&w, ev.xproperty.window)) {
            client = ev.xproperty.window;
            shownNs = at;
          }
          break;
        default: break;
      }
    }
    if (client != None) break;

    const int64_t left = deadline - NowNs();
    if (left <= 0) {
      result = ExitTimedOut;
      break;
    }
    struct pollfd fds[2] = {{.fd = ConnectionNumber(w.dpy), .events = POLLIN},
                            {.fd = signals, .events = POLLIN}};
    if (poll(fds, 2, (int)((left + 999999) / 1000000)) < 0 && errno != EINTR) {
      perror("map_watch: poll");
      result = ExitTimedOut;
      break;
    }
    if (fds[1].revents & POLLIN) {
      struct signalfd_siginfo info;
      if (read(signals, &info, sizeof info) == (ssize_t)sizeof info) {
        if (info.ssi_signo != SIGCHLD)
          result = ExitInterrupted;
        else if (ReapChild(&w))
          result = ExitChildEnded;
      }
    }
  }

  long rss = -1, anon = -1, file = -1, shmem = -1, hwm = -1, threads = -1;
  if (result == ExitMeasured) {
    // Let the program finish what it does right after showing its window.
    const int settled = WaitChild(&w, signals, (int)settleMs);
    if (settled == 1)
      result = ExitChildEnded;
    else if (settled < 0)
      result = ExitInterrupted;
    else
      ReadStatus(w.windowPid, &rss, &anon, &file, &shmem, &hwm, &threads);
  }

  const char* how = EndChild(&w, signals, client);
  const int status = w.childGone ? ExitStatusOf(w.childStatus) : -1;
  // On CLOCK_MONOTONIC, so that a profile taken with perf record -k mono
  // can be cut at the map.
  if (verbose && shownNs != 0)
    fprintf(stderr, "exec at %.6f s, window shown at %.6f s (CLOCK_MONOTONIC), window pid %d\n",
            (double)startNs / 1e9, (double)shownNs / 1e9, (int)w.windowPid);
  switch (result) {
    case ExitMeasured:
      printf(
          "startup_ms=%.1f rss_kb=%ld anon_kb=%ld file_kb=%ld shmem_kb=%ld hwm_kb=%ld "
          "threads=%ld end=%s status=%d\n",
          (double)(shownNs - startNs) / 1e6, rss, anon, file, shmem, hwm, threads, how, status);
      break;
    case ExitChildEnded:
      if (client != None)
        fprintf(stderr, "map_watch: %s ended (status %d) within %ld ms of showing its window\n",
                program[0], status, settleMs);
      else
        fprintf(stderr, "map_watch: %s ended (status %d) before its window \"%s\" showed\n",
                program[0], status, title);
      break;
    case ExitTimedOut:
      fprintf(stderr, "map_watch: no window \"%s\" within %ld ms\n", title, timeoutMs);
      break;
    default: fprintf(stderr, "map_watch: interrupted\n"); break;
  }
  XCloseDisplay(w.dpy);
  return result;
}
