#pragma once

// The dialogs of the dielectric background and of the formula terms.

#include "materials/susceptibility.h"

#include <array>

class QLineEdit;
class QPlainTextEdit;

// "Dielectric background": real and imaginary part, name.
class Tdielectric_background_dialog : public susceptibility_dialog {
    Q_OBJECT

public:
    explicit Tdielectric_background_dialog(QWidget* owner = nullptr);

    QLineEdit* real_part_editor;
    QLineEdit* imaginary_part_editor;
};

// "Free formula": the constants C1 ... C6, the formula of the imaginary part, name, and a hint on
// the variable X.
class Tfree_dialog : public susceptibility_dialog {
    Q_OBJECT

public:
    explicit Tfree_dialog(QWidget* owner = nullptr);

    std::array<QLineEdit*, 6> c_editors{};
    QPlainTextEdit* formula_editor;

    // The formula's text in upper case, line breaks left out.
    static QString formula_text(const QPlainTextEdit* editor);

protected:
    // The six constants and a formula field under the label; the caller adds the rest.
    Tfree_dialog(const QString& caption, const QString& formula_label, int lines, QWidget* owner);
    QPlainTextEdit* add_formula_field(const QString& label, int lines);
    void add_hint();
};

// "Formula": the six constants, the formulas of the real and the imaginary part (or of n and k),
// name. The caption is set at every showing by the term.
class Tliberty_dialog : public Tfree_dialog {
    Q_OBJECT

public:
    explicit Tliberty_dialog(QWidget* owner = nullptr);

    QPlainTextEdit* imag_editor;
};
