// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The operating-system layer: threads and priorities, mutexes, wakeup events,
// shared libraries, the exit routine, the character screen and the sound.

#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "platform/event.h"
#include "platform/module.h"
#include "platform/mutex.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/session_signals.h"
#include "platform/sound.h"
#include "platform/thread.h"

namespace tabulex::platform {
namespace {

// Bounds each wait made through Await. A plain join() or an endless Wait(-1) has no limit of its
// own, so tests call Await on the thread's result before they join.
constexpr auto Limit = std::chrono::seconds(20);

// ThreadSanitizer gives every thread a larger stack of its own.
#if defined(__SANITIZE_THREAD__)
constexpr bool StacksEnlarged = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
// Clang reports the sanitizer through __has_feature, GCC through the macro tested first. The tests
// are nested because a preprocessor without __has_feature could not parse the call in a joined
// condition.
constexpr bool StacksEnlarged = true;
#else
constexpr bool StacksEnlarged = false;
#endif
#else
constexpr bool StacksEnlarged = false;
#endif

// Takes the future by value because get() uses it up. A time-out aborts the whole program instead
// of failing one test: the late thread may still hold references to the caller's locals, and there
// is no T to return.
template <typename T>
T Await(std::future<T> f) {
  if (f.wait_for(Limit) != std::future_status::ready) {
    ADD_FAILURE() << "time limit passed";
    std::abort();
  }
  return f.get();
}

TEST(ThreadTest, RunsWithTheRequestedStackAndAnIdOfItsOwn) {
  struct Seen {
    std::size_t stack;
    uint32_t id;
  };
  std::promise<Seen> seen;
  StartThread(
      [&] {
        pthread_attr_t attr;
        // Stays 0 if the attributes cannot be read, which then fails the lower bound below.
        std::size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
          pthread_attr_getstacksize(&attr, &size);
          pthread_attr_destroy(&attr);
        }
        seen.set_value({size, CurrentThreadId()});
      },
      262144, 0);
  const Seen s = Await(seen.get_future());
  EXPECT_GE(s.stack, 262144u);
  if (!StacksEnlarged) {
    // Up to 64 KiB of rounding or guard space is accepted, so the size must lie in 262144..327679;
    // a thread given a much larger default stack fails here.
    EXPECT_LT(s.stack, 262144u + 65536u);
  }
  EXPECT_NE(s.id, 0u);
  EXPECT_NE(s.id, CurrentThreadId());
  EXPECT_EQ(CurrentThreadId(), static_cast<uint32_t>(gettid()));
}

TEST(ThreadTest, PriorityClassesMapToNiceOffsetsInTheirOrder) {
  EXPECT_EQ(NiceOffsetFor(2, 15), 0) << "regular level 15 is the normal priority";
  // Higher priority means a lower nice value: idle < regular < foreground
  // server < time-critical, and within a class a higher level.
  const int classesLowToHigh[] = {1, 2, 4, 3};
  // One above the highest nice value, 19, so the first comparison cannot fail.
  int previous = 20;
  for (int priorityClass : classesLowToHigh) {
    for (int level = 0; level < 32; ++level) {
      const int nice = NiceOffsetFor(priorityClass, level);
      // Equal neighbours are allowed: 4 classes of 32 levels make 128 inputs for only 40 nice
      // values. Since previous is carried from class to class, the step between classes is checked
      // too.
      EXPECT_LE(nice, previous) << priorityClass << "/" << level;
      EXPECT_GE(nice, -20);
      EXPECT_LE(nice, 19);
      previous = nice;
    }
  }
  // The loop would accept two classes that meet at the same value; these three demand a real gap
  // between the top of one class and the bottom of the next.
  EXPECT_GT(NiceOffsetFor(1, 31), NiceOffsetFor(2, 0));
  EXPECT_GT(NiceOffsetFor(2, 31), NiceOffsetFor(4, 0));
  EXPECT_GT(NiceOffsetFor(4, 31), NiceOffsetFor(3, 0));
}

TEST(ThreadTest, ALowerPriorityIsAppliedToTheThreadAlone) {
  const int own = getpriority(PRIO_PROCESS, 0);
  // The thread adds 5, and nice values stop at 19: from 14 it reaches 19 exactly, from 15 it would
  // be cut short and the sum below would not hold.
  if (own > 14) GTEST_SKIP() << "the process's nice value leaves no room";
  std::promise<int> seen;
  StartThread([&] { seen.set_value(getpriority(PRIO_PROCESS, 0)); }, 262144, 5);
  EXPECT_EQ(Await(seen.get_future()), own + 5);
  // On Linux the nice value belongs to each thread, so the caller's must be unchanged.
  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), own);
}

