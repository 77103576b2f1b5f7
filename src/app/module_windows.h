#pragma once

class WindowRegistry;

// Registers every module window this build has, so the menus can open them.
void register_module_windows(WindowRegistry& registry);
