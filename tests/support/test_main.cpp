#include <gtest/gtest.h>

#include "common/windows/program_application.h"
#include "common/worker_context.h"
#include "signin/password_hash.h"
#include "support/test_paths.h"

namespace {

// A fault of the program on its own thread (a lock that may wait, a write, an event delivered inside
// an open transaction) fails the test under way.
void fail_the_test(const QString& what)
{
  ADD_FAILURE() << "a fault of the program on its own thread: " << what.toStdString();
}

// A question asked where nobody can answer it, in a worker of a run, fails the test under way.
void fail_on_question(const QString& question)
{
  ADD_FAILURE() << "a question was asked in a worker of a run: " << question.toStdString();
}

} // namespace

// Every test executable runs headless on Qt's offscreen platform, with one screen of 1366 x 768
// pixels at 96 dpi: the display the windows are tried on. As in the program, what the program's
// thread may not do while it runs a window's handler (common/windows/program_application.h) is a
// fault, and fails the test; so is a question asked in a worker of a run, where nobody can answer
// it. Passwords are hashed at the least cost, as no test but the one of the hash's cost is about
// its strength, and a sign-in then takes no second.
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
