#pragma once

// The Results tab of the operator window: the results grid over its model, the filter controls
// ("Filter", measuring head and pane boxes, "<" and ">"), "Autosize columns", the buttons of the
// operator's own entries ("Enter comment", "Enter value"; the window connects them), and the two
// actions on the store ("POI info", "Delete selected record").

#include "coating_line/results_grid_model.h"

#include <QWidget>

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
    // Every column from 1 on: 10 + the widest of its title and cell texts in the grid's font.
    void autosize_columns();
    // "POI info": the store's information text in a message box.
    void poi_info();
    // "Delete selected record": after the password check, the record whose id stands in column 1
    // of the current row, when the question is answered with Yes.
    void delete_selected_record(const QString& tovra_password);

private:
    results_store& store_;
};
