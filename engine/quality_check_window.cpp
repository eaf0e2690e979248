/*
 * Runs a regression check on a coating design window, with the report window's sheet serving as
 * the test list, the reference store and the result table. Adding a test writes its name into the
 * sheet, saves the configuration under that name and records the current quantities. A check run
 * loads the configurations one after another, writes the new values below the references and sums
 * the squared differences. The number of tests is derived from the sheet, so it has to be
 * recounted before it is relied on. The checked window must be set before a test is added or run;
 * loading the control file does not need it.
 */
#include "engine/quality_check_window.h"

#include "engine/movrel_designer.h"
#include "foundation/folders.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/int_quant_list.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace {
namespace quality_check_window_unit {

const QString control_file = QStringLiteral("quality_check.xls");

// The entry of that text among the actions; null when there is none.
QAction* action_named(const QList<QAction*>& actions, const QString& text)
{
    // The comparison is exact and includes the ampersand of a shortcut, so "&Paste" is found only
    // when it is written that way.
    for (QAction* action : actions)
        if (action->text() == text)
            return action;
    return nullptr;
}

}  // namespace quality_check_window_unit
}  // namespace

Tquality_check_window::Tquality_check_window(const QString& program_folder, QWidget* owner) : Treport_window(owner)
{
    setWindowTitle(QStringLiteral("Quality check control window"));
    adapt_menu();
    const QString folder = check_path_for_backslash(program_folder) + QStringLiteral("Quality check");
    // Without that folder my_directory stays empty. The load below still prepares an empty test
    // sheet, and the commands ask for a folder later.
    if (QFileInfo(local_path(folder)).isDir())
        my_directory = folder;
    load_quality_check_control_file();
}

void Tquality_check_window::adapt_menu()
{
    using namespace quality_check_window_unit;
    const QList<QAction*> menus = MainMenu1->actions();
    // Menus are looked up by their text in the inherited menu bar; an entry that is not found is
    // passed over, so a renamed one stays visible.
    if (QAction* file = action_named(menus, QStringLiteral("File")); file && file->menu()) {
        if (QAction* open = action_named(file->menu()->actions(), QStringLiteral("Open")))
            open->setVisible(false);
        file->menu()->addSeparator();
        file->menu()->addAction(QStringLiteral("Set directory"), this, [this] { set_directory(); });
    }
    for (const QString& hidden : {QStringLiteral("Worksheet"), QStringLiteral("&Paste"), QStringLiteral("Actions")})
        if (QAction* menu = action_named(menus, hidden))
            menu->setVisible(false);
    // Opening the menu "Clear" already clears the active sheet.
    if (QAction* clear = action_named(menus, QStringLiteral("Clear")); clear && clear->menu())
        connect(clear->menu(), &QMenu::aboutToShow, this, [this] { clear_sheet(); });
    QMenu* check = MainMenu1->addMenu(QStringLiteral("Quality check"));
    check->addAction(QStringLiteral("Do it"), this, [this] { quality_check(); });
    check->addAction(QStringLiteral("Add current configuration"), this, [this] { add_configuration(); });
}

QString Tquality_check_window::quality_check_name() const
{
    return QStringLiteral("Quality check");
}

QString Tquality_check_window::configuration_name(int32_t k)
{
    // Names are not held in memory: the cell in column 2 of row 5k is the one place a test's name
    // is kept, so an edit in the sheet renames the test.
    return read_cell_text(quality_check_name(), row_index(k), 2);
}

bool Tquality_check_window::configuraton_name_is_ok(const QString& name)
{
    // An empty name would end the list of tests.
    if (name.trimmed().isEmpty())
        return false;
    // Relies on an up-to-date no_configurations; names in rows beyond that count are not compared.
    for (int32_t k = 1; k <= no_configurations; ++k)
        if (configuration_name(k).toUpper() == name.toUpper())
            return false;
    return true;
}

void Tquality_check_window::count_configurations()
{
    const QString sheet = quality_check_name();
    int32_t n = 0;
    // The first empty name cell ends the list. With names in rows 5 and 10 and nothing in row 15
    // the count is 2, even if row 20 holds a name again.
    while (!read_cell_text(sheet, row_index(n + 1), 2).isEmpty())
        ++n;
    no_configurations = n;
    // The heading is rewritten on every count, which also gives a fresh or cleared sheet its first
    // two rows.
    write_cell_text(sheet, 1, 1, sheet);
    write_cell_text(sheet, 2, 1, QStringLiteral("Number of tests: "));
    write_cell_number(sheet, 2, 2, n);
}

void Tquality_check_window::load_quality_check_control_file()
{
    using namespace quality_check_window_unit;
    if (!my_directory.isEmpty()) {
        const QString file = local_path(check_path_for_backslash(my_directory) + control_file);
        // The control file is an Excel 97 file by its extension; one that does not read leaves a
        // workbook of one sheet.
        if (!QFileInfo::exists(file) || !loadfromfile(file, QStringLiteral("97"))) {
            // A missing control file is normal for a new test folder and passes without a message;
            // only an existing one that fails to load is reported.
            if (QFileInfo::exists(file))
                show_message(QStringLiteral("The quality check file ") + file + QStringLiteral(" cannot be read: ") +
                             last_file_error());
            clear_workbook();
        }
    }
    // The rename must come before the count, because the cells are addressed through the sheet's
    // name.
    rename_active_sheet(quality_check_name());
    count_configurations();
    grid_update();
}

void Tquality_check_window::set_directory()
{
    const QString folder =
        dialogs().folder_name(QStringLiteral("Select folder with files for quality check"), QDir::currentPath());
    if (folder.isEmpty())
        return;
    // Cancelling has returned above, so the previous folder and its sheet stay in use until a new
    // choice is made.
    my_directory = folder;
    load_quality_check_control_file();
}

