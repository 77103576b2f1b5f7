#pragma once

#include <QString>

#include <functional>

namespace schema {

// How far a run of the schema's work has got, told to whoever shows it (a window's progress, off
// the run's thread): `done` of `total` steps of what `caption` names. The run asks it between
// companies whether to go on: false ends the run there.
using SchemaProgress = std::function<bool(int done, int total, const QString& caption)>;

} // namespace schema
