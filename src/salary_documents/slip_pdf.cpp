/*
 * Places slips on the pages of one PDF document and draws what each page needs around them. The
 * caller places a slip with place_next() or place_first(), then calls draw(), and calls finish()
 * once at the end. The pen position x_, y_ is shared by all of these: drawing moves it down, and
 * place_next() reads where it stopped to choose the next place. Rules are only collected while
 * slips are drawn and go on the page with its frame.
 */
#include "salary_documents/slip_pdf.h"

#include "common/app_context.h"
#include "salary_documents/slip_cells.h"

namespace {

constexpr double kRightEdge = 20.65;
constexpr double kLeftColumn = 0.3;
constexpr double kRightColumn = 10.73;
// A horizontal slip that ends below this leaves no room for another on its page.
constexpr double kLastBandEnd = 20;

struct Box {
  double x, y, w, h;
};
struct Line {
  double x1, y1, x2, y2;
};

// The boxes are 2 cm high and the text starts at 2.6, 12.3 and 22 in place_next(), so letterheads,
// frame lines and those starting heights have to be changed together.
const QList<Box> kHorizontalLetterheads = {{0.27, 0.3, 20.4, 2}, {0.27, 10.0, 20.4, 2}, {0.27, 20.0, 20.4, 2}};
const QList<Box> kVerticalLetterheads = {{0.3, 0.3, 10.0, 2}, {10.7, 0.3, 10.0, 2}};
const QList<Line> kHorizontalFrame = {{0.27, 2.3, 20.65, 2.3},   {0.27, 10.0, 20.65, 10.0}, {0.27, 12.0, 20.65, 12.0},
                                      {0.27, 20.0, 20.65, 20.0}, {0.27, 22.0, 20.65, 22.0}};
const QList<Line> kVerticalFrame = {{0.27, 2.3, 10.3, 2.3},  {10.73, 2.3, 20.65, 2.3},  {10.3, 0.27, 10.3, 29.4},
                                    {10.7, 0.27, 10.7, 29.4}, {0.27, 25.0, 10.3, 25.0}, {10.73, 25.0, 20.65, 25.0}};

const QString kAttribution = QStringLiteral("Computer generated salary slip");

} // namespace

SlipPdf::SlipPdf(AppContext& ctx, const SlipSettings& settings, const Files& files, bool view)
  : ctx_(ctx), settings_(settings), letterhead_(files.letterhead), pdf_(ctx, files.fonts),
    horizontal_(settings.horizontal())
{
  const QString title = QString::number(ctx.mCOMPANY_NUMBER) + QStringLiteral("SALARY_SLIP");
  pdf_.PDFTitle(title);
  pdf_.PDFFileName(files.output);
  pdf_.PDFView(view);
  pdf_.PDFWatermark(ctx.mCOMPANY_NAME);
  pdf_.PDFBeginDoc();
  pdf_.PDFSetLeftMargin(0.01);
  pdf_.PDFSetTopMargin(0);
}

void SlipPdf::place_next()
{
  if (horizontal_) {
    if (page_has_slips_ && y_ > kLastBandEnd)
      end_page();
    x_ = kLeftColumn;
    // The next band follows from where the last slip ended. From 0 the pen goes to 2.6, from 9 to
    // 12.3 and from 19 to 22. A slip that ran on to 14 has used up the second band, so the next
    // one starts at 22. A slip without a row leaves y_ at its start, which still leads on to the
    // following band.
    y_ = y_ > 10 ? 22 : y_ > 2 ? 12.3 : 2.6;
  } else {
    // The test is for exact equality, so the vertical layout has to leave x_ at the column's
    // value. After the right column, or at the very start, the line below picks the left one.
    if (page_has_slips_ && x_ == kRightColumn)
      end_page();
    y_ = 2.7;
    x_ = x_ == kLeftColumn ? kRightColumn : kLeftColumn;
  }
  start_slip_page();
}

void SlipPdf::place_first()
{
  rules_.clear();
  x_ = kLeftColumn;
  y_ = horizontal_ ? 2.6 : 2.7;
  start_slip_page();
}

