// A picture of part of another program's X display, written as a PNG (the
// artifact of tests that run the client under Xvfb).
#pragma once

#include <string>

namespace q3x::test {

// Reads AWidth × AHeight pixels at AX, AY of the root window of ADisplay
// (":N") and writes them to APath; false when the display or the picture
// could not be had.
bool SaveDisplayPng(const std::string& ADisplay, int AX, int AY, int AWidth, int AHeight,
                    const std::string& APath);

}  // namespace q3x::test
