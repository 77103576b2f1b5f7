#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where things stand on the pages of a PDF written by our writer, read back from the file itself:
// every word as poppler reads it (pdftotext -bbox), every picture and every straight rule the
// content streams place. All in centimetres from the top left corner of the page.

struct PageBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

struct PlacedWord {
  QString text;
  PageBox box;
};

// A straight line from (x1, y1) to (x2, y2).
struct PageRule {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct PageLayout {
  int number = 0; // from 1
  double width = 0, height = 0;
  QList<PlacedWord> words;
  QList<PageBox> pictures;
  QList<PageRule> rules;
};

QList<PageLayout> page_layouts(const QString& pdf_path);

// Where a text of one or more words stands: the words one after the other on one line.
struct PhraseHit {
  int page = 0;
  PageBox box;
};
QList<PhraseHit> find_phrase(const QList<PageLayout>& pages, const QString& phrase);

// What is wrong with the page's text: a word that runs off the paper (poppler leaves out what lies
// beyond the edge, so a word cut there ends on it), two words drawn over each other, a word under
// a picture. Each complaint names the page and the words.
QStringList layout_faults(const QList<PageLayout>& pages);

// The words a vertical rule cuts through: a rule through a full stop or a bar is how the fixed
// column layouts mark their columns; through any other character it cuts a word.
QStringList words_cut_by_rules(const PageLayout& page);
