/*
 * Keeps the steps of a staged fit as table rows counted from 1 and owns the pool of named sets
 * beside them. Names, stop reasons and the overall time limit are read from the steps, and a row
 * that holds no step yields an empty text instead of an error. The window keeps no step of its
 * own: its menu actions ask for the list shown at the moment of the click and work on that one.
 */
#include "fitting/fp_set_list.h"

#include "foundation/user_dialogs.h"
#include "materials/engine_main_window_service.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QMenuBar>
#include <QToolButton>

nv_fp_set_list::nv_fp_set_list(const QString& name)
    : plain_item_list<fp_set, nv_generic_list>(name),
      fp_set_pool(std::make_unique<nv_fp_set_pool>(QStringLiteral("Pool of fit parameter sets")))
{
    type_spec = type_name(QStringLiteral("Fit parameter list"));
    set_columns({30, 150, 70, 80, 80, 200});
    item_kinds.clear();
    type_selection_texts.clear();
    // The back pointer cannot outlive its target, because the list owns the pool and destroys it
    // along with itself.
    fp_set_pool->owner = this;
}

std::unique_ptr<fp_set> nv_fp_set_list::new_plain_item()
{
    return std::make_unique<fp_set>();
}

void nv_fp_set_list::new_fp_set()
{
    append(new_plain_item());
}

QString nv_fp_set_list::column_name(int32_t column)
{
    // Column 1 takes titles[0] and column 5 takes titles[4]; the range check must follow the size
    // of this array.
    static const char* const titles[] = {"Name", "Time", "Deviation", "Tolerance", "Filename"};
    return column >= 1 && column <= 5 ? QString::fromLatin1(titles[column - 1]) : QString();
}

QString nv_fp_set_list::cell_name(int32_t row, int32_t column)
{
    const fp_set* step = row_item(row);
    return step ? step->string_out(column) : QString();
}

bool nv_fp_set_list::cell_editable(int32_t row, int32_t column) const
{
    return row_item(row) && column >= 1 && column <= 5;
}

void nv_fp_set_list::fit_stop_reason(const QString& text)
{
    if (fp_set* step = row_item(grid_row))
        step->reason_to_stop = text;
}

QString nv_fp_set_list::reason_to_stop(int32_t index) const
{
    const fp_set* step = row_item(index);
    return step ? step->reason_to_stop : QString();
}

QString nv_fp_set_list::fp_set_name(int32_t index) const
{
    const fp_set* step = row_item(index);
    return step ? step->name : QString();
}

float nv_fp_set_list::time_limit_fit_in_seconds() const
{
    float total = 0.0f;
    for (const auto& step : items) {
        // One step without a limit makes the whole sequence unlimited: limits of 10, 0 and 5 give
        // 0, not 15. An empty list also gives 0.
        if (step->time_threshold == 0.0f)
            return 0.0f;
        total += step->time_threshold;
    }
    return total;
}

void nv_fp_set_list::pick_file()
{
    if (!the_boss) {
        show_message(QStringLiteral("Error: KELDO not found as owner of this list!"));
        return;
    }
    int filter = 1;
    const QString chosen = dialogs().open_file_name(QStringLiteral("Open"), QStringLiteral("*.fps"),
                                                    QStringLiteral("Fit parameter set|*.fps"), filter);
    // Only the file name is kept, without its folder. Cancelling clears an earlier name, and
    // without a current step the choice is dropped.
    if (fp_set* step = row_item(grid_row))
        step->accept_value(5, chosen.isEmpty() ? QString() : QFileInfo(chosen).fileName());
    repaint_table();
}

Tv_generic_keldo_object* nv_fp_set_list::create_view()
{
    auto* view = new Tv_fp_set_list();
    view->attach(this);
    return view;
}

// ---- Tv_fp_set_list ----

Tv_fp_set_list::Tv_fp_set_list()
    : Pickfile1(MainMenu1->addAction(QStringLiteral("Pick file"))),
      Showpool1(MainMenu1->addAction(QStringLiteral("Show pool")))
{
    edit_button->hide();
    Type_selection->hide();
    connect(Pickfile1, &QAction::triggered, this, [this] {
        // Stored before pick_file writes column 5, so the chosen file name is the later of the two
        // writes.
        store_cell();
        if (auto* list = dynamic_cast<nv_fp_set_list*>(shown_list()))
            list->pick_file();
    });
    connect(Showpool1, &QAction::triggered, this, [this] {
        if (auto* list = dynamic_cast<nv_fp_set_list*>(shown_list()))
            list->fp_set_pool->show();
    });
}
