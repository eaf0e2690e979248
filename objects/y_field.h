#pragma once

// Spectra of the older model with small additions: the formula spectrum, whose values are
// computed point by point from a formula the user types, and the plain measured transmittance and
// reflectance spectra with their fixed default range.

#include "foundation/numerics/equation.h"
#include "objects/fields/generic_y_field.h"

#include <QIODevice>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;

// A spectrum whose values come from a formula of X (the grid position), Y (the point's current
// value) and the other formula variables (0). Its tool bar holds the formula editor ("Y(X,Y)=")
// and "Go!", which recomputes. The base of the spectrum simulations and other computed spectra.
class Ty_field : public Tgeneric_y_field {
    Q_OBJECT

public:
    explicit Ty_field(QWidget* owner = nullptr);

    // The parsed formula of the last recalc; null before and after a formula that did not parse.
    formula_tree func;

    QLabel* Label1;
    // The formula text, in upper case; the tab key passes it by.
    QLineEdit* formula_editor;
    QToolButton* SpeedButton2;

    // Parses the editor's text and replaces every value, in ascending order, by the formula at
    // its grid position and old value. A text that does not parse shows "Error in formula" and
    // changes nothing.
    void recalc() override;
    // The spectrum's sections, then the formula: up to generation 1.62 (exclusive) a length byte
    // and 255 bytes of single-byte text (cut to 255 characters), from 1.62 on a stream string.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // "Go!": recalc and a full redraw; no control keeps the focus.
    void apply_formulaClick();
    // While the formula editor has the focus the keys stay with it (F7 still shows the view);
    // otherwise they are the spectrum's keys.
    void process_key_input(int& key, Qt::KeyboardModifiers shift) override;
    // The base exit handling, then the window closes.
    void Exit2Click() override;
};

// A measured spectrum from 320 to 2500 nm with a "Divide by 100" button for values in percent.
class measured_spectrum_form : public Tgeneric_y_field {
    Q_OBJECT

public:
    measured_spectrum_form(QWidget* owner, const QString& caption);

    QToolButton* SpeedButton2;

    // Every value times 0.01, then a full redraw.
    void SpeedButton2Click();
};

// The measured transmittance ("Transmittance").
class TT : public measured_spectrum_form {
    Q_OBJECT

public:
    explicit TT(QWidget* owner = nullptr);
};

// The measured reflectance ("Reflectance").
class TReflectance : public measured_spectrum_form {
    Q_OBJECT

public:
    explicit TReflectance(QWidget* owner = nullptr);
};
