/*
 * Reads the text of a find, a filter or a sort order, and tests criteria against a row. A Parser
 * turns criteria into groups of conditions, and matches() walks the groups, getting field values
 * through the caller's lookup and judging each condition with holds(). For the ordering operators,
 * holds() relies on compare(), which fixes how null, date, number and text values rank. No state
 * is kept between calls, so matches() parses its text anew each time. Text that does not parse
 * ends in fail(), which throws db::Error.
 */
#include "db/recordset_criteria.h"

#include "db/db_connection.h"

#include <QRegularExpression>

namespace recordset_criteria {
namespace {

struct Condition {
  QString field;
  QString op;     // = <> < > <= >= LIKE
  Value operand;  // Null for "= NULL"
};

// Conditions joined by AND, the groups joined by OR.
using Criteria = std::vector<std::vector<Condition>>;

// Being noreturn, it lets op() end on this call without returning a value.
[[noreturn]] void fail(const QString& text)
{
  throw db::Error(db::ProviderError::BadArguments,
                  QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                                 "conflict with one another: %1").arg(text));
}

// A recursive descent reader: i_ is the next unread character, and each step leaves it just past
// what it took. An object serves one parse() only, as i_ is not set back.
class Parser {
public:
  explicit Parser(const QString& text) : s_(text) {}

  Criteria parse()
  {
    // Starts with one empty group, since back() needs one. AND binds tighter than OR: "A = 1 OR B
    // = 2 AND C = 3" gives the groups {A = 1} and {B = 2, C = 3}.
    Criteria criteria{{}};
    for (;;) {
      // A condition is required on every pass, so an empty text and a trailing AND or OR both
      // fail.
      criteria.back().push_back(condition());
      skip_blanks();
      if (at_end())
        return criteria;
      if (keyword(QStringLiteral("AND")))
        continue;
      if (keyword(QStringLiteral("OR"))) {
        criteria.emplace_back();
        continue;
      }
      fail(s_);
    }
  }

private:
  bool at_end() const { return i_ >= s_.size(); }
  void skip_blanks()
  {
    while (!at_end() && s_[i_].isSpace())
      ++i_;
  }
  bool keyword(const QString& word)
  {
    skip_blanks();
    // The word must be followed by a blank or the end of the text, so OR is not found at the start
    // of ORDER.
    if (s_.mid(i_, word.size()).compare(word, Qt::CaseInsensitive) == 0
        && (i_ + word.size() >= s_.size() || s_[i_ + word.size()].isSpace())) {
      i_ += word.size();
      return true;
    }
    return false;
  }

  Condition condition()
  {
    Condition c;
    c.field = field_name();
    c.op = op();
    c.operand = operand();
    return c;
  }

  QString field_name()
  {
    skip_blanks();
    // Brackets allow a name with blanks or signs in it; the first ] ends it.
    if (!at_end() && s_[i_] == u'[') {
      const qsizetype end = s_.indexOf(u']', i_);
      if (end < 0)
        fail(s_);
      const QString name = s_.mid(i_ + 1, end - i_ - 1);
      i_ = end + 1;
      return name;
    }
    const qsizetype start = i_;
    while (!at_end() && (s_[i_].isLetterOrNumber() || s_[i_] == u'_' || s_[i_] == u'.'))
      ++i_;
    if (i_ == start)
      fail(s_);
    return s_.mid(start, i_ - start);
  }

  QString op()
  {
    skip_blanks();
    // The two-character signs come first, or "<=" would be taken as "<" with "=" left over for the
    // operand.
    for (const char* o : {"<=", ">=", "<>", "=", "<", ">"}) {
      const QString candidate = QString::fromLatin1(o);
      if (s_.mid(i_, candidate.size()) == candidate) {
        i_ += candidate.size();
        return candidate;
      }
    }
    if (keyword(QStringLiteral("LIKE")))
      return QStringLiteral("LIKE");
    fail(s_);
  }

