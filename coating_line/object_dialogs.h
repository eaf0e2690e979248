#pragma once

// The edit dialogs of the coating-line objects: the base dialog (name, geometry, colours, picture)
// and the deposition device's dialog, which edits a working copy of the device's parameters.

#include "coating_line/deposition_device.h"
#include "coating_line/varnel.h"
#include "foundation/ok_bottom_dlg.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>

class QComboBox;
class Tgeneric_y_field;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class Tbase_object_dialog : public TOKBottomDlg {
public:
    explicit Tbase_object_dialog(QWidget* owner = nullptr);

    QLineEdit* name_edit;
    QLineEdit* Left_edit;
    QLineEdit* Top_edit;
    QLineEdit* Width_edit;
    QLineEdit* height_edit;
    QPushButton* fill_color_button;
    QPushButton* edge_color_button;
    QPushButton* select_metafile_button;
    QPushButton* kill_metafile_button;
    QLabel* Image1;

    std::optional<QByteArray> my_metafile;
    // The preview's converted picture of my_metafile.
    emf_picture preview_picture_;
    color_ref my_bk_color = 0;
    color_ref my_edge_color = 0;

    // Name, geometry (width 10, 5 decimals), picture and colours of the object.
    void take_from(const base_object& object);
    // Name, the numbers that convert, picture and colours into the object.
    void give_to(base_object& object) const;
    // The preview: the picture's rectangle (pictures are drawn as their rectangle), or the
    // rectangle from (1, 1) in the colours.
    virtual void paint_it();

protected:
    // The area below the base controls, for the controls of derived dialogs.
    QWidget* extension;

private:
    void choose_color(color_ref& color);
    void select_metafile();
};

// Runs the base dialog for the object; on OK the object takes it over and saves its settings.
void edit_with_base_object_dialog(base_object& object);

class TDD_dialog : public Tbase_object_dialog {
public:
    explicit TDD_dialog(const deposition_device& device, QWidget* owner = nullptr);

    QLabel* no_parameters_label;
    QSpinBox* UpDown1;
    QLabel* selected_parameter_index;
    QSpinBox* UpDown2;
    QLineEdit* para_name_edit;
    QLineEdit* tol_max_edit;
    QLineEdit* target_value_edit;
    QLineEdit* tol_min_edit;
    QLineEdit* decimals_edit;
    QPushButton* tolerance_button;
    QLineEdit* percent_editor;
    QPushButton* export_button;
    QPushButton* show_workbook_button;
    QPushButton* import_button;
    QComboBox* my_vn;

    // The working copy every change goes to.
    deposition_device my_dd;
    // Index from 0; -1 when none.
    int32_t selected_parameter = -1;

    void paint_it() override;
    void updown1_click(bool up);
    void updown2_click(bool up);
    void set_tolerance_range();
    void export_to_workbook();
    void import_from_workbook();
    void show_workbook();
    // The working copy, with name, geometry, colours, picture and head of the dialog, into the device.
    void give_to_device(deposition_device& device);

private:
    bool painting_ = false;

    a_parameter* selected() const;
    void show_selected();
    void text_edited(QLineEdit* edit);
};

// The measuring head's dialog: the base dialog and buttons that act on the head at once (Cancel
// does not undo them), on the spectrum selected in my_spectra.
class Tvn_dialog : public Tbase_object_dialog {
public:
    explicit Tvn_dialog(varnel& head, QWidget* owner = nullptr);
    ~Tvn_dialog() override;

    QComboBox* my_spectra;
    QString my_vn;
    // The window in which reference and correction spectra are edited; made on first use.
    std::unique_ptr<Tgeneric_y_field> my_spectrum;

    // "Set reference spectrum" (reference) and "Set correction spectrum": the spectrum window is
    // shown without blocking until the user hides it, then its values are written in SPC format to
    // the file of the spectrum selected at that moment, which loads it.
    void edit_spectrum(bool reference);

private:
    varnel& head_;

    QString selected_spectrum() const;
};
