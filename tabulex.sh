#!/usr/bin/env bash
# One entry point for setting up, building, running and testing Tabulex on Debian 12.
#   ./tabulex.sh run    install what is missing, build, start the calculator
#   ./tabulex.sh test   install what is missing, build, run every test
#                       (plain build, then AddressSanitizer+UBSan, then ThreadSanitizer)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build pkg-config
          libgtest-dev libgmock-dev libasound2-dev bc)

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

run_tests() {  # run_tests DIR [ctest options...]
  local dir=$1; shift
  ctest --test-dir "$dir" --output-on-failure -j "$(jobs)" "$@"
}

case "${1:-}" in
  run)
    install_packages
    build build
    if [ -x build/window/tabulex ]; then
      exec build/window/tabulex
    fi
    echo "The windowed calculator is not built yet; starting tabulex-batch on this terminal."
    echo "Type an expression and Enter; Ctrl-D ends."
    exec build/tools/tabulex-batch
    ;;
  test)
    install_packages
    build build
    run_tests build
    build build-asan -DTABULEX_SANITIZE=address -DTABULEX_BUILD_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      run_tests build-asan -L unit
    build build-tsan -DTABULEX_SANITIZE=thread -DTABULEX_BUILD_BENCH=OFF
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
      run_tests build-tsan -L concurrency
    echo "All tests passed."
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
