#include <gtest/gtest.h>

#include "common/windows/program_application.h"
#include "common/worker_context.h"
#include "signin/password_hash.h"
#include "support/test_paths.h"

namespace {

// A window that would wait for a lock on the program's thread fails the test under way.
void fail_the_test(const QString& statement)
{
  ADD_FAILURE() << "a lock that may wait was asked for on the program's thread: " << statement.toStdString();
}

// A question asked where nobody can answer it, in a worker of a run, fails the test under way.
void fail_on_question(const QString& question)
{
  ADD_FAILURE() << "a question was asked in a worker of a run: " << question.toStdString();
}

} // namespace

// Every test executable runs headless on Qt's offscreen platform, with one screen of 1366 x 768
// pixels at 96 dpi: the display the windows are tried on. As in the program, a window's handler
// that would wait for another workstation's lock on the program's thread is a fault, and fails the
// test; so is a question asked in a worker of a run, where nobody can answer it. Passwords are
// hashed at the least cost, as no test but the one of the hash's cost is about its strength, and a
// sign-in then takes no second.
int main(int argc, char** argv)
{
  set_password_hash_cost(least_password_hash_cost());
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" + source_path(QStringLiteral("tests/support/offscreen_1366x768.json")).toLocal8Bit());
  ProgramApplication app(argc, argv, &fail_the_test);
  on_worker_question(&fail_on_question);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
