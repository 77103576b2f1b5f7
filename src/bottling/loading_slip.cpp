/*
 * Walks a loading slip line by line, asks the user about crates that are deleted or still in
 * stock, and has the answers written through the caller's writer. SlipLineReader cuts the file
 * into lines, check_crate() looks up the crate and asks, and write_crate_answer() updates the row
 * only while it still holds what was read. Counts and findings gather in one SlipCheck passed
 * through the steps; the report and the closing message are made from it after the last line or
 * after an answer that was not saved.
 */
#include "bottling/loading_slip.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/settings_files.h"
#include "common/texts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace bottling {
namespace {

constexpr qint64 kChunk = 1 << 16;

// Nulls in delrec, refdoc and inout are read as 0 and empty text, the same way
// write_crate_answer() compares them, so a row with nulls still matches its own reading. When
// several rows fit the condition, the one of lowest rowpos is taken.
std::optional<CrateRow> crate_row(db::Connection& conn, const QString& where, const QList<Value>& values)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT rowpos, icode, COALESCE(delrec, 0), COALESCE(refdoc, ''), "
                                                "COALESCE(inout, '') FROM packing WHERE %1 ORDER BY rowpos LIMIT 1")
                                   .arg(where),
                                 values);
  if (r.rows() == 0)
    return std::nullopt;
  return CrateRow{r.value(0, 0).toInt(), r.text(0, 1), static_cast<int>(r.value(0, 2).toInt()), r.text(0, 3), r.text(0, 4)};
}

// The reference ".." is what write_crate_answer() puts on a despatched crate; other text is shown
// as the despatching document. A deleted crate with refdoc F<2017-2018A=>15 reads "deleted,
// despatched by F<2017-2018A=>15".
QString crate_state(const CrateRow& crate)
{
  const QString refdoc = crate.refdoc.trimmed();
  QString state = refdoc.isEmpty()                ? QStringLiteral("in stock")
                  : refdoc == QLatin1String("..") ? QStringLiteral("marked as despatched")
                                                  : QStringLiteral("despatched by ") + refdoc;
  return crate.deleted() ? QStringLiteral("deleted, ") + state : state;
}

bool user_says_yes(AppContext& ctx, const QString& barcode, int text, const char* question)
{
  const QString prompt = GET_TEXT(ctx, 2444, QStringLiteral("Crate Barcode ")) + barcode
                         + GET_TEXT(ctx, text, QString::fromLatin1(question));
  return SHOW_MESSAGE(ctx, 1, prompt, QStringLiteral("68")) == msgbox::Yes;
}

// A question lies between the crate's reading and its writing: another workstation may have
// moved the crate meanwhile, or hold it. The write re-checks what the answer rested on; when that
// has changed, or the crate was held past the lock wait, the crate stays as the other workstation
// left it, and the user is told which.
QString left_elsewhere(AppContext& ctx, const QString& barcode, const CrateWritten& written, SlipCheck& check)
{
  QString outcome;
  if (written.write == CrateWrite::Held) {
    ++check.held;
    outcome = QStringLiteral("in use on another workstation past the wait: left as it is");
  } else {
    ++check.changed;
    outcome = QStringLiteral("changed meanwhile on another workstation (now %1): left as it is")
                .arg(written.now ? crate_state(*written.now) : QStringLiteral("removed"));
  }
  SHOW_MESSAGE(ctx, 1, GET_TEXT(ctx, 2444, QStringLiteral("Crate Barcode ")) + barcode + u' ' + outcome + u'.');
  return outcome;
}

