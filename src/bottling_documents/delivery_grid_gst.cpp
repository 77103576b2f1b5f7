#include "bottling_documents/delivery_grid_gst.h"

#include "bottling_documents/delivery_pdf_text.h"
#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"
#include "pdf/druv_pdf.h"

#include <initializer_list>

namespace bottling_documents {

namespace {

using bottling::kind_in_set;

void verticals(QList<Rule>& rules, double y1, double y2, std::initializer_list<double> xs)
{
  for (double x : xs)
    rules << Rule{x, y1, x, y2};
}

void invoice_rules(QList<Rule>& rules)
{
  const PagePoint box = kStateCodeBox;
  rules << Rule{6.42, 5.45, 10.48, 5.45} << Rule{13.68, 5.45, 21.82, 5.45} << Rule{box.x, box.y, 20, box.y}
        << Rule{23.52, 5.45, 26.56, 5.45} << Rule{box.x, box.y, box.x, 5};
  verticals(rules, 5.45, 16.3, {7.93, 9.28});
  verticals(rules, 5, 16.3, {10.48, 12.01, 13.68, 15.72, 17.76, 19.79, 21.82, 23.52, 26.56});
  verticals(rules, 5.45, 16, {14.2, 16.23, 18.26, 24.54, 25.55});
  rules << Rule{20.29, 5, 20.29, 16};
}

void breakage_rules(QList<Rule>& rules, const QString& kind)
{
  const PagePoint box = kStateCodeBox;
  rules << Rule{10.64, 5.45, 14.71, 5.45} << Rule{6.42, 5.45, 8.96, 5.45} << Rule{box.x, box.y, 20, box.y}
        << Rule{19.63, 5.45, 27.73, 5.45};
  // Empties have a bottles and a shells column where the other kinds have cases, bottles and
  // shells; kind E is laid out as empties.
  if (kind_in_set(kind, bottling::kinds::kLaidOutAsEmpties))
    rules << Rule{7.75, 5.45, 7.75, 16.3};
  else
    verticals(rules, 5.45, 16.3, {7.26, 8.1});
  // The rules between a rate and its value and between a tax's rate and its amount stop above the
  // total band, whose totals span both columns: no rule runs through a total.
  verticals(rules, 5, 16.3, {8.96, 9.8, 10.64, 12, 13.36, 14.71, 15.89});
  rules << Rule{17.93, 5, 17.93, 16};
  verticals(rules, 5, 16.3, {19.63, 21.66, 23.67, 25.71});
  verticals(rules, 5.45, 16.3, {11.33, 12.68, 14.04});
  verticals(rules, 5.45, 16, {20.12, 22.14, 26.21});
  rules << Rule{box.x, box.y, box.x, 16.3} << Rule{24.2, 5.45, 24.2, 16};
  // Purchases carry the TCS box beside the amount in words.
  if (kind_in_set(kind, bottling::kinds::kPurchases))
    rules << Rule{24.2, 16.3, 24.2, 17.2} << Rule{27.74, 5, 27.74, 17.2} << Rule{24.2, 16.7, 29.4, 16.7};
  else
    rules << Rule{27.74, 5, 27.74, 16.3};
}

} // namespace

QList<Rule> gst_note_rules(int company, const QDate& document_date, const QString& kind)
{
  QList<Rule> rules = {{0.3, 2.45, 29.4, 2.45}, {9.3, 2.5, 9.3, 5},    {20, 2.5, 20, 5},
                       {0.3, 5, 29.4, 5},       {0.3, 5.8, 29.4, 5.8}, {4.9, 5, 4.9, 16.3}};
  if (bottling::gst_era(company, document_date)) {
    rules << Rule{6.42, 5, 6.42, 16.3};
    if (kind_in_set(kind, bottling::kinds::kSalesAndReturns))
      invoice_rules(rules);
    else
      breakage_rules(rules, kind);
  }
  rules << Rule{0.3, 16, 29.4, 16} << Rule{0.3, 16.3, 29.4, 16.3} << Rule{0.3, 17.2, 29.4, 17.2}
        << Rule{0.3, 19.8, 11.5, 19.8} << Rule{11.5, 17.2, 11.5, 20.6};
  return rules;
}

void DRAW_DELIVERY_GRID_GST(DruvPDF& pdf, int company, const QDate& document_date, const QString& kind,
                            const ColumnPlan& plan)
{
  pdf.PDFSetLineWidth(0.04);
  pdf.PDFDrawRectangle(0.3, 0.6, 29.1, 20);
  draw_rules(pdf, plan.rules(gst_note_rules(company, document_date, kind)));
  reset_pen(pdf);
}

} // namespace bottling_documents