  Value operand()
  {
    skip_blanks();
    if (at_end())
      fail(s_);
    const QChar q = s_[i_];
    if (q == u'\'' || q == u'#') {
      QString text;
      for (++i_;; ++i_) {
        if (at_end())
          fail(s_);
        if (s_[i_] == q) {
          // A doubled quote stands for one: 'it''s' gives it's. Dates have no such rule, so the
          // next # ends them.
          if (q == u'\'' && i_ + 1 < s_.size() && s_[i_ + 1] == q) {
            text += q;
            ++i_;
            continue;
          }
          ++i_;
          break;
        }
        text += s_[i_];
      }
      if (q == u'#') {
        const QDateTime dt = Value(text).toDateTime();
        if (!dt.isValid())
          fail(s_);
        return Value(dt);
      }
      return Value(text);
    }
    // Only the bare word gives a null operand; 'NULL' in quotes has already been returned as text.
    if (keyword(QStringLiteral("NULL")))
      return Value();
    // Digits may be missing before the point but not after it: "-.5E2" is read as -50. The number
    // always becomes a double.
    static const QRegularExpression number(QStringLiteral("^[-+]?\\d*\\.?\\d+([eE][-+]?\\d+)?"));
    const auto m = number.match(QStringView(s_).mid(i_));
    if (!m.hasMatch())
      fail(s_);
    i_ += m.capturedLength();
    return Value(m.captured().toDouble());
  }

  QString s_;
  qsizetype i_ = 0;
};

bool like(const QString& text, const QString& pattern)
{
  // '*' and '%' match any run of characters, '_' and '?' one character; without regard to case.
  QString rx;
  for (const QChar c : pattern) {
    if (c == u'*' || c == u'%')
      rx += QStringLiteral(".*");
    else if (c == u'_' || c == u'?')
      rx += u'.';
    else
      rx += QRegularExpression::escape(QString(c));
  }
  // The whole text has to match, not a part: "AB*" accepts "abc" but not "xab".
  const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return re.match(text).hasMatch();
}

bool holds(const Condition& c, const Value& v)
{
  // Null can only be tested with = and <>; any other operator against it is false.
  if (c.operand.isNull()) {
    if (c.op == QLatin1String("="))
      return v.isNull();
    if (c.op == QLatin1String("<>"))
      return !v.isNull();
    return false;
  }
  // A null field fails every comparison with a real operand, even <>, so "A <> 5" leaves out rows
  // where A is null.
  if (v.isNull())
    return false;
  if (c.op == QLatin1String("LIKE"))
    return like(v.toString(), c.operand.toString());
  const int cmp = compare(v, c.operand);
  if (c.op == QLatin1String("="))
    return cmp == 0;
  if (c.op == QLatin1String("<>"))
    return cmp != 0;
  if (c.op == QLatin1String("<"))
    return cmp < 0;
  if (c.op == QLatin1String(">"))
    return cmp > 0;
  if (c.op == QLatin1String("<="))
    return cmp <= 0;
  return cmp >= 0;
}

} // namespace

void validate_single(const QString& criterion)
{
  const Criteria c = Parser(criterion).parse();
  if (c.size() != 1 || c.front().size() != 1)
    fail(criterion);
}

void validate(const QString& criteria)
{
  Parser(criteria).parse();
}

bool matches(const QString& criteria, const Lookup& lookup)
{
  for (const auto& group : Parser(criteria).parse()) {
    bool all = true;
    for (const Condition& c : group) {
      // Fields are looked up as they are reached, so an unknown name throws only if no earlier
      // condition has settled the result.
      const std::optional<Value> v = lookup(c.field);
      if (!v)
        throw db::Error(db::ProviderError::ItemNotFound,
                        QStringLiteral("Item cannot be found in the collection: %1").arg(c.field));
      if (!holds(c, *v)) {
        all = false;
        break;
      }
    }
    if (all)
      return true;
  }
  return false;
}

int compare(const Value& a, const Value& b)
{
  if (a.isNull() || b.isNull())
    return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
  // One date or one number is enough to decide how both sides are compared, with dates tested
  // first; only then does text order apply.
  if (a.type() == Value::Type::DateTime || b.type() == Value::Type::DateTime) {
    const QDateTime x = a.toDateTime();
    const QDateTime y = b.toDateTime();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  if (a.isNumeric() || b.isNumeric()) {
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

std::vector<std::pair<QString, bool>> parse_sort(const QString& order)
{
  std::vector<std::pair<QString, bool>> keys;
  // Keys keep the order of the text, the first being the most significant. An empty text gives no
  // keys.
  for (const QString& part : order.split(u',', Qt::SkipEmptyParts)) {
    QStringList words = part.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty() || words.size() > 2)
      fail(order);
    bool descending = false;
    if (words.size() == 2) {
      const QString dir = words[1].toUpper();
      if (dir != QLatin1String("ASC") && dir != QLatin1String("DESC"))
        fail(order);
      descending = dir == QLatin1String("DESC");
    }
    QString field = words[0];
    if (field.startsWith(u'[') && field.endsWith(u']'))
      field = field.mid(1, field.size() - 2);
    keys.emplace_back(field, descending);
  }
  return keys;
}

} // namespace recordset_criteria
