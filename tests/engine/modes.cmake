# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Algebraic and RPN modes, the operators and evaluation errors, a randomized
# run of the whole engine, and a fuzz target. Every test runs the engine in
# its own CalcTask.
tabulex_add_test(engine_modes_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/algebraic_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/rpn_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/operators_test.cpp
  LIBS tabulex_engine
  LABELS unit concurrency)

tabulex_add_test(engine_random_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_random_test.cpp
  LIBS tabulex_engine
  LABELS unit stress concurrency)

# Arbitrary bytes as keys through a calculator; built with clang's libFuzzer.
if(TABULEX_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES Clang)
  add_executable(fuzz_engine ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_engine.cpp)
  target_link_libraries(fuzz_engine PRIVATE tabulex_engine Threads::Threads)
  target_include_directories(fuzz_engine PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(fuzz_engine PRIVATE -fsanitize=fuzzer)
endif()
