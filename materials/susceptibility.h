#pragma once

#include "foundation/ok_bottom_dlg.h"
#include "materials/fit_object.h"
#include "objects/nv_generic_keldo_object.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>

class QGridLayout;
class QLineEdit;
class QPushButton;

// ---- The kinds of terms ----

// A parameter of a term kind with its value in a new term.
struct susceptibility_parameter {
    const char* name;
    float default_value;
};

// A kind of term as the term list knows it: the type text that creates and stores it, the class,
// the name a new term gets, its parameters in fit-parameter order with their defaults, whether its
// real part comes from a Kramers-Kronig transformation, its row colour and the lowest object
// generation whose files hold it completely.
struct susceptibility_kind {
    const char* type_text;
    const char* class_name;
    // The class it derives from when that is another kind's; empty for the common base.
    const char* base_class;
    const char* default_name;
    std::span<const susceptibility_parameter> parameters;
    // The parameters from this index on repeat once per named oscillator; -1 when none repeat.
    int32_t repeated_from;
    bool kkr_necessary;
    color_ref colour;
    float required_object_generation;
};

// The twenty kinds, in the order of the term list's type selection.
std::span<const susceptibility_kind> susceptibility_kinds();
// The kind whose type text is exactly the given one (letter case counts); null when there is none.
const susceptibility_kind* susceptibility_kind_of(const QString& type_text);
// The kind of a type text the program itself names; a text of no kind is a programming error and
// raises std::logic_error.
const susceptibility_kind& susceptibility_kind_named(const char* type_text);

// ---- The minimum damping of OJL terms ----

// The process-wide lower bound of the OJL dampings in 1/cm; 150 at start.
extern float ojl_model_minimum_gamma;
// Sets ojl_model_minimum_gamma back to 150.
void ojl_model_set_default_values();

// ---- The term dialogs ----

// The modal dialog of a term kind: its fields in a frame above the buttons "OK", "Cancel" and
// "Help". Dialogs of the kinds add their number fields and, most of them, a name field.
class susceptibility_dialog : public TOKBottomDlg {
    Q_OBJECT

public:
    explicit susceptibility_dialog(const QString& caption, QWidget* owner = nullptr);

    QPushButton* HelpBtn;
    // The field of the term's name; null in dialogs without one.
    QLineEdit* name_editor = nullptr;
    // The topic of the program's help file that "Help" opens; 0 opens the term's online help.
    int32_t help_topic = 0;

protected:
    // Appends a row with the label and a new field, and returns the field.
    QLineEdit* add_field(const QString& label);
    // Appends the row "Name" and makes its field name_editor.
    void add_name_field();
    // The rows of the frame, for dialogs that place fields themselves.
    QGridLayout* rows;
};

// A number field of a term dialog: the field, the term's value it shows and takes, and how the
// value is written into it.
struct dialog_number {
    QLineEdit* editor;
    float* value;
    int32_t width;
    int32_t decimals;
};

// ---- The common base of the terms ----

// One contribution chi = chi' + i chi'' to a dielectric-function model at a wavenumber in 1/cm,
// with its parameters (the fit_object operations), its stream, its dialog and the texts of the term
// grid. The model sums its terms as they are, without a vacuum contribution of 1. A term is an
// object of the newer model so that the model's term list holds it as an item.
class susceptibility : public fit_object_on<nv_generic_keldo_object> {
public:
    // type_spec empty, name "Noname", display "Empty susceptibility", row colour button face,
    // required generation 1.0.
    susceptibility();
    // As above, then the kind's type text, name, Kramers-Kronig flag, colour and generation.
    explicit susceptibility(const susceptibility_kind& kind);
    // With use_treeview on the term's tree node goes with it.
    ~susceptibility() override;

    // One line describing the term, at most 60 characters; composed by make_display.
    QString display = QStringLiteral("Empty susceptibility");
    // The term gives only an imaginary part; a Kramers-Kronig material computes the real part.
    bool kkr_necessary = false;
    // Stored and read, used by no computation.
    float tilt_angle_theta = 0.0f;
    float tilt_angle_phi = 0.0f;

    // Fit parameters are numbered from 1; numbers outside 1..count change nothing. The base has
    // none.

    // ---- Computation ----
    // Called for every term of a model before each recalculation of the model.
    virtual void preparation() {}
    // The contribution at the wavenumber (1/cm); 0 in the base.
    virtual void calc(float wavenumber, float& real_part, float& imaginary_part);
    // Adds the contribution at every wavenumber of the grid to (real_part, imaginary_part), in
    // single precision, as calc gives it point by point; spans of different lengths are taken as
    // long as the shortest.
    virtual void add_to(std::span<const float> wavenumbers, std::span<float> real_part,
                        std::span<float> imaginary_part);

    // ---- Texts ----
    // Composes display; the base keeps "Empty susceptibility".
    virtual void make_display() {}
    // The label and the value of parameter n in the term grid (grid numbering); empty in the base.
    virtual QString explanation_string(int32_t) { return QString(); }
    virtual QString parameter_string(int32_t) { return QString(); }
    // Sets parameter n (grid numbering) from a number, without any further step.
    virtual void set_parameter_value(int32_t, float) {}
    // Reads the text ('.' as decimal separator) into parameter n (grid numbering): false, and
    // nothing changes, when it is no number. The base takes nothing.
    virtual bool accept_value(int32_t, const QString&) { return false; }
    // The term's default name: "Noname" in the base.
    virtual void set_default_name();
    // 0 in the base, whatever the text.
    virtual int32_t parameter_index_by_name(const QString&) { return 0; }

    // ---- Dialog ----
    // The kind's modal dialog; the base has none.
    virtual void edit(QWidget*) {}

    // ---- Oscillators ----
    // How far the term's resonance lies from the wavenumber; -1 for terms without one.
    virtual float distance_to_wavenumber(float) { return -1.0f; }
    virtual bool is_oscillator() { return false; }

    // ---- Stream ----
    // The base section: the name (31 bytes), the tilt angles from generation 1.67, the row colour
    // from 2.24, the required generation from 3.63. Kinds add their own section behind it. A
    // stream that ends early raises stream_read_error and leaves the term as it was.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // Names are cut to 30 characters of the single-byte character set, as the stream holds them.
    void set_object_name(const QString& new_name) override;

protected:
    // The base section as read, before the term takes it.
    struct base_section {
        QString name;
        float tilt_angle_theta;
        float tilt_angle_phi;
        color_ref colour;
        float required_object_generation;
    };
    base_section read_base_section(QIODevice& stream) const;
    // Takes a base section that was read; the tree node shows the new name.
    void take_base_section(const base_section& section);

    // The edit protocol of every term dialog: the numbers and the name are written into the
    // dialog, which is shown modally. OK takes every readable number and the name (cut to 30
    // characters), and take_texts when given; when a number was unreadable "Incorrect values" is
    // shown and the dialog comes again with the user's texts. Cancel ends the edit, after the
    // message "Cancelled" when cancel_message is set; any other answer shows the dialog again.
    void edit_in_dialog(susceptibility_dialog& dialog, std::span<const dialog_number> numbers, bool cancel_message,
                        const std::function<void()>& take_texts = {});

    // Sets display to the text, cut to 60 characters.
    void set_display(const QString& text);

    void assign_name(const QString& new_name) override;
};
