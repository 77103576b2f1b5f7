#pragma once

struct AppContext;

// The schema's long runs as a window starts them: each through run_tool, off the program's thread
// on connections of its own, its steps shown in the progress window, and what the run has to say
// (a company it could not reach, its summary, a lost connection) shown once it has ended.

// At sign-in, before a company is chosen: when a row of the company list (ctx.CS_START) asks for
// the upgrade, the user is told that the check begins, then every company that asks for it is
// upgraded, waiting for another workstation's upgrade of it as long as the session's lock wait.
// The run moves its own context through the companies: the workstation's sign-in state stays as
// the user left it. True when the upgrade ran.
bool run_upgrade_gate(AppContext& ctx);

// The signed-in company's upgrade (Check DataBase Change); its row is read again after it.
void check_company_database(AppContext& ctx);

// The signed-in company's views, routines and indexes made again (Create Views & Indexes), ending
// with the run's message.
void create_views_and_indexes(AppContext& ctx);
