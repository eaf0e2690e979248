#pragma once

// The window "Optical constant database": the materials of the database folder in a grid, the
// header of the selected one beside a plot of its n and k, and the commands on the entries (delete
// and rename with backups, comments, table exports, the list "materials.txt"). The materials list
// owns one; the engine main window shows it as a modal material picker, and DF_Database is the
// browser that the n,k inversion window and the pane wizard read.

#include "materials/material_drop_targets.h"
#include "objects/grid_drag.h"

#include <QDialog>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QIODevice;
class QMenuBar;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class Tdf_list;
class Tgeneric_complex_field;
class generic_keldo_object;

// The lines of one header file.
struct TDF_Parameter {
    QString name, typ, min, max, su, person, date, comment, matrix, particle;
};

class TDF_Database : public QDialog, public database_browser_drop_target {
    Q_OBJECT

public:
    explicit TDF_Database(Tdf_list& list, QWidget* owner = nullptr);
    ~TDF_Database() override;

    // The material folder (ending with a separator) and the header of each material in it whose
    // header could be read, alphabetically.
    QString path_to_database;
    std::vector<TDF_Parameter> paralist;
    // 0-based index of the entry selected last.
    int32_t old_index_stringgrid = 1;
    bool graph_has_focus = false;
    // The preview of the selected entry; null before the first accepted object file.
    std::unique_ptr<generic_keldo_object> this_df;
    QString the_export_path;
    bool dialog_is_model = false;
    // The browser's own grid and plot parameters: with "Show original graph" off, n and k of the
    // selection are drawn on it. Its "Graphics" menu is the browser's only menu, shown while the
    // box is off.
    std::unique_ptr<Tgeneric_complex_field> own_grid;

    // ---- Controls ----
    QMenuBar* menu_bar;
    QToolButton* exit_button;
    QLabel* folder_label;
    QPushButton* update_button;
    QPushButton* delete_button;
    QPushButton* rename_button;
    QCheckBox* show_original_graph;
    QLabel* name_label;
    QLabel* type_label;
    QLabel* range_label;
    QLabel* author_label;
    QLabel* date_label;
    QLabel* comment_label;
    QLabel* matrix_caption;
    QLabel* matrix_label;
    QLabel* particle_caption;
    QLabel* particle_label;
    QPlainTextEdit* comment_memo;
    QPushButton* export_this_button;
    QPushButton* export_all_button;
    QPushButton* export_list_button;
    QTableWidget* grid;
    QWidget* plot;
    QLabel* instruction_label;
    QWidget* picker_panel;
    QPushButton* ok_button;
    QPushButton* cancel_button;

    // ---- Operations ----
    // The folder of database_path into the label, then update_all.
    void update_database_path();
    // Rereads the folder; the entry selected stays selected while the folder holds it, else the
    // first is.
    void update_all();
    // Selects the entry of that name (letter case ignored), or the first entry.
    void select_entry(const QString& name);
    void reread_folder() override { update_all(); }
    void update_filelist();
    void update_paralist();
    int32_t count() const { return int32_t(paralist.size()); }
    QString column_name(int32_t column) const;
    // Row from 1; empty outside the entries.
    QString cell_name(int32_t row, int32_t column) const;
    // The selection of grid row r (from 1): the edited comment of the entry selected last is
    // written first, then the info panel and the preview show entry r - 1.
    void select_row(int32_t row);
    // The selected entry's 0-based index; -1 without one.
    int32_t selected_entry() const;
    // Loads the object file into the preview; false (with "File format not recognized by view
    // object") for a type the browser does not preview.
    bool load_configuration(const QString& object_file);
    // Selects the first entry whose name's first character in upper case is not below the letter,
    // or the last entry.
    void move_to_material(QChar letter);
    void process_key_input(int key);
    void delete_click();
    void rename_click();
    void export_this_click();
    void export_all_click();
    // "materials.txt" beside the program (in the per-user folder when that is not writable); the
    // file written, empty when it could not be.
    QString export_list();
    void prepare_modal_dialog();
    void back_to_normal_form();
    // The picker: the name of the chosen material, empty when cancelled.
    QString material_selected_from_database();
    // The browser as a stream of the current layout holds it: the generation (a younger one is
    // refused with a message), the window block (type name, name text, position and size, three
    // flags), the grid's field block, range, points, both plot parameter sections, the sizes and
    // decimals of the exports and an end byte. False, with the grid as it was, when refused or when
    // the stream ends early.
    bool load_config(QIODevice& stream);
    // The same in the 16-bit generation's layout (the complex field's legacy block).
    bool load_config_16bit(QIODevice& stream);
    // The selected entry dragged onto the target at the point (target pixels).
    void gridEndDrag(QObject* target, int32_t x, int32_t y);
    // The plot's curves: n and k of the preview on the browser's grid, or the preview's own parts.
    struct curves {
        std::vector<float> x, real, imag;
    };
    curves plot_curves() const;
    // The preview plot as drawn for the curves: its frame (plot pixels), the ranges of its axes and
    // the ticks along them (pixel position and label). Without two points or with ranges that are
    // no numbers, no curves and no ticks.
    struct plot_tick {
        int position;
        QString label;
    };
    struct plot_layout {
        QRect frame;
        float x_low = 0, x_high = 0, y_low = 0, y_high = 0;
        std::vector<plot_tick> x_ticks, y_ticks;
        bool curves_drawn = false;
    };
    plot_layout preview_layout(const curves& shown) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Tdf_list& list_;
    bool memo_edited_ = false;
    bool filling_ = false;
    // Rewrites the header of the entry from its fields, with the memo as its comment.
    bool write_header(const TDF_Parameter& entry, const QString& file) const;
    QString header_file(const QString& name) const;
    QString object_file(const QString& name) const;
    void show_entry(int32_t index);
    void export_entry(int32_t index, const QString& folder);
    grid_drag_gesture drag_gesture_;
};

// The process-wide browser of the n,k inversion window and of the pane wizard; null without one.
extern TDF_Database* DF_Database;

// Reads the header lines into an entry (matrix and particle only for a mixture type) and shortens
// the spectral range to its first number, cut to 6 characters.
TDF_Parameter header_entry(const QStringList& lines);
void check_DF_parameter(TDF_Parameter& entry);
