#pragma once

struct AppContext;

// The stock tools of the maintenance window that run at once from their buttons, without a frame
// of their own. Each runs its work through run_tool (common/windows/busy_wait.h): the program
// answers while the work waits for another workstation, and a lock that workstation keeps past the
// lock wait is told in plain words, nothing changed.

namespace stores {

// "Generate / Repost UOM": asks first, regenerates on Yes, then says "Done" with what it made, or
// that another workstation is regenerating the units.
void BTN_UOM_Click(AppContext& ctx);

// "Load Forms": asks before replacing a register that has rows, then loads it and says "Transfer
// Done" with what it registered, or that another workstation is loading the register or using an
// account it names.
void BTN_LOAD_FORM_Click(AppContext& ctx);

} // namespace stores
