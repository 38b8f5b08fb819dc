# The build configurations, in one place (sourced by the scripts):
#  - tests: the README's test command and CI. AddressSanitizer and
#    UndefinedBehaviorSanitizer at -O0: a debug build compiles faster than an
#    optimised one, so the sanitizers cost no extra build in CI. It is
#    compiled with clang, which builds it in a little over half the CPU that
#    GCC takes (the release build stays with GCC, so the code keeps building
#    with both). Its debug information is the line tables and functions
#    (-g1), which is what the sanitizers' reports, the exception traces and
#    a debugger's backtraces read; the full form (-g, with every variable and
#    type) costs a sixth more CPU to build and is there for a debugging
#    session:
#    `bash scripts/test.sh build-debug -DVEXLO_SANITIZE=address,undefined
#    -DCMAKE_BUILD_TYPE=Debug`. The benchmarks are compiled here too (CI only
#    checks that they build);
#  - release: the program, optimised, with the same line tables and
#    functions for its debug information (the full form costs a ninth more
#    CPU there), and the benchmarks, built on request:
#    `scripts/build.sh build-rel -- vexlo_bench`;
#  - fuzz: clang with libFuzzer, only the fuzz targets and what they link,
#    optimised, with line tables for the reports' stacks (full debug
#    information costs a fifth more CPU there).
VEXLO_TEST_DIR=build
# In DWARF 4: binutils' addr2line, which the exception traces run, names the
# unity batch instead of the source file in clang's DWARF 5 line tables.
VEXLO_DEBUG_LINES=("-DCMAKE_CXX_FLAGS_DEBUG=-g1 -gdwarf-4" "-DCMAKE_C_FLAGS_DEBUG=-g1 -gdwarf-4")
VEXLO_TEST_CONFIG=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DVEXLO_SANITIZE=address,undefined
                   -DCMAKE_BUILD_TYPE=Debug "${VEXLO_DEBUG_LINES[@]}")
VEXLO_RELEASE_DIR=build-rel
VEXLO_RELEASE_CONFIG=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXLO_BUILD_TESTS=OFF
                      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
# The concurrent tests under ThreadSanitizer (their small program, CI only).
VEXLO_TSAN_DIR=build-tsan
# With clang too (two thirds of GCC's CPU).
VEXLO_TSAN_CONFIG=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DVEXLO_SANITIZE=thread
                   -DCMAKE_BUILD_TYPE=Debug -DVEXLO_BUILD_BENCH=OFF "${VEXLO_DEBUG_LINES[@]}")
VEXLO_TSAN_TARGET=vexlo_tsan_tests
VEXLO_FUZZ_DIR=build-fuzz
VEXLO_FUZZ_CONFIG=(-DVEXLO_BUILD_FUZZ=ON -DVEXLO_BUILD_TESTS=OFF -DVEXLO_BUILD_BENCH=OFF -DVEXLO_PCH=OFF
                   "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG"
                   "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG")
VEXLO_FUZZ_TARGET=vexlo_fuzzers

# What the sanitizers do when they find something: stop with a report.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
# The type-check reports on system libraries' own objects are suppressed
# (Tests/ubsan.supp).
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$PWD/Tests/ubsan.supp}"
# ThreadSanitizer cannot see how the uninstrumented GLib and GTK synchronise
# their own threads; their reports are suppressed (Tests/tsan.supp).
export TSAN_OPTIONS="${TSAN_OPTIONS:-suppressions=$PWD/Tests/tsan.supp}"
# The concurrent tests that CI also runs under ThreadSanitizer, in their own
# small test program (vexlo_tsan_tests, names prefixed "tsan."): the connect
# infos from several threads, REST calls while logins replace the token, the
# certificate checks and handshakes, the HTTP client, the WebSocket client,
# the screen-cast library's frame queue, the QUIC library's loopback
# connections, the communicator with its TCP and WebSocket clients, the
# camera filter's start/stop cycles, the blur engine's resizes, the
# screen-cast library's image callback cleared and its log level changed
# while frames flow, the voice receive side (the receiver filter's
# channels opened on the main thread, the synchronisation's ticks, the
# loopback through the real voice engine library), and the media graph's
# core: samples flowing while inputs come and go and a filter is wired and
# cut, and the layered bitrate adjuster switching layers while their
# servers announce and deliver.
VEXLO_TSAN_TESTS='^tsan\.(ConnectInfos\.AccessorsFromSeveralThreads|RESTEngine\.ConcurrentCalls|SecureSocket\.|HttpClient\.|WebSocketManager\.|PWCastFrameQueueStress\.|QuicLibrary\.|TcpNetworkClient\.|ClientCommunicator\.|WebSocketNetworkClient\.|EncryptedMediaThreads\.|CameraCaptureConcurrency\.|ImageBlurringConcurrency\.|VoiceReceiver\.|VideoAudioSync\.|VoiceLoopback\.|PWCastExports\.(ClearingTheImageCallbackWhileFramesFlowEndsItsCallsAtOnce|TheLogLevelChangesAtAnyTimeWhileFramesFlow)$|MediaGraphThreads\.)'
