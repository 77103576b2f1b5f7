/*
 * Swaps in a stricter rule for the object's life, then restores the former one. Faults gather in
 * one shared list, which outlives the object until the next clears it.
 */
#include "support/strict_program_thread.h"

namespace {

QStringList kept;

void keep(const QString& what)
{
  kept << what;
}

} // namespace

StrictProgramThread::StrictProgramThread() : before_(db::program_thread_rule())
{
  kept.clear();
  db::ProgramThreadRule strict = before_;
  strict.fault = &keep;
  strict.reads_only = true;
  strict.no_events_in_transactions = true;
  db::install_program_thread_rule(strict);
}

StrictProgramThread::~StrictProgramThread()
{
  db::install_program_thread_rule(before_);
}

QStringList StrictProgramThread::faults()
{
  return kept;
}

void StrictProgramThread::clear()
{
  kept.clear();
}
