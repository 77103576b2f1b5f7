#include "schema/code_columns.h"

namespace schema {
namespace {

constexpr CodeColumn kAccountColumns[] = {
  {"ac_day_opbal", "mcode"},         {"bill", "mcode"},                 {"book_info", "mcode"},
  {"book_info", "bcode"},            {"bottle", "party"},               {"bottle", "slcode"},
  {"bottle", "saletaxac"},           {"bottle", "transport"},           {"bottle", "drivercode"},
  {"bottle_booking", "party"},       {"bottle_booking", "slcode"},      {"bottle_booking", "saletaxac"},
  {"bottle_receving", "party"},      {"bottle_receving", "mcode"},      {"bottleouter", "party"},
  {"budget", "mcode"},               {"cheque_details", "mcode"},       {"dealer_rate", "code"},
  {"dealer_rate", "saleac"},         {"dealer_rate", "saletaxac"},      {"expense", "mcode"},
  {"gate_entry", "mcode"},           {"gate_entry", "transport"},       {"indent", "mcode"},
  {"ledger", "mcode"},               {"ledger", "concode"},             {"mktorder", "party"},
  {"mktship", "party"},              {"parameter", "abvr"},             {"paymentadvice", "mcode"},
  {"paymentadvice", "agent"},        {"paymentadvice", "asm"},          {"pending_transactions", "party"},
  {"ppcorder", "party"},             {"purchase", "mcode"},             {"quotation", "mcode"},
  {"scheader", "party"},             {"scheader", "ot_chg_ac"},         {"scheader", "cardbank"},
  {"scheader", "transport"},         {"st_information", "code"},        {"stbill", "mcode"},
  {"stbill", "consignee"},           {"stform", "party"},               {"stname", "mcode"},
  {"stname", "smcode"},              {"transport_diesel", "mcode"},     {"transport_type", "mcode"},
  {"transporter", "mcode"},          {"transporter", "dieselac"},       {"transporter", "maintac"},
  {"transporter", "frtac"},          {"transporter_bill", "mcode"},     {"transporter_bill", "party"},
  {"transporter_rate", "mcode"},     {"transporter_recovery", "mcode"}, {"transporter_summary", "mcode"},
  {"dealer_claims", "party"},        {"dealer_claims", "claimac"},      {"dealer_claims_dna", "party"},
  {"dealer_stock", "party"},         {"employee_master", "salaryac"},   {"employee_master", "imprestac"},
  {"employee_master", "advanceac"},  {"acname", "billto"},              {"acname_bs_group", "mcode"},
};

constexpr const char* kStockAccountColumns[] = {"party",      "accd",       "transport",  "nonovhdac",
                                                "nonovhdac1", "nonovhdac2", "nonovhdac3", "nonovhdac4",
                                                "nonovhdac5", "nonovhdac6", "nonovhdac7"};

constexpr CodeColumn kItemColumns[] = {
  {"mktorder", "icode"},  {"mktship", "icode"},   {"packing", "icode"},      {"ppcorder", "icode"},
  {"ppmstyle", "icode"},  {"ppostyle", "icode"},  {"ppostyle", "gicode"},    {"purchase", "iicode"},
  {"purchase", "oicode"}, {"quotation", "icode"}, {"st_day_opbal", "icode"}, {"stname_uom", "icode"},
  {"steval_item", "icode"},
};

constexpr const char* kStockItemColumns[] = {"icode"};

constexpr VoucherKeyTable kVoucherKeyTables[] = {
  {"bill", "fy"},     {"cheque_details", ""}, {"expense", "fy"}, {"paymentadvice", ""},
  {"stbill", "vcfy"}, {"taxchallan", ""},     {"tds_26q", ""},   {"transporter_recovery", "fy"},
  {"transporter_summary", "vcfy"},            {"dealer_claims", "vcfy"},
};

} // namespace

std::span<const CodeColumn> account_code_columns() { return kAccountColumns; }
std::span<const char* const> stock_account_code_columns() { return kStockAccountColumns; }
std::span<const CodeColumn> item_code_columns() { return kItemColumns; }
std::span<const char* const> stock_item_code_columns() { return kStockItemColumns; }
std::span<const VoucherKeyTable> voucher_key_tables() { return kVoucherKeyTables; }

} // namespace schema