// Asks about the crate as the slip names it and has what the user answers written; what was found
// and done, nothing when an answer could not be saved (the user has been told why), which ends the
// check.
std::optional<QString> check_crate(AppContext& ctx, const QString& barcode, const QDate& despatch,
                                   const CrateAnswerWriter& write, SlipCheck& check)
{
  std::optional<CrateRow> crate = crate_row(ctx.CS_BRIMVALETTA, QStringLiteral("company = $1 AND icode = $2"),
                                            {Value(ctx.mCOMPANY_NUMBER), Value(barcode)});
  if (!crate) {
    ++check.unknown;
    SHOW_MESSAGE(ctx, 1, GET_TEXT(ctx, 2445, QStringLiteral("Invalid Crate Barcode ")) + barcode + QLatin1Char('.'));
    return {QStringLiteral("not in the crate table")};
  }
  QStringList done;
  if (crate->deleted()) {
    // A refused recovery does not end the check of this crate: it goes on to the stock test below
    // with delrec as it was read.
    if (!user_says_yes(ctx, barcode, 2443, " Deleted. Recover in Stock ?")) {
      done << QStringLiteral("left deleted");
    } else {
      const std::optional<CrateWritten> w = write(CrateAnswer{*crate, CrateChange::Recover, {}});
      if (!w)
        return {};
      if (w->write != CrateWrite::Written)
        return {left_elsewhere(ctx, barcode, *w, check)};
      // The copy must follow the row just written: write_crate_answer() compares delrec with it,
      // and with the old value a despatch after the recovery would match no row and be reported as
      // a change by another workstation.
      crate->delrec = 0;
      ++check.recovered;
      done << QStringLiteral("recovered in stock");
    }
  }
  // The state is worded with delrec 0 because the deletion is already told in the first part of
  // the finding, as in "left deleted, despatched by F<2017-2018A=>15".
  if (!crate->in_stock())
    return {(done << crate_state(CrateRow{crate->rowpos, crate->icode, 0, crate->refdoc, crate->inout}))
              .join(QStringLiteral(", "))};
  if (!user_says_yes(ctx, barcode, 2442, " still in stock. Mark as Despatched ?"))
    return {(done << QStringLiteral("left in stock")).join(QStringLiteral(", "))};
  const std::optional<CrateWritten> w = write(CrateAnswer{*crate, CrateChange::Despatch, despatch});
  if (!w)
    return {};
  if (w->write != CrateWrite::Written)
    return {left_elsewhere(ctx, barcode, *w, check)};
  ++check.marked;
  return {(done << QStringLiteral("marked as despatched on ") + Value(despatch).toString()).join(QStringLiteral(", "))};
}

// What the user is told at the end: a few lines, however long the slip; the findings are in the
// report.
QString summary(const SlipCheck& check)
{
  // Lines are numbered from 1, so a stopped_at of 0 means that no answer stopped the check.
  const QString stopped = check.stopped_at > 0
                            ? QStringLiteral(
                                " Stopped at line %1, whose answer was not saved: the lines after it were not checked.")
                                .arg(check.stopped_at)
                            : QString();
  return QStringLiteral("%1 crates: %2 marked as despatched, %3 recovered in stock, %4 not in the crate table, %5 "
                        "changed meanwhile, %6 in use on another workstation; %7 lines passed over.%8")
    .arg(check.barcodes)
    .arg(check.marked)
    .arg(check.recovered)
    .arg(check.unknown)
    .arg(check.changed)
    .arg(check.held)
    .arg(check.skipped)
    .arg(stopped);
}

void write_slip_report(AppContext& ctx, const QString& slip, const QDate& despatch, SlipCheck& check)
{
  QStringList lines{ctx.mCOMPANY_NAME,
                    QStringLiteral("Loading slip %1, despatch date %2").arg(QFileInfo(slip).fileName(), Value(despatch).toString()),
                    QString()};
  for (const SlipFinding& f : std::as_const(check.findings))
    lines << f.text();
  lines << QString() << summary(check);
  const QString path = loading_slip_report_path(ctx);
  check.report_error = write_report(path, lines);
  if (check.report_error.isEmpty())
    check.report = path;
}

} // namespace

QString loading_slip_folder()
{
  return install_path(QStringLiteral("PT"));
}

QStringList loading_slip_files(const QString& folder)
{
  // The name must begin with LS and end in .TXT, in either case: ls12.txt is taken, XLS1.TXT is
  // not.
  static const QRegularExpression slip(QStringLiteral("^LS.*\\.TXT$"), QRegularExpression::CaseInsensitiveOption);
  QStringList files;
  for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (slip.match(name).hasMatch())
      files << name;
  return files;
}

