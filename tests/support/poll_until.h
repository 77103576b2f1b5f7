#pragma once

#include <chrono>
#include <functional>

// Waits for a state that announces itself by no signal, such as another connection of the test
// waiting for a lock: asks `reached` every 10 ms until it answers true or `limit` has passed (so that
// a fault cannot hang the test). True when the state was reached.
bool poll_until(const std::function<bool()>& reached, std::chrono::milliseconds limit = std::chrono::seconds(30));
