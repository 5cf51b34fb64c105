// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/calculator.h"

#include <exception>
#include <string_view>

#include "engine/calc_engine.h"
#include "support/tasks.h"

namespace tabulex {

namespace {

constexpr int CalcTaskUrgency = 15;
constexpr std::string_view CalcTaskName = "Tabulex";

}  // namespace

Calculator::Calculator(Display& display, platform::SoundDevice& sound, std::string settingsFile)
    : display_(display),
      engine_(std::make_unique<CalcEngine>(display, sound, std::move(settingsFile))) {
  MakeFeeder();
}

Calculator::Calculator(Display& display, platform::SoundDevice& sound, IniHandle settings)
    : display_(display), engine_(std::make_unique<CalcEngine>(display, sound, settings)) {
  MakeFeeder();
}

void Calculator::MakeFeeder() {
  CalcEngine& engine = *engine_;
  feeder_ = std::make_unique<KeyFeeder>(
      engine.Keys(), [&engine](int index) { return engine.StatusToggleCode(index); },
      [&engine] {
        if (engine.State().keyClick) engine.KeyClick();
      });
}

Calculator::~Calculator() { feeder_.reset(); }

void Calculator::StartCalcTask(std::function<void()> onDone) {
  onDone_ = std::move(onDone);
  bool feeding = false;
  try {
    feeding = feeder_->Start();
    if (feeding && CreateTask([this] { CalcTaskBody(); }, CalcTaskUrgency, CalcTaskName)) return;
  } catch (const std::exception&) {
    // No thread could be made; handled below like a full task registry.
  }
  // No engine runs: the feeder is stopped, and the owner, who must not wait
  // for an end that never comes, is told at once.
  if (feeding) feeder_->Stop();
  engine_->ErrorBeep();
  Finish();
}

void Calculator::CalcTaskBody() {
  engine_->CalcTaskMain([this] { feeder_->Stop(); });
  Finish();
}

void Calculator::Finish() {
  // The owner may destroy this calculator as soon as it is told, so the
  // callback is taken out of it first and nothing of it is touched after.
  std::function<void()> done = std::move(onDone_);
  if (done) done();
}

void Calculator::PutKey(uint8_t code) { feeder_->PutKey(code); }

void Calculator::ToggleStatus(int index) { feeder_->ToggleStatus(index); }

void Calculator::WaitUntilIdle() {
  feeder_->WaitUntilIdle();
  display_.WaitShown();
}

CalcOptions Calculator::Options() const { return engine_->PublishedOptions(); }

void Calculator::WriteSettings(IniHandle settings) const { engine_->WriteOptions(settings); }

CalcSnapshot Calculator::Snapshot() const {
  const CalcState& s = engine_->State();
  return {
      {s.base, s.rpn, s.complex, s.degrees, s.keyClick.load()}, s.stack, s.operandReady, s.memory};
}

}  // namespace tabulex
