#pragma once

// The dialogs of the point-by-point fits: "Pointwise optical constant fitting" (a material, the
// grid and the grid test) and "Kubelka-Munk parameter fitting", which relabels it for a
// scattering layer of a stack and adds the search ranges of K and S. Each fills itself from the
// engine main window's settings and reads them back, stopping at the first invalid value.

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class TKELDO_98_main;
class nv_dielectric_function;

class Tpointwise_fit_dialog : public QDialog {
    Q_OBJECT

public:
    explicit Tpointwise_fit_dialog(TKELDO_98_main& window);

    QLabel* material_label;
    QComboBox* material_selector;
    QLabel* np_label;
    QLineEdit* np_editor;
    QLabel* points_label;
    QLineEdit* min_editor;
    QLineEdit* max_editor;
    QComboBox* unit_editor;
    QCheckBox* grid_test_cb;
    QLineEdit* grid_n_editor;
    QLabel* grid_n_label;
    QLineEdit* grid_k_editor;
    QLabel* grid_k_label;
    QCheckBox* incl_nb_cb;

    virtual void fill_dialog_components();
    // True only when every value is valid; the values before the first invalid one are taken.
    virtual bool read_dialog_components();

protected:
    TKELDO_98_main& window;
    // The controls; OK and Cancel below it.
    QGridLayout* layout;

private:
    // The materials the selector offers, in its order: those whose n and k are a table.
    std::vector<nv_dielectric_function*> offered_materials;
};

class Tkm_fit_dialog : public Tpointwise_fit_dialog {
    Q_OBJECT

public:
    explicit Tkm_fit_dialog(TKELDO_98_main& window);

    QLabel* layer_label;
    QComboBox* layer_selector;
    QLineEdit* k_min_editor;
    QLineEdit* k_max_editor;
    QLineEdit* S_min_editor;
    QLineEdit* S_max_editor;

    // The layers of the selected stack by description, km_fit_layer selected when it is one.
    void update_layer_list();
    void fill_dialog_components() override;
    bool read_dialog_components() override;
};
