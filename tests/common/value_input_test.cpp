// What a tool's work may be given, decided as the program is built: values, and nothing that
// reaches what the caller keeps under another name.
#include "common/windows/value_input.h"

#include <QLatin1StringView>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <span>
#include <string_view>

namespace {

enum class Kind { Payment, Receipt };
enum Plain { One, Two };

struct Document {
  QString series;
  int sn = 0;
};
// A struct of values, structs and containers of values among them, with functions of its own.
struct Request {
  Kind kind = Kind::Payment;
  QDate from, to;
  std::optional<double> amount;
  QStringList codes;
  QList<Document> documents;
  QMap<QString, std::pair<int, QChar>> marks;
  Document first;
  bool empty() const { return codes.isEmpty(); }
};
struct Nothing {};
// A row of a grid with a fixed number of flags.
struct Flags {
  QString option;
  std::array<bool, 4> rights{};
};
// A struct of as many members as the largest record a window hands a tool.
struct Record {
  QString m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20;
  std::optional<double> m21, m22, m23, m24, m25, m26, m27, m28, m29, m30;
  QDate m31, m32, m33, m34, m35;
};

// Structs that hold a reference to what the caller keeps, under one name or another.
struct WithPointer {
  int n = 0;
  QLineEdit* field = nullptr;
};
struct WithReference {
  const QString& text;
};
struct WithRefWrapper {
  std::reference_wrapper<QLineEdit> field;
};
struct WithGuardedPointer {
  QString text;
  QPointer<QLineEdit> field;
};
struct WithView {
  QStringView text;
};
struct WithFunction {
  std::function<int()> reads;
};
struct WithArrayOfPointers {
  std::array<QLineEdit*, 2> fields{};
};
struct InnerWithPointer {
  int* at = nullptr;
};
struct WithInnerPointer {
  QString text;
  QList<InnerWithPointer> inner;
};
// A class of its own: not plain data, whatever it holds.
class Window final {
public:
  explicit Window(QLineEdit* field) : field_(field) {}

private:
  QLineEdit* field_;
};

} // namespace

// Accepted.
static_assert(ValueInput<int>);
static_assert(ValueInput<double>);
static_assert(ValueInput<bool>);
static_assert(ValueInput<qsizetype>);
static_assert(ValueInput<Kind>);
static_assert(ValueInput<Plain>);
static_assert(ValueInput<QChar>);
static_assert(ValueInput<QString>);
static_assert(ValueInput<QByteArray>);
static_assert(ValueInput<QDate>);
static_assert(ValueInput<QTime>);
static_assert(ValueInput<QDateTime>);
static_assert(ValueInput<std::string>);
static_assert(ValueInput<QStringList>);
static_assert(ValueInput<std::optional<QDate>>);
static_assert(ValueInput<std::vector<int>>);
static_assert(ValueInput<QSet<QString>>);
static_assert(ValueInput<QMap<QString, double>>);
static_assert(ValueInput<QHash<int, QStringList>>);
static_assert(ValueInput<std::map<QString, std::optional<double>>>);
static_assert(ValueInput<std::pair<QString, int>>);
static_assert(ValueInput<std::tuple<int, QString, QDate>>);
static_assert(ValueInput<int (*)(const QString&)>);
static_assert(ValueInput<Document>);
static_assert(ValueInput<Request>);
static_assert(ValueInput<Nothing>);
static_assert(ValueInput<Record>);
static_assert(ValueInput<QList<Request>>);
static_assert(ValueInput<std::array<QString, 9>>);
static_assert(ValueInput<QList<Flags>>);

// Refused: pointers, references and views of every kind, objects of the windows, and whatever may
// capture anything.
static_assert(!ValueInput<QLineEdit*>);
static_assert(!ValueInput<const char*>);
static_assert(!ValueInput<void*>);
static_assert(!ValueInput<int Document::*>);
static_assert(!ValueInput<int (Window::*)()>);
static_assert(!ValueInput<QString&>);
static_assert(!ValueInput<const QString&>);
static_assert(!ValueInput<std::reference_wrapper<QLineEdit>>);
static_assert(!ValueInput<std::reference_wrapper<const QString>>);
static_assert(!ValueInput<QPointer<QLineEdit>>);
static_assert(!ValueInput<std::span<int>>);
static_assert(!ValueInput<std::span<const QString>>);
static_assert(!ValueInput<QStringView>);
static_assert(!ValueInput<QLatin1StringView>);
static_assert(!ValueInput<std::string_view>);
static_assert(!ValueInput<QObject>);
static_assert(!ValueInput<QLineEdit>);
static_assert(!ValueInput<Window>);
static_assert(!ValueInput<std::function<int()>>);
static_assert(!ValueInput<decltype([](int n) { return n; })>);
static_assert(!ValueInput<QList<QLineEdit*>>);
static_assert(!ValueInput<std::optional<std::reference_wrapper<QLineEdit>>>);
static_assert(!ValueInput<QMap<QString, QPointer<QLineEdit>>>);
static_assert(!ValueInput<std::pair<QString, QStringView>>);
static_assert(!ValueInput<std::tuple<int, QLineEdit*>>);
static_assert(!ValueInput<std::array<QLineEdit*, 2>>);
static_assert(!ValueInput<WithArrayOfPointers>);
static_assert(!ValueInput<WithPointer>);
static_assert(!ValueInput<WithReference>);
static_assert(!ValueInput<WithRefWrapper>);
static_assert(!ValueInput<WithGuardedPointer>);
static_assert(!ValueInput<WithView>);
static_assert(!ValueInput<WithFunction>);
static_assert(!ValueInput<WithInnerPointer>);