QString Tquality_check_window::test_file(const QString& name) const
{
    return my_directory + u'\\' + name;
}

bool Tquality_check_window::test_folder_is_set() const
{
    if (!my_zuna) {
        show_message(QStringLiteral("The quality check has no coating design window to check."));
        return false;
    }
    if (my_directory.isEmpty()) {
        show_message(QStringLiteral("No folder for the quality check is set - please choose one with "
                                    "\"File/Set directory\" first."));
        return false;
    }
    return true;
}

void Tquality_check_window::add_configuration()
{
    if (!test_folder_is_set())
        return;
    // The sheet may have been edited or cleared since the tests were counted.
    count_configurations();
    // The text serves as the first suggestion; after a refusal the dialog opens again with the
    // same variable.
    QString name = QFileInfo(local_path(my_zuna->configuration_file_name())).fileName();
    for (;;) {
        if (!dialogs().input_box(QStringLiteral("New quality check test"),
                                 QStringLiteral("Enter name for this test configuration"), name))
            return;
        if (configuraton_name_is_ok(name))
            break;
        show_message(QStringLiteral("Sorry - this name is not ok. Please try again!"));
    }
    // The new test goes behind the last one: with 2 tests stored, k is 3 and its name goes to row
    // 15.
    const int32_t k = no_configurations + 1;
    // The name has to be in the sheet before the configuration is saved, since the save reads it
    // back from there to build the file path.
    write_cell_text(quality_check_name(), row_index(k), 2, name);
    count_configurations();
    save_config_and_enter_current_integral_quantities(k);
}

void Tquality_check_window::save_config_and_enter_current_integral_quantities(int32_t k)
{
    const QString sheet = quality_check_name();
    {
        // The block confines the scope object to the work on the checked window; the sheet is
        // filled after it has ended.
        const engine_window_scope own(*my_zuna);
        my_zuna->ObjectSaveDialog.take(test_file(configuration_name(k)));
        my_zuna->ObjectSaveDialog.filter_index = 1;
        my_zuna->save_configuration();
    }
    const Tint_quant_list& quantities = *my_zuna->int_quants;
    for (int32_t j = 0; j < quantities.count(); ++j) {
        // For test 2 and quantity 0 the name goes to row 11 and the reference value to row 12,
        // both in column 4.
        write_cell_text(sheet, row_index(k) + 1, j + 4, quantities.quantity(j)->name());
        write_cell_number(sheet, row_index(k) + 2, j + 4, quantities.value_of_int_quant(j));
    }
    grid_update();
}

void Tquality_check_window::quality_check()
{
    if (!test_folder_is_set())
        return;
    // Picks up names that were typed in or removed by hand since the last count.
    count_configurations();
    const QString sheet = quality_check_name();
    for (int32_t k = 1; k <= no_configurations; ++k) {
        // Row 3 shows the progress during the run and is overwritten with the total at the end.
        write_cell_text(sheet, 3, 1, QStringLiteral("Testing"));
        write_cell_number(sheet, 3, 2, k);
        const QString file = test_file(configuration_name(k));
        const int32_t row = row_index(k);
        bool loaded = false;
        {
            const engine_window_scope own(*my_zuna);
            loaded = my_zuna->load_old_configuration(file);
            if (loaded) {
                // The quantities are read further down, so the loaded model is recomputed first.
                my_zuna->update_data();
                my_zuna->update_plot();
            }
        }
        // A test that does not load would compare whatever model is loaded: it is marked failed
        // and left out of the total.
        if (!loaded) {
            // Text in the error column is what keeps this test out of the sum below, which takes
            // numeric cells only. It also replaces a number left from an earlier run.
            write_cell_text(sheet, row, 1, QStringLiteral("failed"));
            write_cell_text(sheet, row, 3, QStringLiteral("The configuration ") + file +
                                               QStringLiteral(" could not be loaded."));
            grid_update();
            continue;
        }
        // Removes the load message an earlier run may have left.
        write_cell_text(sheet, row, 3, QString());
        float error = 0.0f;
        const Tint_quant_list& quantities = *my_zuna->int_quants;
        for (int32_t j = 0; j < quantities.count(); ++j) {
            write_cell_number(sheet, row + 3, j + 4, quantities.value_of_int_quant(j));
            // Both numbers are read back from the sheet, so the new value passes through a cell
            // just as the reference did. They are paired by position j, so the quantities must be
            // in the order they had when the test was added. References 1.5 and 2 against values 1
            // and 2 give an error of 0.25.
            const auto reference = float(read_cell_number(sheet, row + 2, j + 4));
            const auto value = float(read_cell_number(sheet, row + 3, j + 4));
            error += (reference - value) * (reference - value);
        }
        write_cell_number(sheet, row, 1, error);
        grid_update();
    }
    // Summed from the sheet in a second pass, after every test has either a number or "failed" in
    // column 1.
    float total = 0.0f;
    for (int32_t k = 1; k <= no_configurations; ++k)
        if (cell_contains_number(sheet, row_index(k), 1))
            total += float(read_cell_number(sheet, row_index(k), 1));
    write_cell_text(sheet, 3, 1, QStringLiteral("Total error:"));
    write_cell_number(sheet, 3, 2, total);
    grid_update();
}

Tquality_check_window& TMovrel_designer::show_quality_check_window()
{
    // Created on first use and kept, so later calls show the same window with its sheet as it was
    // left.
    if (!quality_check_window) {
        quality_check_window = std::make_unique<Tquality_check_window>(program_folder());
        quality_check_window->my_zuna = this;
    }
    quality_check_window->show_as_form();
    return *quality_check_window;
}
