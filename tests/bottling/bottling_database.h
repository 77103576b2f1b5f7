#pragma once

#include "support/connected_context.h"

#include <gtest/gtest.h>

#include <memory>

// One company database for every database test of the bottling folder: each test writes its own
// company, documents and vouchers, so the tests do not meet.
class BottlingDatabase : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  static ConnectedContext& shared() { return *context_; }
  static db::Connection& db() { return context_->ctx.CS_BRIMVALETTA; }

private:
  static std::unique_ptr<ConnectedContext> context_;
};
