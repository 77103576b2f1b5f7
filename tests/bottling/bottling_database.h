#pragma once

#include "support/connected_context.h"

#include <gtest/gtest.h>

#include <memory>

// A company database of its own for each database test of the bottling folder: the re-post reads
// every document of a month, so one test's documents must not be there for the next, which may run
// in the same process.
class BottlingDatabase : public ::testing::Test {
protected:
  BottlingDatabase();
  ~BottlingDatabase() override;
  static ConnectedContext& shared() { return *context_; }
  static db::Connection& db() { return context_->ctx.CS_BRIMVALETTA; }

private:
  static std::unique_ptr<ConnectedContext> context_;
};
