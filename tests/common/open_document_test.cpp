// Showing a written document, and telling the user where it is when it cannot be shown.
#include "common/open_document.h"

#include "support/test_doubles.h"

#include <gtest/gtest.h>

namespace {

// Success is silent; a failure gives one message with the full path, so that the user can still
// find the saved file.
TEST(OpenDocument, TellsWhereTheFileIsOnlyWhenTheDesktopCannotOpenIt)
{
  const QString path = QStringLiteral("/home/clerk/BRIMVALETTA/REPORTS/1SALARY_SLIP.PDF");
  struct Case {
    const char* label;
    bool desktop_opens;
    QStringList messages;
  };
  const Case cases[] = {
    {"opened", true, {}},
    {"no viewer", false,
     {QStringLiteral("The file was saved as /home/clerk/BRIMVALETTA/REPORTS/1SALARY_SLIP.PDF but could not be opened.")}},
  };
  for (const Case& c : cases) {
    TestContext t;
    // The desktop double gives this as its answer, and open_document passes it on as its own
    // result.
    t.desktop->opens_files = c.desktop_opens;
    EXPECT_EQ(open_document(t.ctx, path), c.desktop_opens) << c.label;
    // The desktop is asked exactly once, whether or not it succeeds.
    ASSERT_EQ(t.desktop->calls.size(), 1) << c.label;
    EXPECT_EQ(t.desktop->calls[0].target, path) << c.label;
    EXPECT_EQ(t.ui->texts(), c.messages) << c.label;
  }
}

TEST(OpenDocument, TheChosenViewerIsAskedForTheFile)
{
  TestContext t;
  t.desktop->opens_files = false;
  // This overload takes the user interface and the desktop separately, and a viewer program last,
  // which the desktop double records as extra.
  EXPECT_FALSE(open_document(*t.ui, *t.desktop, QStringLiteral("/tmp/a.pdf"), QStringLiteral("/usr/bin/okular")));
  ASSERT_EQ(t.desktop->calls.size(), 1);
  EXPECT_EQ(t.desktop->calls[0].extra, QStringLiteral("/usr/bin/okular"));
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].kind, Prompt::Kind::MessageBox);
  EXPECT_EQ(t.ui->prompts[0].text, unopened_document_text(QStringLiteral("/tmp/a.pdf")));
}

} // namespace
