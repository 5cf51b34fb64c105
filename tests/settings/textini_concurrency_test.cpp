// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Several threads open, query, write and close the same and different text
// INI files at once. Every thread owns one key in every file and checks at
// each open that the key still holds what it wrote last: a write lost through
// a second copy of a file, or a write-back that overwrote a newer one, shows.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "settings/ini.h"
#include "settings/textini.h"
#include "settings/textini_reader.h"
#include "tests/support/temp_dir.h"

namespace tabulex {
namespace {

using testkit::ReadBytesOf;
using testkit::TempDir;

constexpr int Threads = 8;
constexpr int Files = 3;
constexpr int Rounds = 60;
constexpr auto TimeLimit = std::chrono::seconds(120);

std::string KeyOf(int thread) { return "thread" + std::to_string(thread); }
std::string ValueOf(int thread, int round) {
  return "value-" + std::to_string(thread) + "-" + std::to_string(round);
}

// Opens through the store directly or through the INI layer (text store,
// which turns name.INI into name.TNI).
struct OpenedFile {
  IniHandle ini = nullptr;
  TextIniFile* file = nullptr;
  std::string Get(const std::string& key) {
    char text[64];
    const bool found = ini ? IniQueryString(ini, "Threads", key, text, sizeof text)
                           : TextIniQueryString(file, "Threads", key, text, sizeof text);
    return found ? std::string(text) : "<missing>";
  }
  void Put(const std::string& key, const std::string& value) {
    if (ini) {
      IniWriteString(ini, "Threads", key, value);
    } else {
      TextIniWrite(file, "Threads", key, value.data(), static_cast<uint32_t>(value.size()));
    }
  }
  void Close() {
    if (ini) {
      IniClose(ini);
    } else {
      TextIniClose(file);
    }
  }
};

class Worker {
 public:
  Worker(int id, const std::vector<std::string>& stems)
      : id_(id), stems_(stems), last_(Files, "<missing>") {}

  void Run() {
    for (int round = 0; round < Rounds && errors_.empty(); ++round) {
      const int f = (id_ + round) % Files;
      OpenedFile opened = Open(f, round % 2 == 0);
      if (opened.ini == nullptr && opened.file == nullptr) {
        errors_ += "open failed\n";
        return;
      }
      Check(opened, f);
      if (round % 3 == 0) {  // a second handle of the same file meanwhile
        OpenedFile again = Open(f, round % 2 != 0);
        Check(again, f);
        again.Close();
      }
      opened.Get(KeyOf((id_ + 1) % Threads));  // another thread's key: any value will do
      last_[f] = ValueOf(id_, round);
      opened.Put(KeyOf(id_), last_[f]);
      Check(opened, f);
      opened.Close();
    }
  }

  const std::string& Errors() const { return errors_; }
  const std::string& Last(int f) const { return last_[f]; }

 private:
  OpenedFile Open(int f, bool throughIniLayer) {
    OpenedFile opened;
    if (throughIniLayer) {
      opened.ini = IniOpen(stems_[f] + ".INI", true);
    } else {
      opened.file = TextIniOpen(stems_[f] + ".TNI");
    }
    return opened;
  }

  void Check(OpenedFile& opened, int f) {
    const std::string seen = opened.Get(KeyOf(id_));
    if (seen != last_[f])
      errors_ += "file " + std::to_string(f) + ": " + seen + " instead of " + last_[f] + "\n";
  }

  int id_;
  const std::vector<std::string>& stems_;
  std::vector<std::string> last_;
  std::string errors_;
};

TEST(TextIniConcurrency, NoWriteIsLostWhenThreadsShareFiles) {
  TempDir dir;
  std::vector<std::string> stems;
  for (int f = 0; f < Files; ++f) {
    stems.push_back(dir / ("file" + std::to_string(f)));
    TextIniClose(TextIniCreate(stems.back() + ".TNI"));
  }

  std::vector<Worker> workers;
  for (int t = 0; t < Threads; ++t) workers.emplace_back(t, stems);
  std::mutex mutex;
  std::condition_variable allDone;
  int finished = 0;
  std::vector<std::thread> threads;
  for (Worker& worker : workers) {
    threads.emplace_back([&] {
      worker.Run();
      std::lock_guard<std::mutex> guard(mutex);
      ++finished;
      allDone.notify_one();
    });
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    if (!allDone.wait_for(lock, TimeLimit, [&] { return finished == Threads; })) {
      std::fprintf(stderr, "threads still running after the time limit: a deadlock\n");
      std::abort();
    }
  }
  for (std::thread& thread : threads) thread.join();

  for (const Worker& worker : workers) EXPECT_EQ(worker.Errors(), "");
  EXPECT_EQ(ProcessTextIniStore().OpenFileCount(), 0u);
  for (int f = 0; f < Files; ++f) {
    const TextIniModel onDisk = ReadTextIniBytes(ReadBytesOf(stems[f] + ".TNI"));
    for (int t = 0; t < Threads; ++t) {
      const TextIniKey* key = onDisk.FindKey("Threads", KeyOf(t));
      EXPECT_EQ(key ? key->value : "<missing>", workers[t].Last(f))
          << "file " << f << " thread " << t;
    }
  }
}

}  // namespace
}  // namespace tabulex
