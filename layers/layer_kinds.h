#pragma once

// The layer kinds that differ from the simple layer only in their thickness unit or a few extra
// numbers, and the marks of the stack's structure: thin film (nm, coherent), thick layer (mm,
// incoherent), screen print (a thick layer printed on part of the area), halfspace, the marks
// around a superlattice, and the layers whose thickness spreads over a range.

#include "layers/layer.h"

class thin_film : public simple_layer {
public:
    explicit thin_film(const QString& name);

    // Column 3 takes nm; true only when it held a number.
    bool accept_value(int32_t n, const QString& value) override;
};

class thick_layer : public simple_layer {
public:
    explicit thick_layer(const QString& name);

    // Column 3 takes mm; true only when it held a number.
    bool accept_value(int32_t n, const QString& value) override;
    bool fit_parameter_is_standard(int32_t) override { return false; }
};

class screen_print : public thick_layer {
public:
    explicit screen_print(const QString& name);

    float area_fraction = 0.5f;  // printed fraction of the area

    // Asks for the area fraction until it is not negative; a cancel keeps the fraction it had.
    void edit() override;

    // 1 the thickness, 2 the fluctuation range, 3 the area fraction.
    int32_t no_of_fit_parameters() override { return 3; }
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    QString name_of_fit_parameter(int32_t n) override;
    void set_fit_parameter(int32_t n, float value) override;

    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;
};

// The semi-infinite media above and below a stack: no thickness, no fluctuation, no fit parameters.
class halfspace : public simple_layer {
public:
    explicit halfspace(const QString& name);

    QString string_out(int32_t n) override;
    bool edit_fluctuation() override { return false; }
    int32_t no_of_fit_parameters() override { return 0; }
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    QString name_of_fit_parameter(int32_t n) override;
    void set_fit_parameter(int32_t, float) override {}
    bool fit_parameter_is_standard(int32_t) override { return true; }
    bool fit_parameter_is_level(int32_t, int32_t) override { return false; }
    // Reads the simple layer's stream; the thickness is 0 afterwards whatever was stored.
    void load_config(QIODevice& stream) override;
};

// The entries down to the next end mark are used no_of_repetitions times.
class begin_superlattice : public generic_layer {
public:
    explicit begin_superlattice(const QString& name);

    // The most repetitions the grid takes: each repeats the run's layers in every computation.
    static constexpr int32_t most_repetitions = 10000;

    int32_t no_of_repetitions = 1;  // at least 1
    float repetitions_float = 1.0f;  // the same number as a fit parameter

    QString string_out(int32_t n) override;
    // Column 4 takes an integer up to most_repetitions; true only when it held one.
    bool accept_value(int32_t n, const QString& value) override;

    int32_t no_of_fit_parameters() override { return 1; }
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    QString name_of_fit_parameter(int32_t n) override;
    // The value is kept; the repetitions are its nearest integer (ties to even), at least 1.
    void set_fit_parameter(int32_t n, float value) override;

    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;
};

class end_superlattice : public generic_layer {
public:
    explicit end_superlattice(const QString& name);

    QString string_out(int32_t n) override;
};

// A layer whose thickness spreads over thickness_variation with the distribution profile (1
// rectangular, 2 Gaussian), shown in micrometres.
class var_thick_layer : public simple_layer {
public:
    explicit var_thick_layer(const QString& name);

    float thickness_variation = 0;  // cm
    int32_t profile = 1;

    QString string_out(int32_t n) override;
    // Column 2 toggles the coherence; numbers in columns 3 and 4 set thickness and variation, in
    // column 6 the profile (rounded). Always accepted.
    bool accept_value(int32_t n, const QString& value) override;

    // 1 the thickness, 2 the variation, 3 the fluctuation range.
    int32_t no_of_fit_parameters() override { return 3; }
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    QString name_of_fit_parameter(int32_t n) override;
    void set_fit_parameter(int32_t n, float value) override;
    bool fit_parameter_is_standard(int32_t n) override { return n == 1 || n == 2; }

    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;

protected:
    // The unit text of columns 3 and 4.
    QString grid_unit;
};

// The variable-thickness layer edited in nm.
class thickness_averaging : public var_thick_layer {
public:
    explicit thickness_averaging(const QString& name);
};
