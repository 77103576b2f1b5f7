/*
 * Gives each test a new connected context with company 1 in it, released when the test ends.
 */
#include "bottling_database.h"

std::unique_ptr<ConnectedContext> BottlingDatabase::context_;

BottlingDatabase::BottlingDatabase()
{
  context_ = std::make_unique<ConnectedContext>();
  db().exec(QStringLiteral("INSERT INTO brimvaletta (company, currency, version) VALUES (1, 'INR', '24.01.01')"));
}

BottlingDatabase::~BottlingDatabase()
{
  context_.reset();
}
