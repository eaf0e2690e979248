#pragma once

// The dialogs of the free-carrier, relaxation and oscillator terms. Each shows the term's numbers
// in labelled fields above the "Name" field (the Gervais dialog: a table of ten oscillators).

#include "materials/susceptibility.h"

#include <array>

class QLineEdit;

// "Drude model": plasma frequency, damping constant, effective mass, name.
class Tdrude_dialog : public susceptibility_dialog {
    Q_OBJECT

public:
    explicit Tdrude_dialog(QWidget* owner = nullptr);

    QLineEdit* plasma_freq_editor;
    QLineEdit* damping_editor;
    QLineEdit* effective_mass_editor = nullptr;

protected:
    // The plasma frequency and the damping under the labels given; the caller adds the rest.
    Tdrude_dialog(const QString& caption, const QString& damping_label, QWidget* owner);
    // The rows "Effective mass : " and "Name".
    void add_mass_and_name();
};

// "Extended Drude model": plasma frequency, the dampings below and above the crossover, the
// crossover and its width, effective mass, name.
class Text_drude_dialog : public Tdrude_dialog {
    Q_OBJECT

public:
    explicit Text_drude_dialog(QWidget* owner = nullptr);

    QLineEdit* damping_high_editor;
    QLineEdit* damping_crossover_editor;
    QLineEdit* width_editor;
};

// "Debye relaxation": strength, relaxation frequency, name.
class Tdebye_relaxation_dialog : public susceptibility_dialog {
    Q_OBJECT

public:
    explicit Tdebye_relaxation_dialog(QWidget* owner = nullptr);

    QLineEdit* plasma_freq_editor;
    QLineEdit* damping_editor;
};

// "Harmonic oscillator": resonance frequency, oscillator strength, damping constant, name.
class Tharm_osc_dialog : public susceptibility_dialog {
    Q_OBJECT

public:
    explicit Tharm_osc_dialog(QWidget* owner = nullptr);

    QLineEdit* omega_TO_editor;
    QLineEdit* omega_p_editor;
    QLineEdit* omega_tau_editor;
};

// "Brendel oscillator": resonance frequency, oscillator strength, damping, distribution width,
// name.
class Tbrendel_dialog : public susceptibility_dialog {
    Q_OBJECT

public:
    explicit Tbrendel_dialog(QWidget* owner = nullptr);

    QLineEdit* omega_to_editor;
    QLineEdit* omega_p_editor;
    QLineEdit* omega_tau_editor;
    QLineEdit* width_editor;

protected:
    // The four fields under the labels given; the caller adds the rest.
    Tbrendel_dialog(const QString& caption, const std::array<QString, 4>& labels, QWidget* owner);
};

// "Kim oscillator": the Brendel fields with the Gauss-Lorentz switch in place of the width.
class Tkim_dialog : public Tbrendel_dialog {
    Q_OBJECT

public:
    explicit Tkim_dialog(QWidget* owner = nullptr);
};

// "Leng oscillator parameters": C0, beta, Eg, Gamma, mu, name.
class Tleng_dialog : public Tbrendel_dialog {
    Q_OBJECT

public:
    explicit Tleng_dialog(QWidget* owner = nullptr);

    QLineEdit* mu_editor;
};

// The Gervais term's dialog, captioned with the term's name: the dielectric background, then ten
// rows with TO position and damping, LO position and damping and the oscillator's name. Row k of
// the user's numbering 1..10 is element k - 1 of the arrays.
class Tgervais_dialog : public susceptibility_dialog {
    Q_OBJECT

public:
    explicit Tgervais_dialog(const QString& caption, QWidget* owner = nullptr);

    QLineEdit* db;
    std::array<QLineEdit*, 10> to{};
    std::array<QLineEdit*, 10> tod{};
    std::array<QLineEdit*, 10> lo{};
    std::array<QLineEdit*, 10> lod{};
    std::array<QLineEdit*, 10> n{};
};
