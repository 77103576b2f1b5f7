#include "salary_documents/windows/report_choices.h"

#include "common/ansi_text.h"

#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShortcut>

QRadioButton* option_button(QWidget* parent, const QString& name, const QString& caption)
{
  auto* o = new QRadioButton(caption, parent);
  o->setObjectName(name);
  return o;
}

ClassCheckLists::ClassCheckLists(QWidget* parent, const QStringList& captions)
  : department(choice_list(parent, QStringLiteral("LST_DEPARTMENT"))),
    category(choice_list(parent, QStringLiteral("LST_CATEGORY"))), grade(choice_list(parent, QStringLiteral("LST_GRADE"))),
    level(choice_list(parent, QStringLiteral("LST_LEVEL"))), layout(new QGridLayout)
{
  const QList<QListWidget*> all = lists();
  for (int i = 0; i < all.size(); ++i) {
    auto* caption = new QLabel(captions.value(i), parent);
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption, 0, i);
    layout->addWidget(all[i], 1, i);
  }
  // The lists take the height; the captions keep to one line above them.
  layout->setRowStretch(1, 1);
}

PrinterTextViewer::PrinterTextViewer(QWidget* owner) : view_(new QPlainTextEdit(owner))
{
  view_->setObjectName(QStringLiteral("ViewPrint1"));
  view_->setWindowFlag(Qt::Window);
  view_->setReadOnly(true);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view_->resize(900, 600);
  view_->hide();
  // Esc closes it, as it closes every window of the program.
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), view_);
  QObject::connect(close, &QShortcut::activated, view_, &QWidget::close);
}

void PrinterTextViewer::show_file(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return;
  QString text = from_ansi(file.readAll());
  text.remove(u'\r');
  // Control characters steer the printer; on the screen they are left out, a form feed as a
  // page break line.
  text.replace(QChar(12), QStringLiteral("\n"));
  text.remove(QRegularExpression(QStringLiteral("\x1B" "C.|[\x01-\x08\x0E-\x1F]")));
  view_->setWindowTitle(path);
  view_->setPlainText(text);
  view_->show();
}
