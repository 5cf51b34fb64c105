// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/module.h"

namespace tabulex::platform {
namespace {

constexpr const char* AlsaLibrary = "libasound.so.2";
constexpr const char* DeviceName = "default";
constexpr unsigned SampleRate = 48000;
constexpr unsigned DeviceLatencyUs = 250000;        // room for a whole error beep
constexpr int16_t Amplitude = 9000;                 // about a quarter of full scale
constexpr unsigned RampFrames = SampleRate / 1000;  // 1 ms fade at each end

// ALSA reports its own problems on standard error; a missing sound card is
// an ordinary state here, so those reports are not wanted.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// A square wave at hz for ms, with short fades so that consecutive tones
// stay apart and no click is added at the edges.
std::vector<int16_t> SquareTone(uint32_t hz, uint32_t ms) {
  const std::size_t frames = static_cast<std::size_t>(SampleRate) * ms / 1000;
  std::vector<int16_t> samples(frames);
  const std::size_t ramp = std::min<std::size_t>(RampFrames, frames / 4);
  for (std::size_t i = 0; i < frames; ++i) {
    const bool high = (2 * static_cast<uint64_t>(i) * hz / SampleRate) % 2 == 0;
    double gain = 1.0;
    if (ramp > 0 && i < ramp) gain = static_cast<double>(i) / ramp;
    if (ramp > 0 && frames - 1 - i < ramp) gain = static_cast<double>(frames - 1 - i) / ramp;
    samples[i] = static_cast<int16_t>((high ? Amplitude : -Amplitude) * gain);
  }
  return samples;
}

// The ALSA routines the device uses, looked up in the library when the first
// tone is played: linked at start, the library's loading and relocation would
// be paid by every start of the program, heard or not.
struct Alsa {
  decltype(&snd_lib_error_set_handler) setErrorHandler;
  decltype(&snd_pcm_open) open;
  decltype(&snd_pcm_set_params) setParams;
  decltype(&snd_pcm_close) close;
  decltype(&snd_pcm_sw_params_sizeof) swParamsSize;
  decltype(&snd_pcm_sw_params_current) swParamsCurrent;
  decltype(&snd_pcm_sw_params_set_start_threshold) setStartThreshold;
  decltype(&snd_pcm_sw_params) swParams;
  decltype(&snd_pcm_writei) writei;
  decltype(&snd_pcm_recover) recover;
  std::unique_ptr<SharedLibrary> library;  // where they are; kept loaded
};

template <typename Routine>
bool Find(const SharedLibrary& library, Routine& routine, const char* name) {
  routine = reinterpret_cast<Routine>(library.FindRoutine(name));
  return routine != nullptr;
}

// The routines, loaded once for the process; null when the library or one of
// its routines is missing. The library stays loaded: ALSA keeps its parsed
// configuration in globals of its own for as long as the process runs.
const Alsa* LoadedAlsa() {
  static const Alsa* const loaded = []() -> const Alsa* {
    std::unique_ptr<SharedLibrary> library = SharedLibrary::Load(AlsaLibrary);
    if (!library) return nullptr;
    auto a = std::make_unique<Alsa>();
    const bool found =
        Find(*library, a->setErrorHandler, "snd_lib_error_set_handler") &&
        Find(*library, a->open, "snd_pcm_open") &&
        Find(*library, a->setParams, "snd_pcm_set_params") &&
        Find(*library, a->close, "snd_pcm_close") &&
        Find(*library, a->swParamsSize, "snd_pcm_sw_params_sizeof") &&
        Find(*library, a->swParamsCurrent, "snd_pcm_sw_params_current") &&
        Find(*library, a->setStartThreshold, "snd_pcm_sw_params_set_start_threshold") &&
        Find(*library, a->swParams, "snd_pcm_sw_params") &&
        Find(*library, a->writei, "snd_pcm_writei") &&
        Find(*library, a->recover, "snd_pcm_recover");
    if (!found) return nullptr;
    a->library = std::move(library);
    return a.release();  // never unloaded, see above
  }();
  return loaded;
}

class AlsaSound final : public SoundDevice {
 public:
  ~AlsaSound() override {
    if (pcm_) alsa_->close(pcm_);
  }

  void Beep(uint32_t hz, uint32_t ms) override {
    if (hz == 0 || ms == 0) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (!Play(SquareTone(hz, ms), true)) return;
    // The caller hears the tone as lasting its length: return when it has
    // played, without waiting for the device's buffer to drain.
    std::this_thread::sleep_until(end);
  }

  void Sound(uint32_t hz, uint32_t ms) override {
    if (hz != 0 && ms != 0) (void)Play(SquareTone(hz, ms), false);
  }

 private:
  bool EnsureOpen() {
    if (tried_) return pcm_ != nullptr;
    tried_ = true;
    alsa_ = LoadedAlsa();
    if (alsa_ == nullptr) return false;
    alsa_->setErrorHandler(IgnoreAlsaError);
    if (alsa_->open(&pcm_, DeviceName, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
      pcm_ = nullptr;
      return false;
    }
    // The device stays non-blocking: a write never waits for room.
    if (alsa_->setParams(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, SampleRate, 1,
                         DeviceLatencyUs) < 0 ||
        !StartOnFirstWrite()) {
      alsa_->close(pcm_);
      pcm_ = nullptr;
      return false;
    }
    return true;
  }

  // Playback starts as soon as there is a frame, not when the buffer is
  // full: a 2 ms click must be heard at once.
  bool StartOnFirstWrite() {
    std::vector<unsigned char> storage(alsa_->swParamsSize());
    auto* sw = reinterpret_cast<snd_pcm_sw_params_t*>(storage.data());
    return alsa_->swParamsCurrent(pcm_, sw) >= 0 && alsa_->setStartThreshold(pcm_, sw, 1) >= 0 &&
           alsa_->swParams(pcm_, sw) >= 0;
  }

  // Hands the samples to the device; false when there is none. The lock is
  // held only while samples are copied into the device's buffer, never for a
  // tone's length, so that a tone started from another thread waits for no
  // more than a copy. When the buffer is full, waitForRoom waits a
  // millisecond at a time for it to play on, without the lock; otherwise
  // what does not fit is left out.
  bool Play(const std::vector<int16_t>& samples, bool waitForRoom) {
    const int16_t* next = samples.data();
    snd_pcm_uframes_t left = samples.size();
    int retries = 3;
    while (left > 0) {
      {
        std::lock_guard<std::mutex> hold(mutex_);
        if (!EnsureOpen()) return false;
        const snd_pcm_sframes_t n = alsa_->writei(pcm_, next, left);
        if (n >= 0) {
          next += n;
          left -= static_cast<snd_pcm_uframes_t>(n);
          continue;
        }
        if (n != -EAGAIN) {
          // An underrun between tones is normal; anything that cannot be
          // recovered leaves the tone unplayed.
          if (--retries < 0 || alsa_->recover(pcm_, static_cast<int>(n), 1) < 0) return true;
          continue;
        }
        if (!waitForRoom) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::mutex mutex_;
  bool tried_ = false;
  const Alsa* alsa_ = nullptr;
  snd_pcm_t* pcm_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundDevice> OpenSystemSound() { return std::make_unique<AlsaSound>(); }

}  // namespace tabulex::platform
