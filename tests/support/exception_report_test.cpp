// The optional crash reporter: loading by name or from the program's
// directory, the hook around every created task, and a refusal that is final.

#include <gtest/gtest.h>

#include <atomic>

#include "platform/module.h"
#include "support/exception_report.h"
#include "support/tasks.h"
#include "tests/support/time_limits.h"

namespace tabulex {
namespace {

// The probe library is built next to this test and is not on the library
// path, so loading it by its bare name needs the program-directory search.
constexpr const char* ProbeName = "libtabulex_exception_probe.so";

class Probe {
 public:
  Probe() : library_(platform::SharedLibrary::Load(platform::ProgramDirectory() + ProbeName)) {}
  bool Loaded() const { return library_ != nullptr; }
  void SetResult(int r) { Call<void (*)(int)>("ProbeSetResult")(r); }
  int Installs() { return Call<int (*)()>("ProbeInstalls")(); }
  int Uninstalls() { return Call<int (*)()>("ProbeUninstalls")(); }
  int BadArguments() { return Call<int (*)()>("ProbeBadArguments")(); }

 private:
  template <typename F>
  F Call(const char* name) {
    return reinterpret_cast<F>(library_->FindRoutine(name));
  }
  std::unique_ptr<platform::SharedLibrary> library_;
};

TEST(ExceptionReportTest, MissingLibraryOrRoutineLeavesTasksUnhooked) {
  for (const char* library : {"libtabulex-no-such-reporter.so", "libm.so.6"}) {
    ExceptionReporter reporter;
    reporter.Load(library);
    EXPECT_FALSE(reporter.Loaded()) << library;
    ExceptionRegistration registration;
    EXPECT_FALSE(reporter.Hook(registration)) << library;
  }
}

TEST(ExceptionReportTest, EveryTaskIsHookedAndUnhooked) {
  Probe probe;
  ASSERT_TRUE(probe.Loaded());
  probe.SetResult(0);
  // The process's reporter, loaded by bare name before task control starts.
  ProcessExceptionReporter().Load(ProbeName);
  ASSERT_TRUE(ProcessExceptionReporter().Loaded());
  StartTaskControl();
  EXPECT_EQ(probe.Installs(), 0) << "the main task is not hooked";

  const uint32_t before = TaskCount();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(CreateTask([] {}, NormalUrgency, "hooked"));
  testing::WaitUntil([&] { return TaskCount() == before; }, "the tasks' end");
  EXPECT_EQ(probe.Installs(), 3);
  EXPECT_EQ(probe.Uninstalls(), 3);
  EXPECT_EQ(probe.BadArguments(), 0);
}

TEST(ExceptionReportTest, ARefusalIsFinal) {
  Probe probe;
  ASSERT_TRUE(probe.Loaded());
  const int installsBefore = probe.Installs();
  probe.SetResult(1);
  ExceptionReporter reporter;
  reporter.Load(ProbeName);
  ExceptionRegistration registration;
  EXPECT_FALSE(reporter.Hook(registration));
  probe.SetResult(0);
  EXPECT_FALSE(reporter.Hook(registration));
  EXPECT_EQ(probe.Installs() - installsBefore, 1);
}

}  // namespace
}  // namespace tabulex
