#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The company's coded lookup lists, kept in PARAMETER and told apart by TYPE: departments,
// designations, cities, loan types, books, warehouses, quality checks and the rest. Each list is
// described once here: its keyword, caption, the limits and derivations of its names, and the
// fields the lookup-list editor shows for it. The editor and the save read this table.

// A caption and the number of its text in the language tables (0: never translated).
struct Caption {
  QString text;
  int number = 0;
};

// How an abbreviation left empty is made from the description.
enum class AbvrDerivation {
  FirstCharacters, // the first `derived_length` characters
  WithoutBlanks,   // quality checks: without blanks, cut
  StoreName,       // warehouses: without blanks, "/", "\", "-" and ".", cut
  None,            // pack sizes: none (the display sequence takes the code instead)
};

// One of the four detail rows: a text box or a combo under a label, or nothing.
struct DetailRow {
  enum class Kind { Hidden, Text, Combo };
  Kind kind = Kind::Hidden;
  Caption caption;
  QList<Caption> items; // a combo's items
  bool wide = false;    // a combo as wide as its longest item
};

// What a check-box list of the detail area lists.
enum class ListSource {
  None,
  FormTypes,       // the form types ("E"), by abbreviation
  Departments,     // the departments ("D"), by abbreviation
  Series,          // the inward and outward series of every warehouse
  RelatedClasses,  // "OTHERS" and "MEDICAL"
  RateCategories,  // the rate categories ("R"), by description
  Warehouses,      // the warehouses ("F"), by abbreviation
};

struct LookupType {
  QString type;
  Caption caption;
  QString typeid_keyword;
  int description_limit = 50;
  int abvr_limit = 10;
  AbvrDerivation derivation = AbvrDerivation::FirstCharacters;
  int derived_length = 10;
  bool description_shown = true;
  bool abvr_shown = true;
  bool abvr_enabled = true;
  Caption abvr_caption{QStringLiteral("Abriviation"), 6561};
  std::array<DetailRow, 4> rows{};
  ListSource form_list = ListSource::None; // LST_FORM
  Caption form_caption;
  ListSource p5_list = ListSource::None;   // LST_P5
  Caption p5_caption;
  bool sequence_shown = false;             // TXT_SEQUENCE
  Caption sequence_caption;
  int sequence_length = 4;
  bool moves_up = false;
  bool moves_down = false;
  bool renumbered_on_open = false;         // kept in order of (display sequence and) description
  bool tall = false;                       // the detail area needs the room of its lists
  bool description_is_abvr = false;        // only the abbreviation is entered
  bool abvr_unique = true;                 // no two entries of the list share an abbreviation
  bool book = false;
};

// The 42 lists in the editor's order.
const QList<LookupType>& lookup_types();
// The list of a TYPE; nullptr for an unknown one.
const LookupType* find_lookup_type(const QString& type);

// Text of the list types used by more than their own description.
inline const QString kBookType = QStringLiteral("BOOK");
inline const QString kLoanType = QStringLiteral("LOAN");
inline const QString kTripTypes = QStringLiteral("TRIP TYPES");
