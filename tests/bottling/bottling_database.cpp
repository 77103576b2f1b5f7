#include "bottling_database.h"

std::unique_ptr<ConnectedContext> BottlingDatabase::context_;

void BottlingDatabase::SetUpTestSuite()
{
  context_ = std::make_unique<ConnectedContext>();
  db().exec(QStringLiteral("INSERT INTO brimvaletta (company, currency, version) VALUES (1, 'INR', '24.01.01')"));
}

void BottlingDatabase::TearDownTestSuite()
{
  context_.reset();
}
