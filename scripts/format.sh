#!/usr/bin/env bash
# Applies the house style to every C++ source of the tree.
cd "$(dirname "$0")/.." && git ls-files '*.h' '*.cpp' | xargs -r clang-format -i