std::optional<QString> not_a_barcode(const QString& barcode)
{
  // The barcode arrives trimmed, so a tab at either end is gone by now; one inside it, as between
  // two codes, is refused with code 9.
  for (const QChar c : barcode)
    if (c.category() == QChar::Other_Control)
      return QStringLiteral("not a crate barcode (it holds the control character of code %1): passed over")
        .arg(c.unicode());
  return std::nullopt;
}

std::optional<QString> loading_slip_barcode(const QString& line)
{
  const qsizetype comma = line.indexOf(QLatin1Char(','));
  if (comma < 0)
    return std::nullopt;
  // Everything after the first comma belongs to the barcode, later commas too: "12, C0045 " gives
  // "C0045", and "12,C1,5" gives "C1,5".
  const QString barcode = line.mid(comma + 1).trimmed();
  if (barcode.isEmpty())
    return std::nullopt;
  return barcode;
}

bool SlipLineReader::open()
{
  if (!file_.open(QIODevice::ReadOnly))
    return false;
  // Peeking leaves the file position at the start, so only the encoding mark is skipped and the
  // sampled text is read again as part of the first lines. The decoder is made here once, which is
  // why open() must succeed before next() is called.
  const EncodingMark mark = text_encoding_of(file_.peek(kEncodingSample));
  file_.skip(mark.length);
  decoder_.emplace(mark.encoding);
  return true;
}

bool SlipLineReader::read_more()
{
  // Text already handed out is dropped and the rest moves to the front, so a position found in the
  // buffer before this call no longer holds after it; next() searches again for that reason.
  buffer_.remove(0, pos_);
  pos_ = 0;
  const QByteArray chunk = file_.read(kChunk);
  if (chunk.isEmpty()) {
    at_end_ = true;
    return false;
  }
  buffer_ += decoder_->decode(chunk);
  return true;
}

// Called when the rest of the buffer holds no line end, so clearing it loses nothing of a later
// line. The long line is thrown away chunk by chunk, which keeps memory bounded, and reading
// resumes just behind its line feed.
void SlipLineReader::read_past_line_end()
{
  for (;;) {
    buffer_.clear();
    pos_ = 0;
    if (!read_more())
      return;
    const qsizetype lf = buffer_.indexOf(u'\n');
    if (lf >= 0) {
      pos_ = lf + 1;
      return;
    }
  }
}

std::optional<SlipLineReader::Line> SlipLineReader::next()
{
  for (;;) {
    const qsizetype lf = buffer_.indexOf(u'\n', pos_);
    const qsizetype end = lf >= 0 ? lf : buffer_.size();
    // A line is taken once its end is read, or once it is known to be too long.
    if (lf < 0 && !at_end_ && end - pos_ <= kMaxSlipLine + 1) {
      // One character above the limit is still waited on: a line of exactly kMaxSlipLine
      // characters may have its carriage return in the buffer while the line feed comes with the
      // next chunk.
      read_more();
      continue;
    }
    // Text after the last line feed is a line of its own, but a closing line feed adds none:
    // "a\nb" gives two lines, "a\n" gives one.
    if (lf < 0 && pos_ >= buffer_.size())
      return std::nullopt;
    qsizetype stop = end;
    if (lf >= 0 && stop > pos_ && buffer_[stop - 1] == u'\r')
      --stop;
    // The length is measured without the carriage return, so a line of kMaxSlipLine characters is
    // whole and one more character makes it cut.
    Line line{buffer_.mid(pos_, std::min(stop - pos_, kMaxSlipLine)), stop - pos_ > kMaxSlipLine};
    if (lf >= 0)
      pos_ = lf + 1;
    else if (at_end_)
      pos_ = buffer_.size();
    else
      read_past_line_end();
    return line;
  }
}

QString SlipFinding::text() const
{
  // Barcode and outcome go in with one arg() call, so a percent sign and digit inside a barcode
  // are not taken for the next placeholder.
  return barcode.isEmpty() ? QStringLiteral("Line %1: %2").arg(line).arg(outcome)
                           : QStringLiteral("Line %1: %2 %3").arg(line).arg(barcode, outcome);
}

QString loading_slip_report_path(const AppContext& ctx)
{
  return user_report_path(ctx, QStringLiteral("PTCheck.TXT"));
}

