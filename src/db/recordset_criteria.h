#pragma once

#include "db/value.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The criteria of a recordset's Find and Filter ("NAME = 'X' AND AMT > 5") and its sort order.
namespace recordset_criteria {

// A field's value by name; nullopt when the recordset has no such field.
using Lookup = std::function<std::optional<Value>(const QString& field)>;

// Throws db::Error when the text is not a valid criterion (one condition) or criteria (AND / OR).
void validate_single(const QString& criterion);
void validate(const QString& criteria);

bool matches(const QString& criteria, const Lookup& lookup);

// Orders two values as a sort does: Null first, numbers and dates by value, text without regard
// to case. Returns <0, 0 or >0.
int compare(const Value& a, const Value& b);

// "A, B DESC" -> {("A", false), ("B", true)}.
std::vector<std::pair<QString, bool>> parse_sort(const QString& order);

} // namespace recordset_criteria
