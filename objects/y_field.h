#pragma once

// Spectra with small additions: the formula spectrum of both object models, whose values are
// computed point by point from a formula the user types, and the plain measured transmittance and
// reflectance spectra of the older model with their fixed default range.

#include "foundation/numerics/equation.h"
#include "objects/fields/generic_y_field.h"

#include <QIODevice>
#include <QString>

#include <type_traits>
#include <utility>

class QLabel;
class QLineEdit;
class QToolButton;

// The formula bar of both formula windows: the bold label "Y(X,Y)=", the editor (hint "Edit the
// formula", typed letters become capitals, skipped by the tab key) and "Go!", behind the tool bar's
// buttons.
struct formula_controls {
    QLabel* label;
    QLineEdit* editor;
    QToolButton* go;
};
formula_controls add_formula_controls(object_form& form);
// Letters typed into the editor become capitals.
void accept_upper_case_only(QLineEdit& editor);

// What both formula spectra share. YField is Tgeneric_y_field or nv_generic_y_field; the older
// model keeps the formula in its editor, the newer one in a field of its own.
template <class YField>
class y_field_impl : public YField {
public:
    template <class... Args>
        requires std::is_constructible_v<YField, Args...>
    explicit y_field_impl(Args&&... args) : YField(std::forward<Args>(args)...)
    {
        this->type_spec = type_name(QStringLiteral("Single data column field"));
    }

    // The parsed formula of the last recalc; null before and after a formula that did not parse.
    formula_tree func;

    virtual QString formula() const = 0;
    virtual void set_formula(const QString& text) = 0;

    // Parses the formula and replaces every value, in ascending order, by the formula at its grid
    // position (X) and old value (Y). A formula that does not parse changes nothing and is
    // reported: "Error in formula" by the older model, "<name>: Error in formula" by the newer,
    // which also leaves everything alone for an empty formula and keeps a point's old value where
    // the formula's value does not fit a single.
    void recalc() override;
    // "Go!": recalc and a full redraw; no control keeps the focus.
    void apply_formulaClick();

    // The spectrum's sections, then the formula: up to generation 1.62 (exclusive) a length byte
    // and 255 bytes of single-byte text (cut to 255 characters), from 1.62 on a stream string.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
};

extern template class y_field_impl<Tgeneric_y_field>;
extern template class y_field_impl<nv_generic_y_field>;

// The older model: a spectrum window with the formula bar. The base of the spectrum simulations
// and other computed spectra.
class Ty_field : public y_field_impl<Tgeneric_y_field> {
    Q_OBJECT

public:
    explicit Ty_field(QWidget* owner = nullptr);

    window_part<QLabel> Label1{parts_builder()};
    // Shows and edits the formula.
    window_part<QLineEdit> formula_editor{parts_builder()};
    window_part<QToolButton> SpeedButton2{parts_builder()};

    // The formula as the editor shows it, whether the window is built or not.
    QString formula() const override;
    void set_formula(const QString& text) override;

    // While a formula box has the focus the keys stay with it (F7 still shows the view);
    // otherwise they are the spectrum's keys.
    void process_key_input(int& key, Qt::KeyboardModifiers shift) override;
    // The base exit handling, then the window closes.
    void Exit2Click() override;

protected:
    // Whether one of the window's formula boxes has the focus: here the formula editor.
    virtual bool formula_box_has_focus() const;

private:
    QString formula_text_;
};

class Tv_y_field;

// The newer model: the formula is kept in upper case in the_formula and shown in a Tv_y_field.
class nv_y_field : public y_field_impl<nv_generic_y_field> {
public:
    explicit nv_y_field(const QString& name);

    QString the_formula;

    QString formula() const override { return the_formula; }
    // Upper case into the_formula, then into the view's editor.
    void set_formula(const QString& text) override;

    // the_formula into the view's editor, and back (in upper case); nothing without a view.
    void parameters_to_controls();
    void controls_to_parameters();

    // The editor's text wins over the_formula while the view is open.
    void store_config(QIODevice& stream) override;
    // The spectrum's show with the formula in the editor.
    void show() override;
    void showmodal() override;

protected:
    Tv_generic_keldo_object* create_view() override;

private:
    Tv_y_field* view() const;
};

// The view of a newer-model formula spectrum: the spectrum view with the formula bar.
class Tv_y_field : public Tv_generic_y_field {
    Q_OBJECT

public:
    Tv_y_field();

    QLabel* Label1;
    QLineEdit* formula_editor;
    QToolButton* go_button;

    // The editor's text becomes the formula, then the spectrum's "Go!".
    void go_buttonClick();
};

// A measured spectrum from 320 to 2500 nm with a "Divide by 100" button for values in percent.
class measured_spectrum_form : public Tgeneric_y_field {
    Q_OBJECT

public:
    measured_spectrum_form(QWidget* owner, const QString& caption);

    window_part<QToolButton> SpeedButton2{parts_builder()};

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
