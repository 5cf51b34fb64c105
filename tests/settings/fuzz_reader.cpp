// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the text INI reader takes any bytes, and a model it reads
// whose names the format can hold (block keys under any name a block header
// holds included) is written and read back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/textini_reader.h"
#include "settings/textini_writer.h"
#include "tests/settings/writable_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tabulex;
  const TextIniModel model =
      ReadTextIniBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (testkit::HasWritableNames(model) && !(ReadTextIniBytes(FormatTextIni(model)) == model))
    std::abort();
  return 0;
}
