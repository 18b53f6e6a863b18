# SPDX-License-Identifier: MIT
# Sanitizer and fuzzing instrumentation in one place; every target links chromabox_sanitizers PRIVATE,
# so the flags reach this project's targets and nothing else.
add_library(chromabox_sanitizers INTERFACE)
if(CHROMABOX_SANITIZE OR CHROMABOX_FUZZ)
  target_compile_options(chromabox_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(chromabox_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
if(CHROMABOX_FUZZ)
  # libFuzzer steers by the coverage of the code under test, so everything built is instrumented;
  # only the fuzz targets themselves link libFuzzer's main (-fsanitize=fuzzer, in fuzz/).
  target_compile_options(chromabox_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()
