#pragma once

#include "employees/employee_fields.h"

class QComboBox;
struct AppContext;

// The check of a list field as the user leaves it, shown: the verdict's message; its question
// (Yes and No, No the default), whose Yes adds the text to the list and, for a lookup list, to the
// company's lookup entries; the field's text afterwards. True when the field may be left.
bool check_list_field_on_leave(AppContext& ctx, QComboBox* combo, ListField field, const QString& company_value = {});

// The state of a combo box as the field rules read it.
ComboState combo_state(const QComboBox* combo);
