// Standard headers that most of the tree includes, compiled once per build
// into a precompiled header shared by every library. Only system headers
// belong here: a project header would rebuild everything when it changes.
// With clang also GTK and the JSON library, which most libraries reach
// through their headers: clang reads from a precompiled header only what a
// file uses, while GCC loads it whole, so GCC's stays the standard set.
#pragma once

#if defined(__clang__)
#include <gtk/gtk.h>

#include <nlohmann/json.hpp>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>
