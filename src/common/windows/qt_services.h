#pragma once

#include "common/services.h"

#include <chrono>
#include <memory>

// The desktop implementations of the services: Qt dialogs, the desktop's file opener and `lp`,
// the system clock, the host's names and network state, Qt TextToSpeech when it is installed.
// A wait (UserInterface::wait_begins) shows its window once it has lasted `wait_window_after`.
std::unique_ptr<UserInterface> make_qt_user_interface(std::chrono::milliseconds wait_window_after = std::chrono::milliseconds(1500));
std::unique_ptr<Desktop> make_system_desktop();
std::unique_ptr<Clock> make_system_clock();
std::unique_ptr<Machine> make_system_machine();
std::unique_ptr<Speech> make_system_speech();
