#pragma once

// The acoustic ratings of a glazing looked up by its build-up: a key of its panes ("G" and the
// thickness in mm), foils (their abbreviation once per unit thickness) and gas gaps (the gas
// abbreviation and the width in mm), joined by "/", is looked up, also in reverse order, in the
// quantity list's table of sound insulation values; each kind reads its own column (Rw, Ra,
// Ra,tr, C, Ctr) and the rating text of column 2.

#include "integral_quantities/integral_quantity.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class generic_list;

class sound_insulation : public integral_quantity {
public:
    // "Sound insulation".
    sound_insulation();

    // The owning quantity list, source of the foil, gas and value tables; not owned.
    generic_list* my_int_quant_list = nullptr;
    QString result_string;
    QString warning_text = QStringLiteral("---");
    QStringList the_stack;

    // Column 1 (Rw).
    void compute() override;
    // The lookup reading the column of the values table.
    void basic_computation(int32_t result_value_column);

protected:
    sound_insulation(const QString& type_name, int32_t column);

private:
    int32_t column_ = 1;
};

class sound_insulation_rw : public sound_insulation {
public:
    sound_insulation_rw();
};

class sound_insulation_ra : public sound_insulation {
public:
    sound_insulation_ra();
};

class sound_insulation_ratr : public sound_insulation {
public:
    sound_insulation_ratr();
};

class sound_insulation_c : public sound_insulation {
public:
    sound_insulation_c();
};

class sound_insulation_ctr : public sound_insulation {
public:
    sound_insulation_ctr();
};

// The key with its "/"-separated terms in reverse order.
QString reversed_sound_insulation_key(const QString& key);
// A rating text of exactly three blank-separated items without "(", ")" and ";" as "a (b; c)";
// any other text trimmed.
QString formatted_sound_rating(const QString& text);