TEST(RecursiveMutexTest, OwnerRelocksOthersCannotRelease) {
  // In this style the child starts the test program afresh and runs this test again up to the
  // death statement, so the lines before it are executed in the child as well.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  RecursiveMutex mutex;
  ASSERT_EQ(mutex.CreateResult(), 0);
  ASSERT_EQ(mutex.Lock(), 0);
  // A mutex that is not recursive would block or refuse here. Each Lock needs its own Unlock
  // before Close can succeed.
  ASSERT_EQ(mutex.Lock(), 0);
  EXPECT_EQ(mutex.Unlock(), 0);
  EXPECT_EQ(mutex.Unlock(), 0);
  EXPECT_EQ(mutex.Close(), 0);
  // The refused calls run in a child process of their own, since a thread
  // sanitizer rightly reports them.
  EXPECT_EXIT(
      {
        RecursiveMutex held;
        held.Lock();
        std::promise<int> foreign;
        std::thread([&] { foreign.set_value(held.Unlock()); }).join();
        const int byOther = foreign.get_future().get();
        const int closeWhileHeld = held.Close();
        held.Unlock();
        const int onceTooOften = held.Unlock();
        std::_Exit(byOther == EPERM && closeWhileHeld == EBUSY && onceTooOften == EPERM ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(WakeupEventTest, APostIsKeptUntilTakenAndATimeOutTakesNothing) {
  WakeupEvent event;
  EXPECT_EQ(event.Post(), 1u);
  // Wait returns true for a time-out, so false means that a post was taken.
  EXPECT_FALSE(event.Wait(20000));  // kept from before the wait
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(event.Wait(30));
  // Only a lower bound is checked, as a busy machine may wake the thread much later.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_EQ(event.Post(), 1u) << "the time-out left nothing pending";
  EXPECT_EQ(event.Post(), 2u) << "posts are counted until taken";
  EXPECT_FALSE(event.Wait(0));
  EXPECT_TRUE(event.Wait(0)) << "one wait takes all pending posts";
}

TEST(WakeupEventTest, APostFromAnotherThreadWakesAWaiter) {
  WakeupEvent event;
  std::promise<bool> timedOut;
  std::thread waiter([&] { timedOut.set_value(event.Wait(-1)); });
  // Gives the waiter time to block first. If it is slower than that the test still passes, because
  // an early post is kept.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  event.Post();
  EXPECT_FALSE(Await(timedOut.get_future()));
  waiter.join();
}

TEST(SharedLibraryTest, LoadsByNameAndFindsRoutines) {
  auto math = SharedLibrary::Load("libm.so.6");
  ASSERT_NE(math, nullptr);
  // The lookup goes by name alone, so nothing checks this signature against the routine's real
  // one.
  auto cosine = reinterpret_cast<double (*)(double)>(math->FindRoutine("cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(math->FindRoutine("no_such_routine"), nullptr);
  EXPECT_EQ(SharedLibrary::Load("libtabulex-no-such-library.so"), nullptr);
  EXPECT_EQ(SharedLibrary::Load("/nonexistent/dir/libx.so"), nullptr);
}

TEST(SharedLibraryTest, ProgramDirectoryHoldsThisProgram) {
  const std::string directory = ProgramDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ(directory.back(), '/');
  // The trailing slash lets a file name be appended directly. The name here must match that of the
  // test's executable.
  EXPECT_TRUE(std::filesystem::exists(directory + "platform_os_test"));
}

void SayGoodbye() {
  // Written with write() so that no stream buffer has to be flushed while the process ends; sizeof
  // text - 1 leaves out the terminating NUL.
  const char text[] = "exit routine ran\n";
  (void)!::write(STDERR_FILENO, text, sizeof text - 1);
}

TEST(ProcessTest, TheExitRoutineRunsWhenTheProcessEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!AddExitRoutine(SayGoodbye)) std::abort();
        ExitProcess(3);
      },
      ::testing::ExitedWithCode(3), "exit routine ran\n");
}

// The first of SIGTERM, SIGHUP and SIGINT is announced on the pipe and the
// process goes on; any second one ends it with its default action.
TEST(SessionSignalsDeathTest, TheFirstIsAnnouncedTheSecondEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int second : {SIGTERM, SIGHUP, SIGINT}) {
    // raise() returns only after a handler has run, so TakeCaught can be asked at once. Exit codes
    // 10 to 12 tell which step went wrong, and none of them counts as death by the signal. SIGTERM
    // also comes as the second signal, so a repeat of the same one is covered.
    EXPECT_EXIT(
        {
          SessionSignals signals;
          if (!signals.Valid() || signals.TakeCaught()) std::_Exit(10);
          ::raise(SIGTERM);
          if (!signals.TakeCaught()) std::_Exit(11);
          ::raise(second);
          std::_Exit(12);
        },
        ::testing::KilledBySignal(second), "")
        << strsignal(second);
  }
}

// A signal the process was started with ignored (nohup's SIGHUP) stays
// ignored; the others are caught, and given their actions back at the end.
TEST(SessionSignalsDeathTest, AnIgnoredSignalStaysIgnored) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // SIGINT doubles as a check that the ignored SIGHUP was not counted: had it been, SIGINT would
  // be the second signal and end the child. The inner block destroys the SessionSignals before
  // SIGINT's action is read back.
  EXPECT_EXIT(
      {
        ::signal(SIGHUP, SIG_IGN);
        {
          SessionSignals signals;
          ::raise(SIGHUP);
          if (signals.TakeCaught()) std::_Exit(10);
          ::raise(SIGINT);
          if (!signals.TakeCaught()) std::_Exit(11);
        }
        struct sigaction action {};
        sigaction(SIGINT, nullptr, &action);
        std::_Exit(action.sa_handler == SIG_DFL ? 0 : 12);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ScreenTest, WithoutATerminalEachLineIsPlainText) {
  ::testing::internal::CaptureStderr();
  {
    // Opened after the capture has begun, so that standard error is no terminal; the block ends
    // the screen's life before the captured text is read.
    auto screen = OpenProcessScreen();
    EXPECT_GT(screen->Columns(), 1000u) << "plain lines are not wrapped";
    // Five characters from column 9 end at column 14, where the next text starts, so both join
    // into one line. The move to row 8 ends it.
    screen->WriteAt({7, 9}, "Mutex");
    screen->WriteAt({7, 14}, " semaphore error 288");
    screen->MoveCursor({8, 0});
    screen->WriteAt({8, 0}, "next");
    screen->ScrollUp();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Mutex semaphore error 288\nnext\n");
}

// A pseudo-terminal of 30 rows and 100 columns stands in for standard error.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // An early return leaves slave_ at -1, which Usable reports; the destructor still closes a
    // master that was opened.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    // O_NOCTTY keeps this from becoming the controlling terminal, on which the expected start row
    // depends.
    slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    ::ioctl(slave_, TIOCSWINSZ, &size);
    // Lets Output return once the terminal is drained; a blocking read would hang while the slave
    // is open.
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool Usable() const { return slave_ >= 0; }
  int Slave() const { return slave_; }
  std::string Output() {
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(ScreenTest, OnATerminalPositionsAndScrollsWithAnsiEscapes) {
  PseudoTerminal terminal;
  if (!terminal.Usable()) GTEST_SKIP() << "no pseudo-terminal";
  // Until standard error is restored, whatever is written to it lands in the compared output, so
  // results are only stored here and checked afterwards.
  const int savedStderr = ::dup(STDERR_FILENO);
  ::dup2(terminal.Slave(), STDERR_FILENO);
  std::unique_ptr<CharacterScreen> screen = OpenProcessScreen();
  const uint32_t columns = screen->Columns(), rows = screen->Rows();
  const ScreenPosition start = screen->StartCursor();
  screen->WriteAt({2, 3}, "hi");
  screen->MoveCursor({3, 0});
  screen->ScrollUp();
  ::dup2(savedStderr, STDERR_FILENO);
  ::close(savedStderr);

  EXPECT_EQ(columns, 100u);
  EXPECT_EQ(rows, 30u);
  // This terminal is not the controlling one, so its cursor is not asked
  // for: the trace starts on the bottom row.
  EXPECT_EQ(start.row, 29u);
  EXPECT_EQ(start.column, 0u);
  std::string output;
  // The expected text has 28 bytes, so a passing run polls all 100 rounds and would also notice a
  // few surplus bytes.
  for (int i = 0; i < 100 && output.size() < 30; ++i) {
    output += terminal.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Escapes count from 1 and positions from 0: {2, 3} becomes 3;4. Scrolling resets the
  // attributes, moves the text up and leaves the cursor at the start of the bottom row, 30;1.
  EXPECT_EQ(output, "\x1b[3;4Hhi\x1b[4;1H\x1b[0m\x1b[S\x1b[30;1H");
}

TEST(SoundTest, TheSystemDeviceBeepsOrStaysSilentWithoutComplaint) {
  auto sound = OpenSystemSound();
  ASSERT_NE(sound, nullptr);
  ::testing::internal::CaptureStderr();
  // Two threads at once, as the window thread and the calculator may.
  std::thread other([&] { sound->Beep(5000, 2); });
  sound->Beep(60, 100);
  sound->Beep(440, 0);
  // Must come before the capture is read, or a complaint from the other thread could be missed.
  other.join();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no error text, device or not";
}

}  // namespace
}  // namespace tabulex::platform
