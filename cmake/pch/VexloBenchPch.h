// The benchmarks' precompiled header: Google Benchmark (in every benchmark
// file), GTK and the JSON library (which most of them reach through the
// headers they time; the shared set has them only under clang) and the
// standard set. The benchmarks are compiled apart from the libraries and
// the tests, without the sanitizers, so they share a header of their own.
#pragma once

#include "VexloStdPch.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
