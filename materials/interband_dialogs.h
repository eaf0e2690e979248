#pragma once

// The dialogs of the interband terms: Tauc-Lorentz, Campi-Coriasso and the two OJL forms. Each
// shows the term's numbers in labelled fields above the "Name" field.

#include "materials/susceptibility.h"

class QLabel;
class QLineEdit;

// The four fields of a Tauc-Lorentz or Campi-Coriasso term.
class interband_oscillator_dialog : public susceptibility_dialog {
    Q_OBJECT

public:
    QLineEdit* omega_0_editor;
    QLineEdit* strength_editor;
    QLineEdit* omega_tau_editor;
    QLineEdit* gap_editor;

protected:
    interband_oscillator_dialog(const QString& caption, const QString& strength_label, int32_t topic,
                                QWidget* owner);
};

// "Tauc-Lorentz model": resonance frequency, strength, damping, gap, name.
class Ttauc_lorentz_dialog : public interband_oscillator_dialog {
    Q_OBJECT

public:
    explicit Ttauc_lorentz_dialog(QWidget* owner = nullptr);
};

// "Campi-Coriasso model": resonance frequency, oscillator strength, damping, gap, name.
class Tcampi_dialog : public interband_oscillator_dialog {
    Q_OBJECT

public:
    explicit Tcampi_dialog(QWidget* owner = nullptr);

    // The oscillator strength's field under the name the term's field has.
    QLineEdit* omega_p_editor() const { return strength_editor; }
};

// "OJL model": mass, gap energy, valence-band tail width, the ratio of the tails, decay, name.
class Tojl_dialog : public susceptibility_dialog {
    Q_OBJECT

public:
    explicit Tojl_dialog(QWidget* owner = nullptr);

    QLineEdit* m_editor;
    QLineEdit* e0_editor;
    QLineEdit* gamma_v_editor;
    QLabel* Ratio_label;
    QLineEdit* Ratio_editor;
    QLineEdit* Decay_editor;

protected:
    Tojl_dialog(const QString& caption, const QString& m_label, const QString& gamma_label, QWidget* owner);
};

// "OJL2 parameters": the OJL dialog with the ratio and its label hidden.
class Tojl2_dialog : public Tojl_dialog {
    Q_OBJECT

public:
    explicit Tojl2_dialog(QWidget* owner = nullptr);
};
