#pragma once

// The Results tab of the operator window: the results grid over its model, the filter controls
// ("Filter", measuring head and pane boxes, "<" and ">"), "Autosize columns", the buttons of the
// operator's own entries ("Enter comment", "Enter value"; the window connects them), and the two
// actions on the store ("POI info", "Delete selected record").

#include "coating_line/results_grid_model.h"

#include <QWidget>

#include <cstdint>
#include <optional>

class grid_column_fit;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTableView;

class results_tab : public QWidget {
    Q_OBJECT

public:
    results_tab(results_store& store, const coating_line* line, QWidget* parent = nullptr);

    results_grid_model model;
    QTableView* results_grid;
    // Columns start at 80 or what their titles and values need and keep what the user set.
    grid_column_fit* column_fit;
    QCheckBox* filter_box;
    QComboBox* vn_selection;
    QComboBox* pane_selection;
    QPushButton* decrease_button;
    QPushButton* increase_button;
    QPushButton* autosize_button;
    QPushButton* comment_button;
    QPushButton* value_button;
    QPushButton* db_export;

    // Takes the filter controls into the model and refreshes the grid, only while this is the
    // active page of its tab widget (or stands alone): a hidden grid is refreshed when its page
    // becomes active, so the passes of a running line do not walk the store for nobody.
    void update_database_display();
    bool is_active_page() const;
    // Every column from 1 on: 10 + the widest of its title and cell texts in the grid's font, also
    // the columns the user sized.
    void autosize_columns();
    // "POI info": the store's information text in a message box.
    void poi_info();
    // The record the operator selected stays selected, by its result id, while rows arrive, the
    // filter changes or records go; none once it is no longer shown.
    std::optional<int64_t> selected_result_id() const { return selected_id_; }
    // The grid row of the selected record; 0 when none is selected or shown.
    int selected_row() const;
    // "Delete selected record": after the password check, the selected record, when the question
    // naming its id is answered with Yes.
    void delete_selected_record(const QString& tovra_password);

private:
    results_store& store_;
    std::optional<int64_t> selected_id_;
    int selected_column_ = 1;
    // Set while the grid is rebuilt and its current cell put back.
    bool restoring_ = false;

    void select_row(int row);
};