// The WHERE clause repeats the values the user's answer rested on, so the check and the change are
// one statement and no other write can slip in between. One row changed gives the default result;
// none means that the row was altered or removed since it was read.
CrateWritten write_crate_answer(db::Connection& conn, const CrateAnswer& answer)
{
  const CrateRow& read = answer.read;
  QList<Value> values{Value(read.rowpos), Value(read.icode), Value(read.delrec), Value(read.refdoc), Value(read.inout)};
  QString set = QStringLiteral("delrec = 0");
  // Despatch also clears delrec, while a recovery touches nothing else. The date is bound only
  // here, where the statement has a $6 to take it.
  if (answer.change == CrateChange::Despatch) {
    set = QStringLiteral("inout = 'O', refdoc = '..', refdocdt = $6, delrec = 0");
    values << Value(answer.despatch);
  }
  try {
    if (conn
          .exec(QStringLiteral("UPDATE packing SET %1 WHERE rowpos = $1 AND icode IS NOT DISTINCT FROM $2 "
                               "AND COALESCE(delrec, 0) = $3 AND COALESCE(refdoc, '') = $4 AND COALESCE(inout, '') = $5")
                  .arg(set),
                values)
          .affected_rows()
        == 1)
      return {};
  } catch (const db::Error& e) {
    // Only a wait for a held row becomes a result; other database errors go on to the caller.
    if (!held_by_another_workstation(e))
      throw;
    return {CrateWrite::Held, std::nullopt};
  }
  // Looked up by rowpos and not by barcode, so a crate given another code meanwhile is still
  // found. With the row gone the result holds no crate, which the user sees as "removed".
  return {CrateWrite::ChangedMeanwhile, crate_row(conn, QStringLiteral("rowpos = $1"), {Value(read.rowpos)})};
}

SlipCheck CHECK_PT_LOADING_SLIP(AppContext& ctx, const QString& path, const QDate& despatch,
                                const CrateAnswerWriter& write)
{
  SlipCheck check;
  SlipLineReader reader(path);
  if (!reader.open()) {
    SHOW_MESSAGE(ctx, 1, QStringLiteral("Cannot read %1").arg(QDir::toNativeSeparators(path)));
    return check;
  }
  check.read = true;
  long long number = 0;
  while (const std::optional<SlipLineReader::Line> line = reader.next()) {
    // Blank and overlong lines count too, so the number in a finding is the line's place in the
    // slip. Blank ones are neither reported nor added to the lines passed over.
    ++number;
    const auto pass_over = [&](const QString& why) {
      ++check.skipped;
      check.findings << SlipFinding{number, {}, why};
    };
    if (line->cut) {
      pass_over(QStringLiteral("longer than %1 characters: passed over").arg(kMaxSlipLine));
      continue;
    }
    if (line->text.trimmed().isEmpty())
      continue;
    const std::optional<QString> barcode = loading_slip_barcode(line->text);
    if (!barcode) {
      pass_over(QStringLiteral("no crate barcode: passed over"));
      continue;
    }
    if (const std::optional<QString> why = not_a_barcode(*barcode)) {
      pass_over(*why);
      continue;
    }
    // Counted before the crate is looked up, so the total includes unknown crates and the one at
    // which the check may stop.
    ++check.barcodes;
    const std::optional<QString> outcome = check_crate(ctx, *barcode, despatch, write, check);
    if (!outcome) {
      // Leaving the loop keeps what was done so far: the report and the summary below are still
      // made, and name this line.
      check.stopped_at = number;
      check.findings << SlipFinding{number, *barcode, QStringLiteral("not saved: the check stopped here")};
      break;
    }
    check.findings << SlipFinding{number, *barcode, *outcome};
  }
  write_slip_report(ctx, path, despatch, check);
  const QString listed = check.report_error.isEmpty()
                           ? QStringLiteral("Every line is listed in %1.").arg(QDir::toNativeSeparators(check.report))
                           : check.report_error;
  SHOW_MESSAGE(ctx, 1, GET_TEXT(ctx, 2441, QStringLiteral("Checked")) + u'\n' + summary(check) + u'\n' + listed);
  return check;
}

} // namespace bottling