void SlipPdf::start_slip_page()
{
  // Only the first slip placed on a page draws the letterheads; drawn again, they would cover
  // slips already there.
  if (page_has_slips_)
    return;
  page_has_slips_ = true;
  draw_letterheads();
}

void SlipPdf::end_page()
{
  // The frame belongs to the page being closed, so it is drawn before the new page opens. Setting
  // y_ to 0 then makes place_next() begin at the first band.
  draw_frame();
  pdf_.PDFNewPage();
  page_has_slips_ = false;
  rules_.clear();
  y_ = 0;
}

bool SlipPdf::finish()
{
  // New pages are opened only when a further slip is placed, so the last page is still waiting for
  // its frame here.
  if (page_has_slips_)
    draw_frame();
  pdf_.PDFEndDoc();
  return pdf_.written();
}

void SlipPdf::draw_letterheads()
{
  if (letterhead_.isEmpty())
    return;
  for (const Box& b : horizontal_ ? kHorizontalLetterheads : kVerticalLetterheads)
    pdf_.PDFImage(letterhead_, b.x, b.y, b.w, b.h, QString());
}

void SlipPdf::draw_frame()
{
  font(7);
  const QDateTime now = ctx_.clock->now();
  pdf_.PDFTextOut(kAttribution + slip_cells::blanks(57) + ctx_.APP_NAME + QStringLiteral(" - ")
                    + short_date_text(ctx_, now.date()) + QStringLiteral(" - ") + now.time().toString(QStringLiteral("HH:mm:ss")),
                  0.27, 29.6);
  pdf_.PDFSetLineWidth(0.01);
  pdf_.PDFDrawRectangle(0.27, 0.27, 20.4, 29.1, QString());
  for (const Line& l : horizontal_ ? kHorizontalFrame : kVerticalFrame)
    pdf_.PDFDrawLine(l.x1, l.y1, l.x2, l.y2);
  for (const QPointF& r : std::as_const(rules_))
    pdf_.PDFDrawLine(r.x(), r.y(), kRightEdge, r.y());
}

void SlipPdf::draw(const SalarySlip& slip)
{
  pdf_.PDFSetTextColor(PdfColor(0LL));
  // The place stays taken though nothing is drawn on it.
  if (!slip.has_row)
    return;
  if (horizontal_)
    horizontal_employee(slip);
  else
    vertical_employee(slip);
  for (qsizetype i = 0; i < slip.blocks.size(); ++i) {
    const SalaryBlock& b = slip.blocks[i];
    if (horizontal_) {
      // An arrear block begins below the signatures of the block before it, not over them.
      if (i > 0)
        y_ += 0.5;
      horizontal_block(slip, b);
    } else {
      // The arrear heading takes a line of its own above the block's own heading.
      if (!b.heading.isEmpty()) {
        font(9);
        write_line(b.heading);
      }
      vertical_block(slip, b);
    }
  }
}

void SlipPdf::font(int size)
{
  pdf_.PDFSetFont(1, size, 2);
}

void SlipPdf::write_line(const QString& text)
{
  write_at(text, y_);
  y_ += 0.3;
}

void SlipPdf::write_at(const QString& text, double y)
{
  pdf_.PDFTextOut(text, x_, y);
}

void SlipPdf::add_rule()
{
  // Meant to follow write_line(), which has already moved the pen down by 0.3: a line written at
  // 5.0 gets its rule at 5.05.
  rules_ << QPointF(x_, y_ - 0.25);
}

void SlipPdf::add_short_rule()
{
  rules_ << QPointF(x_ + 3.9, y_ - 0.25);
  // The small extra step keeps the next line clear of the rule.
  y_ += 0.05;
}

QString SlipPdf::payment_text(const SalarySlip& slip) const
{
  switch (slip.payment) {
  case SalarySlip::Payment::Cash:
    return QStringLiteral("Cash Received ______________________");
  case SalarySlip::Payment::Cheque:
    return QStringLiteral("Cheque Number ______________________ Cheque Amount ______________________");
  case SalarySlip::Payment::Bank:
    break;
  }
  return QStringLiteral("A/c  Name: %1    Bank A/c : %2    Bank Name: %3")
    .arg(slip.bank_account_name, slip.bank_account, slip.bank_name);
}
