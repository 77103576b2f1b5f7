#pragma once

#include "common/services.h"

#include <memory>

// The desktop implementations of the services: Qt dialogs, the desktop's file opener and `lp`,
// the system clock, the host's names and network state, Qt TextToSpeech when it is installed.
std::unique_ptr<UserInterface> make_qt_user_interface();
std::unique_ptr<Desktop> make_system_desktop();
std::unique_ptr<Clock> make_system_clock();
std::unique_ptr<Machine> make_system_machine();
std::unique_ptr<Speech> make_system_speech();
