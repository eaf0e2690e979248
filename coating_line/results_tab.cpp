/*
 * Shows the stored results in a grid and lets the operator narrow, step through, measure and
 * delete them. Changes of the filter controls lead to update_database_display, which copies the
 * controls into the model, rebuilds it and puts the current cell back. The selection is remembered
 * as a result id and a column rather than as a row, because rows shift when results arrive or the
 * filter changes. restoring_ separates cell changes made by the rebuild from those made by the
 * operator.
 */
#include "coating_line/results_tab.h"

#include "coating_line/results_store.h"
#include "objects/exchange/poi_tovra_results.h"
#include "engine/password_files.h"
#include "foundation/grid_column_fit.h"
#include "foundation/user_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

results_tab::results_tab(results_store& store, const coating_line* line, QWidget* parent)
    : QWidget(parent),
      model(store, line),
      results_grid(new QTableView(this)),
      filter_box(new QCheckBox(QStringLiteral("Filter"), this)),
      vn_selection(new QComboBox(this)),
      pane_selection(new QComboBox(this)),
      decrease_button(new QPushButton(QStringLiteral("<"), this)),
      increase_button(new QPushButton(QStringLiteral(">"), this)),
      autosize_button(new QPushButton(QStringLiteral("Autosize columns"), this)),
      comment_button(new QPushButton(QStringLiteral("Enter comment"), this)),
      value_button(new QPushButton(QStringLiteral("Enter value"), this)),
      db_export(new QPushButton(QStringLiteral("Data export"), this)),
      store_(store)
{
    // The model has to be set before the selection model is connected below, because setModel
    // gives the view a new selection model.
    results_grid->setModel(&model);
    results_grid->verticalHeader()->hide();
    results_grid->horizontalHeader()->setDefaultSectionSize(80);
    results_grid->horizontalHeader()->setSectionsMovable(true);
    results_grid->verticalHeader()->setDefaultSectionSize(18);
    column_fit = new grid_column_fit(results_grid, 80);
    // The boxes get their "All" entry before their signals are connected, so filling them triggers
    // no refresh.
    for (QComboBox* box : {vn_selection, pane_selection}) {
        box->setEditable(true);
        box->addItem(QStringLiteral("All"));
    }
    auto* controls = new QHBoxLayout;
    for (QWidget* control : std::initializer_list<QWidget*>{filter_box, vn_selection, pane_selection, decrease_button,
                                                            increase_button, autosize_button, comment_button,
                                                            value_button, db_export})
        controls->addWidget(control);
    controls->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(results_grid);

    connect(filter_box, &QCheckBox::toggled, this, [this] { update_database_display(); });
    for (QComboBox* box : {vn_selection, pane_selection})
        connect(box, &QComboBox::currentTextChanged, this, [this] { update_database_display(); });
    // The model first takes the box's current text, so a step starts from what the operator typed.
    // The blocker keeps writing the new text back from starting another refresh through
    // currentTextChanged.
    const auto step = [this](void (results_grid_model::*stepper)()) {
        model.pane_selection = pane_selection->currentText();
        (model.*stepper)();
        const QSignalBlocker blocker(pane_selection);
        pane_selection->setCurrentText(model.pane_selection);
    };
    connect(decrease_button, &QPushButton::clicked, this, [step] { step(&results_grid_model::decrease_pane_index); });
    connect(increase_button, &QPushButton::clicked, this, [step] { step(&results_grid_model::increase_pane_index); });
    connect(autosize_button, &QPushButton::clicked, this, [this] { autosize_columns(); });
    connect(results_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // A rebuild moves the current cell by itself; recording that would lose the
                // operator's selection.
                if (restoring_)
                    return;
                // Records are asked for by grid row, which counts from 1: model row 0 is grid row
                // 1.
                const poi_tovra_result* record = current.isValid() ? model.record_of_row(current.row() + 1) : nullptr;
                selected_id_ = record ? std::optional<int64_t>(record->result_id) : std::nullopt;
                selected_column_ = current.isValid() ? current.column() : 1;
            });
}

bool results_tab::is_active_page() const
{
    // A tab widget keeps its pages in a QStackedWidget; with any other parent, or none, the cast
    // gives null and the tab counts as active.
    const auto* pages = qobject_cast<const QStackedWidget*>(parentWidget());
    return !pages || pages->currentWidget() == this;
}

void results_tab::update_database_display()
{
    if (!is_active_page())
        return;
    model.filter = filter_box->isChecked();
    model.vn_selection = vn_selection->currentText();
    model.pane_selection = pane_selection->currentText();
    // The model is rebuilt; the current cell follows the selected record.
    restoring_ = true;
    model.update_database_display();
    // The row is looked up after the rebuild, so it is the record's new place; 0 clears the
    // selection.
    select_row(selected_row());
    restoring_ = false;
}

int results_tab::selected_row() const
{
    if (!selected_id_)
        return 0;
    const auto& records = model.shown().results;
    // Rows are numbered from the end of the list: of 5 records, index 4 is row 1 and index 0 is
    // row 5.
    for (size_t index = 0; index < records.size(); ++index)
        if (records[index]->result_id == *selected_id_)
            return int(records.size() - index);
    return 0;
}

void results_tab::select_row(int row)
{
    if (row < 1) {
        selected_id_.reset();
        results_grid->setCurrentIndex(QModelIndex());
        return;
    }
    // The column is limited in case the grid now has fewer; selected_column_ itself is kept.
    const QModelIndex cell = model.index(row - 1, std::min(selected_column_, model.columnCount() - 1));
    results_grid->setCurrentIndex(cell);
    results_grid->scrollTo(cell);
}

void results_tab::autosize_columns()
{
    const QFontMetrics metrics(results_grid->font());
    for (int column = 1; column < model.grid_column_count(); ++column) {
        int widest = 0;
        // Row 0 is included so that the titles count too.
        for (int row = 0; row < model.grid_row_count(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(model.results_grid_cell_name(row, column)));
        column_fit->set_fitted_width(column, 10 + widest);
    }
}

void results_tab::poi_info()
{
    show_message(store_.poi_results.info());
}

void results_tab::delete_selected_record(const QString& tovra_password)
{
    if (!selected_id_) {
        show_message(QStringLiteral("Select the row of a result in the Results grid first."));
        return;
    }
    if (check_password(tovra_password)) {
        // The id is fixed before the question opens. The grid may be refreshed while the dialog is
        // up, and the record deleted must be the one the question names.
        const QString id = QString::number(*selected_id_);
        if (dialogs().message_box(QStringLiteral("Do you really want to delete record # ") + id + QStringLiteral("?"),
                                  QStringLiteral("Delete record"), dialog_buttons::yes_no,
                                  dialog_icon::question) == dialog_answer::yes) {
            results_grid->setEnabled(false);
            store_.poi_results.delete_single_record(id.toLongLong());
            results_grid->setEnabled(true);
        }
    }
    // Runs after a refused password or a No as well. After a deletion the id is no longer found,
    // so the selection clears.
    update_database_display();
}
