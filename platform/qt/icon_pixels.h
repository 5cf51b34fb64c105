// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application icon's pictures as pixels in memory, made at build time
// from window/resources/icons (icon_pixels.cpp).

#include <cstdint>
#include <span>

namespace tabulex::platform::qt {

struct IconPicture {
  int size;                // width and height
  const uint32_t* pixels;  // size * size premultiplied ARGB, row by row from the top
};

std::span<const IconPicture> ApplicationIconPictures();

}  // namespace tabulex::platform::qt
