#pragma once

#include "db/db_connection.h"

#include <QString>

// A throwaway cluster of the test's own, which it may stop or restart without ending the sessions
// of the other tests on the run's cluster, and which keeps what it answered committed through a stop
// as a real server does. Its maintenance database is the test's to use.
class OwnCluster {
public:
  OwnCluster();
  ~OwnCluster();
  OwnCluster(const OwnCluster&) = delete;
  OwnCluster& operator=(const OwnCluster&) = delete;

  // Stopped at once, as a crash or a power cut stops it: its sessions end without a word to their
  // clients. Then started again.
  void restart_at_once();

  // The data source of its maintenance database, and a new connection to it.
  db::DataSource source() const;
  db::Connection connect() const;

private:
  // Runs scripts/pgtmp.sh with the action on the cluster's folder; a failure fails the test.
  void run(const char* action) const;

  QString dir_;
};
