#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class QObject;

// The Alt letters of captions shown together: a window's buttons, the main window's menu bar, the
// buttons of a message window. Each caption gets a letter that none of the others has, so that Alt
// and the letter reaches it alone:
//  - a letter the caption marks itself ("E&xit", "&Exit") stays; of two captions marking one
//    letter the first keeps it, and the other is given one as if it marked none;
//  - a caption without one first takes the letter the program's captions take by habit, where it
//    is free ("Exit" X, "Cancel" C, "Save" S, "View Report" R: habit_letter());
//  - else the first free letter of the starts of its words (a word starts after anything that is
//    not a letter or digit), else any free letter or digit of it, the captions before it choosing
//    first; one gives up its letter for another of its own where a later caption would otherwise
//    go without;
//  - letters are A to Z and 0 to 9 whatever their case, and a doubled "&&" is a shown "&".
// A caption left no free letter stays without one. The caption otherwise reads as it did.
QStringList with_alt_letters(const QStringList& captions);

// The letter a caption of the program takes by habit (upper case), or none: "Exit" X, "Cancel" C,
// "Save" S, ...; the caption is compared whole, whatever its case.
QChar habit_letter(const QString& caption);

// The letter the caption marks ("&" before it), in upper case, or none.
QChar alt_letter(const QString& caption);

// Captions of objects shown together (buttons, entries of a menu bar: their "text" property) marked
// with with_alt_letters(). Each object keeps the caption it had before a letter was given to it
// as its own, so that marking again (a button shown or hidden) gives the letters anew; a caption
// set after a letter was given is its own.
void give_alt_letters(const QList<QObject*>& shown);
// The caption the object had before a letter was given to it.
QString own_caption(const QObject* object);
// Puts the object's own caption back (a button hidden gives its letter back).
void take_alt_letter_back(QObject* object);
