#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# One entry point for setting up, building, running and testing Tabulex on Debian 12.
#   ./tabulex.sh run    install what is missing, build, start the calculator
#   ./tabulex.sh test   install what is missing, build, run every test
#                       (plain build with the distribution's hardening flags
#                       and the X11 end-to-end tests, then AddressSanitizer+UBSan,
#                       then ThreadSanitizer, then the Debian package)
#   ./tabulex.sh package  install what is missing, build the Debian package
#                       (build-deb/tabulex_*.deb) and check it with lintian
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build pkg-config
          libgtest-dev libgmock-dev libasound2-dev bc
          # the window: Qt 6 Widgets on X11, SVG icons for the desktop, a font
          qt6-base-dev qt6-qpa-plugins libqt6svg6 libx11-dev libxcb1-dev fonts-dejavu-core
          # the end-to-end tests: an X server and window manager of their own,
          # real key events, the accessibility bus, the desktop file's check
          xvfb openbox xdotool wmctrl x11-utils x11-xserver-utils xclip
          # a Wayland session of their own: a headless compositor, Qt's plugin
          weston qt6-wayland iproute2
          at-spi2-core python3-pyatspi dbus dbus-bin dbus-session-bus-common procps
          imagemagick
          # the save test: small file systems of its own in a mount namespace
          util-linux mount diffutils
          # the installed files' checks and the Debian package
          desktop-file-utils appstream man-db debhelper lintian
          # the accuracy benchmark's correctly rounded references; the typing
          # benchmark's key-to-pixel probe
          libmpfr-dev libmpc-dev libxtst-dev libxdamage-dev)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get install -y --no-install-recommends "${missing[@]}" ||
    { as_root apt-get update && as_root apt-get install -y --no-install-recommends "${missing[@]}"; }
}

jobs() { nproc 2>/dev/null || echo 2; }

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DTABULEX_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$(jobs)"
}

# The plain build takes the flags a Debian package is built with (fortified
# sources, stack protector, PIE ...), so that -Werror sees what they warn of.
hardened_flags() {
  local flags
  flags="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  echo "-DCMAKE_CXX_FLAGS=$flags"
  echo "-DCMAKE_EXE_LINKER_FLAGS=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"
}

# The package is built from a copy of the tracked files in build-deb/, so that
# dpkg-buildpackage leaves the .deb there instead of beside the clone.
build_package() {
  local top=build-deb src=build-deb/tabulex
  rm -rf "$top"
  mkdir -p "$src"
  git ls-files -z --cached --others --exclude-standard | grep -zv '^build' |
    xargs -0 cp --parents -d -t "$src"
  (cd "$src" && DEB_BUILD_OPTIONS="parallel=$(jobs)" dpkg-buildpackage -us -uc -b >../build.log 2>&1) ||
    { tail -n 60 "$top/build.log"; echo "The package build failed: $top/build.log" >&2; exit 1; }
  local deb
  deb=$(ls "$top"/tabulex_*.deb)
  # Errors and warnings fail; a first upload that closes no bug is not one.
  lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$top"/tabulex_*.changes
  # The package's own tests (debian/tests) on its programs, unpacked.
  dpkg-deb -x "$deb" "$top/root"
  local tmp
  tmp=$(mktemp -d)
  PATH="$PWD/$top/root/usr/bin:$PATH" AUTOPKGTEST_TMP="$tmp" sh debian/tests/batch
  rm -rf "$tmp"
  echo "Package: $deb"
}

run_tests() {  # run_tests DIR [ctest options...]
  local dir=$1; shift
  ctest --test-dir "$dir" --output-on-failure -j "$(jobs)" "$@"
}

# Fuzz targets (libFuzzer) need clang; each runs for a bounded time.
run_fuzzers() {
  if ! command -v clang++ >/dev/null; then
    echo "clang++ not found: fuzz targets skipped."
    return 0
  fi
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTABULEX_WERROR=ON \
    -DTABULEX_BUILD_FUZZ=ON -DTABULEX_BUILD_BENCH=OFF >/dev/null
  local targets
  targets=$(cmake --build build-fuzz --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p')
  [ -z "$targets" ] && return 0
  # shellcheck disable=SC2086
  cmake --build build-fuzz -j "$(jobs)" --target $targets
  for t in $targets; do
    local bin corpus
    bin=$(find build-fuzz -type f -name "$t" -perm -u+x | head -n 1)
    corpus=$(mktemp -d)
    echo "Fuzzing $t for 20 s"
    "$bin" -max_total_time=20 -timeout=10 "$corpus" >/dev/null 2>"$corpus.log" ||
      { tail -n 40 "$corpus.log"; exit 1; }
    rm -rf "$corpus" "$corpus.log"
  done
}

case "${1:-}" in
  run)
    install_packages
    mapfile -t flags < <(hardened_flags)
    build build "${flags[@]}"
    exec build/window/tabulex
    ;;
  test)
    install_packages
    mapfile -t flags < <(hardened_flags)
    build build "${flags[@]}"
    run_tests build
    build build-asan -DTABULEX_SANITIZE=address -DTABULEX_BUILD_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      run_tests build-asan -L unit
    build build-tsan -DTABULEX_SANITIZE=thread -DTABULEX_BUILD_BENCH=OFF
    TSAN_OPTIONS=second_deadlock_stack=1 \
      run_tests build-tsan -L concurrency
    run_fuzzers
    build_package
    echo "All tests passed."
    ;;
  package)
    install_packages
    build_package
    ;;
  *)
    echo "usage: $0 run|test|package" >&2
    exit 2
    ;;
esac
