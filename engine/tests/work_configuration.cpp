#include "engine/tests/work_configuration.h"

#include "engine/fit_dialogs.h"
#include "engine/keldo_98_main.h"
#include "fitting/color_box.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fit_parameter_selector.h"
#include "fitting/parameter_variation.h"
#include "fitting/special_computations_list.h"
#include "foundation/modal_dialog.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "spectra/spectra_list.h"
#include "views/generic_view.h"
#include "views/script_editor.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {
namespace work_configuration_unit {

// Answers the modal dialogs shown while it lives with its answer, restoring the one before.
class answering_dialogs {
public:
    explicit answering_dialogs(modal_runner answer) : previous_(install_modal_runner(std::move(answer))) {}
    ~answering_dialogs() { install_modal_runner(previous_); }
    answering_dialogs(const answering_dialogs&) = delete;
    answering_dialogs& operator=(const answering_dialogs&) = delete;

private:
    modal_runner previous_;
};

// The item of the window's menu bar under the menu's caption.
QAction* menu_item(TKELDO_98_main& window, const QString& menu, const QString& item)
{
    for (QAction* top : window.MainMenu1->actions())
        if (top->text() == menu && top->menu())
            for (QAction* action : top->menu()->actions())
                if (action->text() == item)
                    return action;
    return nullptr;
}

// The demonstration's film: the stack's first layer below the upper halfspace.
generic_layer* demo_film(TKELDO_98_main& window)
{
    return window.stacks->count() > 0 && window.stacks->no_layers() > 1 ? window.stacks->get_layer(1) : nullptr;
}

// A study of the main window ("Parameter variation", "Parameter animation") chosen from its menu:
// the film's first parameter (its thickness) selected, with the range and number of points.
bool choose_film_thickness(TKELDO_98_main& window, const QString& item, const QString& minimum,
                           const QString& maximum, const QString& points)
{
    generic_layer* film = demo_film(window);
    QAction* action = menu_item(window, QStringLiteral("Actions"), item);
    if (!film || !action) {
        ADD_FAILURE() << "no film or no item Actions > " << qPrintable(item);
        return false;
    }
    bool selected = false;
    const answering_dialogs answers([&](QDialog& dialog) {
        auto* selector = dynamic_cast<Tfit_parameter_selector*>(&dialog);
        if (!selector)
            return int(QDialog::Rejected);
        // Every layer of the demonstration has the film's name; the film is the first whose name
        // line is followed by a parameter line, marked ">" (the top halfspace offers none).
        for (int i = 0; i + 1 < selector->list_box->count() && !selected; ++i)
            if (selector->list_box->item(i)->text() == film->name() &&
                selector->list_box->item(i + 1)->text().startsWith(u'>')) {
                selector->list_box->item(i + 1)->setSelected(true);
                selected = true;
            }
        selector->minimum_editor->setText(minimum);
        selector->maximum_editor->setText(maximum);
        selector->points_editor->setText(points);
        return int(selected ? QDialog::Accepted : QDialog::Rejected);
    });
    action->trigger();
    EXPECT_TRUE(selected) << "the film's thickness was offered for " << qPrintable(item);
    return selected;
}

// The grid fits made multidimensional in Fit > Fit: their grid runs through every combination of
// the grid-mode parameters' values, turning the event loop while it runs.
bool multidimensional_grid_fits(TKELDO_98_main& window)
{
    QAction* action = menu_item(window, QStringLiteral("Fit"), QStringLiteral("Fit"));
    if (!action) {
        ADD_FAILURE() << "no item Fit > Fit";
        return false;
    }
    const answering_dialogs answers([](QDialog& dialog) {
        auto* settings = dynamic_cast<Tfit_dialog*>(&dialog);
        if (!settings)
            return int(QDialog::Rejected);
        settings->multi_check->setChecked(true);
        settings->setResult(QDialog::Accepted);
        return int(QDialog::Accepted);
    });
    action->trigger();
    EXPECT_TRUE(window.fit_parameters->gridfit_multidimensional) << "Fit > Fit made the grid fits multidimensional";
    return window.fit_parameters->gridfit_multidimensional;
}

// A script element added to the page through its list, its lines typed into its editor.
bool add_script(TView_list& page, const QString& name, const QString& line)
{
    const int32_t before = page.count();
    {
        const answering_dialogs answers([&](QDialog& dialog) {
            auto* editor = dynamic_cast<Tscript_editor*>(&dialog);
            if (!editor)
                return int(QDialog::Rejected);
            editor->the_script->setPlainText(line);
            return int(QDialog::Accepted);
        });
        page.add_object(QStringLiteral("Script"));
    }
    if (page.count() != before + 1) {
        ADD_FAILURE() << "no script element added";
        return false;
    }
    generic_keldo_object* element = page.item(page.count() - 1);
    rename_object(*element, name);
    return true;
}

bool add_work_page(TKELDO_98_main& window)
{
    window.views->grid_row = window.views->count();
    window.views->new_item(QString());
    TView_list* page = window.views->page(window.views->count() - 1);
    if (!page) {
        ADD_FAILURE() << "no view page added";
        return false;
    }
    rename_object(*page, work_page_name);
    return add_script(*page, waiting_script_name, waiting_script_line) &&
           add_script(*page, looping_script_name, looping_script_line);
}

// The special computation of the kind appended to the list and named.
template <class Kind>
Kind* add_study(TKELDO_98_main& window, const QString& kind, const QString& name)
{
    nv_special_computations_list& studies = *window.the_special_computations;
    const int32_t before = studies.no_items();
    studies.new_item(kind);
    if (studies.no_items() != before + 1) {
        ADD_FAILURE() << "no " << qPrintable(kind) << " added";
        return nullptr;
    }
    auto* study = dynamic_cast<Kind*>(studies.items.back().get());
    if (study)
        study->name.assign(name);
    return study;
}

bool add_studies(TKELDO_98_main& window)
{
    generic_layer* film = demo_film(window);
    // The color of the transmittance while the film's thickness fluctuates by 5 %: enough
    // variations for the study to run for a while.
    if (auto* simple = dynamic_cast<simple_layer*>(film))
        simple->fl_variation_range = 5.0f;
    auto* box = add_study<color_box>(window, QStringLiteral("Color box"), color_box_name);
    auto* variation = add_study<special_computation_parameter_variation>(
        window, QStringLiteral("Parameter variation"), variation_study_name);
    if (!box || !variation)
        return false;
    box->the_spectrum = QStringLiteral("T");
    box->number_of_fluctuations = 200;
    box->automatic_update = false;
    window.fit_parameters->set_dialog_fit_parameter(variation->sc_parameter_variation_the_parameter, target_layer,
                                                    window.stacks->layer_index(film), -1, -1, 1);
    variation->sc_parameter_variation_min = 60.0f;
    variation->sc_parameter_variation_max = 80.0f;
    variation->sc_parameter_variation_np = 5;
    variation->automatic_update = false;
    return true;
}

}  // namespace work_configuration_unit
}  // namespace

