// Takes back an earlier App::terminate(), so that App::run() runs the loop
// again and App::terminated() answers false: for a test program that goes
// on after a test ended the loop (the periodic web-service operations of
// the tests that follow would take the flag for the application's end).
// Main thread.
#pragma once

namespace q3x::ui::test {

void ClearAppTermination();

}  // namespace q3x::ui::test
