/*
 * Each case pairs captions as a caller gives them with the same captions after marking, where a
 * single & stands before the chosen letter. One accessor hands the whole table out by reference,
 * so tests of different callers can run through the same rows and compare their own result with
 * the marked list.
 */
#pragma once

// The Alt letters of captions shown together, as every caller must give them: a window's buttons,
// the buttons of the message window and the main window's menu bar all follow this one table.

#include <QStringList>

struct AltLetterCase {
  const char* label;
  QStringList captions;
  // Entry i belongs to caption i. Within a case no letter is marked twice, letter case aside: "AB"
  // and "A" give "A&B" and "&A", since A is the only letter the second has.
  QStringList marked;
};

inline const QList<AltLetterCase>& alt_letter_cases()
{
  // Built on the first call and kept until the program exits, so the reference returned stays
  // good.
  static const QList<AltLetterCase> cases{
    {"the first letter of a word", {"Master", "Leave", "Loans && Advances"}, {"&Master", "&Leave", "Loans && &Advances"}},
    {"a later word when the first letter is taken", {"Salary Data", "Sign Out"}, {"&Salary Data", "Sign &Out"}},
    {"any letter when every word's is taken", {"Salary", "System"}, {"&Salary", "S&ystem"}},
    {"letter case does not make a letter free", {"master", "Menu"}, {"&master", "M&enu"}},
    {"a word starts after any sign", {"Ready", "Re-Payment"}, {"&Ready", "Re-&Payment"}},
    {"a digit is a letter too", {"Form 12A", "Form 3A"}, {"&Form 12A", "Form &3A"}},
    {"Exit takes X by habit, before a word start", {"View Report", "Excel", "Exit"}, {"View &Report", "&Excel", "E&xit"}},
    {"a habit goes before the captions before it", {"Reports", "Re-Post"}, {"R&eports", "&Re-Post"}},
    {"a habit letter taken: the other rule", {"Close", "Cancel"}, {"&Close", "C&ancel"}},
    {"a letter the caption marks stays", {"&Exit", "Excel", "Cancel"}, {"&Exit", "E&xcel", "&Cancel"}},
    {"of two captions marking one letter the first keeps it", {"&Payee", "&Parameter"}, {"&Payee", "P&arameter"}},
    {"an earlier caption gives up a letter a later one needs", {"AB", "A"}, {"A&B", "&A"}},
    {"none when every letter is taken", {"Ab", "Ba", "AB"}, {"&Ab", "&Ba", "AB"}},
    {"a doubled ampersand is a shown one, never a letter",
     {"Save && Print Receipt", "Save"},
     {"Save && &Print Receipt", "&Save"}},
  };
  return cases;
}