bool build_work_configuration(TKELDO_98_main& window, const QString& path)
{
    using namespace work_configuration_unit;
    if (window.the_spectra->count() != 2 || window.fit_parameters->no_items() != 2 || !demo_film(window)) {
        ADD_FAILURE() << "the window does not hold the demonstration";
        return false;
    }
    // The film thickness in the grid of 10 points, the grid fits multidimensional; the plasma
    // frequency stays in the simplex.
    window.fit_parameters->items.front()->var_mode = 2;
    if (!multidimensional_grid_fits(window))
        return false;
    window.the_spectra->grid_row = window.the_spectra->count();
    window.the_spectra->new_item(QStringLiteral("XRR"));
    if (window.the_spectra->count() != 3) {
        ADD_FAILURE() << "no XRR spectrum added";
        return false;
    }
    rename_object(*window.the_spectra->item(2), xrr_spectrum_name);
    if (!add_work_page(window) || !add_studies(window))
        return false;
    // The main window's studies: the variation runs once when chosen, the animation is stopped.
    if (!choose_film_thickness(window, QStringLiteral("Parameter variation"), QStringLiteral("60"),
                               QStringLiteral("80"), QStringLiteral("3")) ||
        !choose_film_thickness(window, QStringLiteral("Parameter animation"), QStringLiteral("60"),
                               QStringLiteral("80"), QStringLiteral("5")))
        return false;
    window.parameter_animation_timer.stop();
    if (window.parameter_variation_the_parameter->mode < 0 || window.parameter_animation_the_parameter->mode < 0) {
        ADD_FAILURE() << "the variation or the animation did not take the film's thickness";
        return false;
    }
    window.update_object_tree();
    window.update_data();
    if (!window.savetofile(path)) {
        ADD_FAILURE() << "the work configuration was not saved to " << qPrintable(path);
        return false;
    }
    return true;
}

QString work_configuration_file(const std::function<std::unique_ptr<TKELDO_98_main>()>& make_demo_window)
{
    static QString built;
    if (built.isEmpty()) {
        const QString path = QDir::home().filePath(QStringLiteral("work configuration.kq2"));
        std::unique_ptr<TKELDO_98_main> window = make_demo_window();
        if (build_work_configuration(*window, path))
            built = path;
    }
    return built;
}

QString work_configuration_file(const QString& demonstration)
{
    return work_configuration_file([&demonstration] {
        auto made = std::make_unique<TKELDO_98_main>();
        made->FormCreate();
        EXPECT_TRUE(made->load_old_configuration(demonstration));
        return made;
    });
}

generic_view* work_script(TKELDO_98_main& window, const QString& name)
{
    for (int32_t p = 0; p < window.views->count(); ++p)
        if (TView_list* page = window.views->page(p); page->name() == work_page_name)
            for (int32_t e = 0; e < page->count(); ++e)
                if (page->item(e)->name() == name)
                    return dynamic_cast<generic_view*>(page->item(e));
    return nullptr;
}

void repeat_the_studies(TKELDO_98_main& window)
{
    window.Repeatparametervariation1Click();
    window.Repeatparameteranimation1Click();
    if (window.parameter_animation_timer.isActive()) {
        window.parameter_animation_timerTimer();
        window.Repeatparameteranimation1Click();
    }
    window.parameter_animation_timer.stop();
    window.process_script_line(QStringLiteral("update special computations"));
}
