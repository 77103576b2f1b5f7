#pragma once

#include <QDate>
#include <QString>

#include <optional>

// A line of a bottling document (a BOTTLE row), which is also the form of the rate rows a line
// takes its rates from, and the product and party rows the GST valuation reads, as plain values:
// what builds a plan from them needs nothing of the database. The table's columns are described
// once, beside these rows (bottle_line_map(), bottle_row_maps.h). Null numbers read as 0 unless a
// member is optional: PACK is, because a Null pack counts as 0 in some rules and as 1 in others.

namespace bottling {

struct BottleLine {
  int rowpos = 0;
  // key and header
  int company = 0;
  QString fill_empty; // kind code
  QString series;
  int sn = 0;
  QDate edt;
  QString party;
  QString billto;
  QString saleman;
  QString currency;
  QString euser;
  QString esystem;
  QString chno; // the party's challan or bill of lading
  QDate chdt;
  QString vehno;
  QString porno; // the party's order
  QDate pordt;
  std::optional<double> currency_rate;
  std::optional<double> frtintopty; // set: the party charges the inward freight
  // product
  QString id;
  QString qty;
  QString prod;
  QString type; // stock category, or the sub-type of an empties document
  // quantity
  double complete = 0;
  double bottle = 0;
  double shell = 0;
  std::optional<double> pack;
  double edpack = 0;
  double leak = 0;
  double burst = 0;
  double expbot = 0;
  double brkbot = 0;
  double rejbot = 0;
  double shortbot = 0;
  double openbs = 0;
  double brkcas = 0;
  double rejcas = 0;
  double shortcas = 0;
  // rates, per case unless said
  double filledrate = 0;
  double bottlerate = 0; // one empty bottle
  double shellrate = 0;  // one shell
  QString shelltp;
  double frtin = 0;
  double insurance = 0;
  double mrp = 0; // one unit
  QString excisetp;
  double excise = 0;
  double bed = 0;
  double sed = 0;
  double edcess = 0;
  double shedcess = 0;
  double frt = 0;
  double roc = 0;
  double discount = 0;
  double cst = 0;
  double lst = 0;
  double taxcess = 0;
  double schg = 0;
  QString othertaxtype; // a null text when the column is Null
  double othertax = 0;
  double clearancefee = 0;
  double permitfee = 0;
  double agentcomm = 0;
  double tcspcnt = 0;
  // amounts
  double filledamt = 0;
  double frtinamt = 0;
  double insuranceamt = 0;
  double emptyamt = 0;
  double bedamt = 0;
  double sedamt = 0;
  double edcessamt = 0;
  double shedcessamt = 0;
  double frtamt = 0;
  double rocamt = 0;
  double discountam = 0;
  double cstamt = 0;
  double lstamt = 0;
  double schgamt = 0;
  double taxcessamt = 0;
  double othertaxamt = 0;
  double clearancefeeamt = 0;
  double permitfeeamt = 0;
  double agentcommamt = 0;
  double tcsamt = 0;
  // accounts of the line
  QString slcode;
  QString saletaxac;
  // A rate chart row (DEALER_RATE) as a line: it keeps its sale account in SALEAC, and its day is
  // its first valid day, not a document date.
  bool rate_chart_row = false;
  QString saleac;
  QDate wef;
};

// What the GST valuation reads of the line's product (BOTTLE_MASTER).
struct BottleProduct {
  bool empty_return = false;
  double emptytaxpcnt = 0;
  double bottlerate = 0;
  double shellrate = 0;
};

// What the GST valuation reads of the line's party (ACNAME).
struct BottleParty {
  double tcspcnt = 0;
  bool purc_gst_b4_disc = false;
};

} // namespace bottling
