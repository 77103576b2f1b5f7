#include "common/alt_letters.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <functional>

namespace {

// The letters the program's captions mark where they mark one, the most usual where they differ
// ("E&xit" far more often than "&Exit"): a caption given no letter takes the same, so that Alt+X
// closes a window wherever Exit is.
struct Habit {
  const char* caption;
  char letter;
};
constexpr Habit kHabits[] = {
  {"Exit", 'X'},
  {"Cancel", 'C'},
  {"Close", 'C'},
  {"Abort", 'A'},
  {"Add", 'A'},
  {"Edit", 'E'},
  {"Delete", 'D'},
  {"Update", 'U'},
  {"Save", 'S'},
  {"Modify", 'M'},
  {"Apply", 'A'},
  {"OK", 'O'},
  {"View Report", 'R'},
  {"Print", 'P'},
  {"Print List", 'P'},
  {"Refresh", 'R'},
  {"Re-Post", 'R'},
  {"Shift", 'S'},
  {"Merge", 'M'},
  {"Copy", 'O'},
  {"Transfer", 'T'},
  {"Evaluate", 'L'},
  {"Down Load", 'O'},
  {"Work Date", 'W'},
  {"Change Emp", 'N'},
  {"Delete User", 'D'},
  {"Change Password", 'C'},
  {"New Financial Year", 'N'},
  {"Change Financial Year", 'H'},
};

QChar letter_of(QChar c)
{
  const QChar up = c.toUpper();
  return (up >= u'A' && up <= u'Z') || (up >= u'0' && up <= u'9') ? up : QChar();
}

// The caption without its letter mark ("&&", a shown "&", stays).
QString without_mark(const QString& caption)
{
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size() && caption[i + 1] != u'&')
      continue;
    plain += caption[i];
    if (caption[i] == u'&' && i + 1 < caption.size())
      plain += caption[++i];
  }
  return plain;
}

// The places of a caption without a mark where a letter could go, word starts first.
QList<qsizetype> letter_places(const QString& caption)
{
  QList<qsizetype> starts, rest;
  bool word_start = true;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      ++i; // the "&" it doubles
      word_start = true;
      continue;
    }
    if (!letter_of(caption[i]).isNull())
      (word_start ? starts : rest) << i;
    word_start = !caption[i].isLetterOrNumber();
  }
  return starts + rest;
}

// The letters a caption without a mark could take, in the order it would take them.
QList<QChar> letter_choices(const QString& caption)
{
  QList<QChar> letters;
  if (const QChar habit = habit_letter(caption); !habit.isNull() && caption.contains(habit, Qt::CaseInsensitive))
    letters << habit;
  for (const qsizetype at : letter_places(caption))
    if (const QChar l = letter_of(caption[at]); !letters.contains(l))
      letters << l;
  return letters;
}

// The caption with the letter marked where letter_places() first offers it.
QString with_letter(QString caption, QChar letter)
{
  for (const qsizetype at : letter_places(caption))
    if (letter_of(caption[at]) == letter)
      return caption.insert(at, u'&');
  return caption;
}

// Gives each caption that wants one a letter of `choices` (in `order`) that no other has: the first
// free one, or, where none is free, one that another gives up for another of its own choices (an
// augmenting path: as many captions get a letter as the letters allow). Letter -> caption.
void place_letters(const QList<QList<QChar>>& choices, const QList<qsizetype>& order, QHash<QChar, qsizetype>& owner)
{
  std::function<bool(qsizetype, QSet<QChar>&)> place = [&](qsizetype c, QSet<QChar>& tried) {
    for (const QChar l : choices[c]) {
      if (tried.contains(l))
        continue;
      tried.insert(l);
      const auto it = owner.constFind(l);
      if (it == owner.cend() || place(it.value(), tried)) {
        owner.insert(l, c);
        return true;
      }
    }
    return false;
  };
  for (const qsizetype c : order) {
    const auto free = std::find_if(choices[c].cbegin(), choices[c].cend(), [&](QChar l) { return !owner.contains(l); });
    if (free != choices[c].cend()) {
      owner.insert(*free, c);
      continue;
    }
    QSet<QChar> tried;
    place(c, tried);
  }
}

// The caption an object had before a letter was given to it, and the one it was given.
constexpr char kOwnCaption[] = "brim_own_caption";
constexpr char kGivenCaption[] = "brim_given_caption";

void set_caption(QObject* object, const QString& caption)
{
  if (object->property("text").toString() != caption)
    object->setProperty("text", caption);
}

} // namespace

QChar habit_letter(const QString& caption)
{
  const QString plain = without_mark(caption).trimmed();
  for (const Habit& h : kHabits)
    if (plain.compare(QLatin1String(h.caption), Qt::CaseInsensitive) == 0)
      return QChar::fromLatin1(h.letter);
  return {};
}

QChar alt_letter(const QString& caption)
{
  for (qsizetype i = 0; i + 1 < caption.size(); ++i)
    if (caption[i] == u'&') {
      if (caption[i + 1] != u'&')
        return letter_of(caption[i + 1]);
      ++i;
    }
  return {};
}

QStringList with_alt_letters(const QStringList& captions)
{
  // A caption's own letter stays, the first of two captions marking one letter keeping it.
  QSet<QChar> own;
  QList<qsizetype> without;
  for (qsizetype c = 0; c < captions.size(); ++c) {
    const QChar l = alt_letter(captions[c]);
    if (!l.isNull() && !own.contains(l))
      own.insert(l);
    else
      without << c;
  }
  QList<QList<QChar>> choices(captions.size());
  for (const qsizetype c : without)
    for (const QChar l : letter_choices(without_mark(captions[c])))
      if (!own.contains(l))
        choices[c] << l;
  // The habits first, then the other letters in the captions' order.
  QHash<QChar, qsizetype> owner;
  QList<qsizetype> rest;
  for (const qsizetype c : without) {
    const QChar habit = habit_letter(captions[c]);
    if (!habit.isNull() && choices[c].value(0) == habit && !owner.contains(habit))
      owner.insert(habit, c);
    else
      rest << c;
  }
  place_letters(choices, rest, owner);

  QStringList marked = captions;
  for (const qsizetype c : without)
    marked[c] = without_mark(captions[c]);
  for (auto it = owner.cbegin(); it != owner.cend(); ++it)
    marked[it.value()] = with_letter(marked[it.value()], it.key());
  return marked;
}

QString own_caption(const QObject* object)
{
  const QString text = object->property("text").toString();
  return text == object->property(kGivenCaption).toString() ? object->property(kOwnCaption).toString() : text;
}

void take_alt_letter_back(QObject* object)
{
  set_caption(object, own_caption(object));
}

void give_alt_letters(const QList<QObject*>& shown)
{
  QStringList captions;
  for (const QObject* object : shown)
    captions << own_caption(object);
  const QStringList marked = with_alt_letters(captions);
  for (qsizetype i = 0; i < shown.size(); ++i) {
    shown[i]->setProperty(kOwnCaption, captions[i]);
    shown[i]->setProperty(kGivenCaption, marked[i]);
    set_caption(shown[i], marked[i]);
  }
}
