#include "frontend/tests/every_kind_configuration.h"

#include "acquire/device_kinds.h"
#include "acquire/keldo_main_window.h"
#include "acquire/spectrometer_list.h"
#include "engine/movrel_designer.h"
#include "fitting/final_number_list.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set_list.h"
#include "fitting/function_list.h"
#include "fitting/master_parameters.h"
#include "fitting/special_computation_kinds.h"
#include "fitting/special_computations_list.h"
#include "frontend/program_start.h"
#include "integral_quantities/int_quant_list.h"
#include "integral_quantities/integral_quantity_kinds.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/material_kinds.h"
#include "materials/susceptibility.h"
#include "spectra/distribution_list.h"
#include "spectra/spectra_list.h"
#include "views/view_element_factory.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QFile>
#include <QTemporaryDir>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include <unistd.h>

hang_watchdog::hang_watchdog(std::chrono::seconds limit)
    : limit_(limit), deadline_(std::chrono::steady_clock::now() + limit), thread_([this] { watch(); })
{
}

hang_watchdog::~hang_watchdog()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void hang_watchdog::step(const QString& what)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        current_ = what.toStdString();
        deadline_ = std::chrono::steady_clock::now() + limit_;
    }
    changed_.notify_all();
}

void hang_watchdog::watch()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!ended_) {
        if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout && !ended_ &&
            std::chrono::steady_clock::now() >= deadline_) {
            std::fprintf(stderr, "Hang: the step \"%s\" took longer than %lld s\n", current_.c_str(),
                         static_cast<long long>(limit_.count()));
            std::fflush(stderr);
            // Where the event loop's thread is, when a debugger is at hand.
            const std::string where = "gdb -batch /proc/" + std::to_string(getpid()) + "/exe -p " + std::to_string(getpid()) +
                                      " -ex 'thread apply 1 bt 40' >&2 2>/dev/null";
            if (std::system(where.c_str()) != 0)
                std::fprintf(stderr, "(no debugger to show where)\n");
            std::abort();
        }
    }
}

rejecting_modal_dialogs::rejecting_modal_dialogs()
    : previous_(install_modal_runner([this](QDialog& dialog) {
          ++shown;
          titles << dialog.windowTitle();
          if (look_at) {
              dialog.show();
              look_at(dialog);
              dialog.hide();
          }
          dialog.reject();
          return int(QDialog::Rejected);
      }))
{
}

rejecting_modal_dialogs::~rejecting_modal_dialogs()
{
    install_modal_runner(previous_);
}

namespace {

// The program's start-up is undone at the end of the test run, as the programs undo it before
// their application object ends: the widgets it made (the cloud access dialog) must not outlive
// the application.
class started_program : public testing::Environment {
    void TearDown() override { stop_program(); }
};

}  // namespace

void start_engine_program_once()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    start_program();
    testing::AddGlobalTestEnvironment(new started_program);
}

std::unique_ptr<TKELDO_98_main> make_engine_window(bool coating_design)
{
    std::unique_ptr<TKELDO_98_main> window;
    if (coating_design)
        window = std::make_unique<TMovrel_designer>();
    else
        window = std::make_unique<Tkeldo_main_window>();
    window->FormCreate();
    return window;
}

namespace {

// Appends an item of the kind to the list and names it; false when the list refused the kind.
bool append_kind(generic_list& list, const QString& type_text, const QString& name)
{
    const int32_t before = list.count();
    list.grid_row = 0;
    list.new_item(type_text);
    if (list.count() == before)
        return false;
    // A list keeps items it must keep last (a stack's lower halfspace) behind the new one.
    for (int32_t i = 0; i < list.count(); ++i)
        if (generic_keldo_object* item = list.item(i); item && item->name() == new_item_name)
            rename_object(*item, name);
    return true;
}

void count(every_kind_summary& summary, bool made, const QString& list, const QString& type_text)
{
    if (made)
        ++summary.made;
    else
        summary.refused << list + QStringLiteral(": ") + type_text;
}

void add_materials_and_terms(TKELDO_98_main& window, every_kind_summary& summary)
{
    Tdf_list& materials = *window.the_df_list;
    int n = 0;
    for (const material_kind& kind : material_kind_table())
        count(summary, append_kind(materials, kind.type_text, QStringLiteral("material %1").arg(++n)),
              QStringLiteral("Materials"), kind.type_text);
    bool terms_added = false;
    for (int32_t i = materials.count() - 1; i >= 0 && !terms_added; --i)
        terms_added = with_model(materials.item(i), [&](auto& model) {
            if (!model.suscept_list || term_parameter_counts(materials.item(i)) == std::nullopt)
                return;
            int t = 0;
            for (const susceptibility_kind& kind : susceptibility_kinds()) {
                const int32_t before = model.suscept_list->count();
                model.suscept_list->grid_row = 0;
                model.suscept_list->new_item(QString::fromLatin1(kind.type_text));
                const bool made = model.suscept_list->count() > before;
                if (made)
                    rename_object(*model.suscept_list->item(model.suscept_list->count() - 1),
                                  QStringLiteral("term %1").arg(++t));
                count(summary, made, QStringLiteral("Terms"), QString::fromLatin1(kind.type_text));
            }
        });
    EXPECT_TRUE(terms_added) << "no material model took the terms";
}

void add_layers(TKELDO_98_main& window, every_kind_summary& summary)
{
    Tlayer_controller* stack = window.stacks->new_layer_stack();
    ASSERT_NE(stack, nullptr);
    rename_object(*stack, QStringLiteral("every layer"));
    int n = 0;
    const std::vector<list_item_kind> kinds = stack->item_kinds;
    for (const list_item_kind& kind : kinds) {
        const int32_t before = stack->count();
        // Before the lower halfspace.
        stack->grid_row = stack->count();
        stack->new_item(kind.type_text);
        const bool made = stack->count() > before;
        if (made)
            rename_object(*stack->item(stack->count() - 2), QStringLiteral("layer %1").arg(++n));
        count(summary, made, QStringLiteral("Layers"), kind.type_text);
    }
}

void add_fit_parameters(TKELDO_98_main& window)
{
    Tfit_parameter_list& parameters = *window.fit_parameters;
    window.masters->new_master_parameter();
    int32_t model = -1;
    for (int32_t i = 0; i < window.the_df_list->count() && model < 0; ++i)
        if (term_parameter_counts(window.the_df_list->item(i)).value_or(std::vector<int32_t>{}).size() > 1)
            model = i;
    ASSERT_GE(model, 0);
    parameters.new_fit_parameter(target_material, model, 0, 0, 1);
    parameters.new_fit_parameter(target_term, model, 1, 0, 1);
    parameters.new_fit_parameter(target_layer, window.stacks->no_layers() - 2, 0, 0, 1);
    parameters.new_fit_parameter(target_spectrum, window.the_spectra->count() - 1, 0, 0, 1);
    parameters.new_fit_parameter(target_master, window.masters->no_items() - 1, 0, 0, 1);
    parameters.new_fit_parameter(target_layer_stack, window.stacks->count() - 1, 0, 0, 1);
}

// The elements that store what happened before they were drawn: the memory in use; the messages of
// the devices, which a fresh window's devices post again when they start; and the columns of the
// active material list, one per material when the list last changed through the element, which
// a load counts anew.
bool showing_process_history(const view_element_row& row)
{
    for (const char* kind :
         {"memory_usage_view", "spectrometer_status", "error_messages_view", "active_material_list_view"})
        if (QLatin1String(row.class_name) == QLatin1String(kind))
            return true;
    return false;
}

void add_view_elements(TKELDO_98_main& window, every_kind_summary& summary)
{
    Tviews_list& views = *window.views;
    views.grid_row = 0;
    views.new_item(QString());
    TView_list* page = views.page(views.count() - 1);
    ASSERT_NE(page, nullptr);
    rename_object(*page, QStringLiteral("every element"));
    std::set<QString> classes;
    int n = 0;
    for (const view_element_row& row : view_element_table()) {
        // Several names lead to one class: one element per class.
        if (!classes.insert(QString::fromLatin1(row.class_name)).second || showing_process_history(row))
            continue;
        generic_view* made = page->create_element(QString::fromLatin1(row.type_name));
        if (made)
            rename_object(*made, QStringLiteral("element %1").arg(++n));
        count(summary, made, QStringLiteral("View elements"), QString::fromLatin1(row.type_name));
    }
}

void add_devices(TKELDO_98_main& window, every_kind_summary& summary)
{
    auto* devices = dynamic_cast<nv_spectrometer_list*>(window.the_spectrometers_list.get());
    if (!devices)
        return;
    int n = 0;
    for (const device_kind_row& row : device_kind_table()) {
        if (!row.make)
            continue;
        count(summary, append_kind(*devices, row.kind_names.front(), QStringLiteral("device %1").arg(++n)),
              QStringLiteral("Devices"), row.kind_names.front());
    }
}

void add_studies_and_numbers(TKELDO_98_main& window, every_kind_summary& summary)
{
    window.fp_sets->new_fp_set();
    window.the_functions->new_function(QStringLiteral("1+2"));
    window.final_numbers->new_user_function();
    int n = 0;
    for (const list_item_kind& kind : std::vector<list_item_kind>(window.distributions->item_kinds))
        count(summary, append_kind(*window.distributions, kind.type_text, QStringLiteral("distribution %1").arg(++n)),
              QStringLiteral("Distributions"), kind.type_text);
    nv_special_computations_list& computations = *window.the_special_computations;
    for (const special_computation_kind& kind : special_computation_kinds()) {
        const int32_t before = computations.no_items();
        computations.new_item(kind.type_name);
        count(summary, computations.no_items() > before, QStringLiteral("Special computations"), kind.type_name);
    }
}

void add_integral_quantities(TKELDO_98_main& window, every_kind_summary& summary)
{
    auto* design = dynamic_cast<TMovrel_designer*>(&window);
    if (!design)
        return;
    int n = 0;
    for (const integral_quantity_kind& kind : integral_quantity_kind_table())
        count(summary, append_kind(*design->int_quants, kind.type_text, QStringLiteral("quantity %1").arg(++n)),
              QStringLiteral("Integral quantities"), kind.type_text);
}

}  // namespace

every_kind_summary add_every_kind(TKELDO_98_main& window, hang_watchdog& watchdog)
{
    every_kind_summary summary;
    watchdog.step(QStringLiteral("adding materials and terms"));
    add_materials_and_terms(window, summary);
    watchdog.step(QStringLiteral("adding layers"));
    add_layers(window, summary);
    watchdog.step(QStringLiteral("adding spectra"));
    int n = 0;
    for (const list_item_kind& kind : std::vector<list_item_kind>(window.the_spectra->item_kinds))
        count(summary, append_kind(*window.the_spectra, kind.type_text, QStringLiteral("spectrum %1").arg(++n)),
              QStringLiteral("Spectra"), kind.type_text);
    watchdog.step(QStringLiteral("adding fit parameters"));
    add_fit_parameters(window);
    watchdog.step(QStringLiteral("adding view elements"));
    add_view_elements(window, summary);
    watchdog.step(QStringLiteral("adding devices"));
    add_devices(window, summary);
    watchdog.step(QStringLiteral("adding studies and numbers"));
    add_studies_and_numbers(window, summary);
    watchdog.step(QStringLiteral("adding integral quantities"));
    add_integral_quantities(window, summary);
    watchdog.step(QStringLiteral("building the object tree"));
    window.update_object_tree();
    return summary;
}

void draw_every_view_page(TKELDO_98_main& window)
{
    const int32_t shown = window.views->grid_row;
    for (int32_t row = 1; row <= window.views->count(); ++row) {
        window.views->grid_row = row;
        window.update_plot();
        run_event_loop_for(1);
    }
    window.views->grid_row = shown;
    window.update_plot();
    run_event_loop_for(1);
}

configuration_round_trip save_load_and_save_again(TKELDO_98_main& window, bool coating_design)
{
    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // One path for both: a configuration holds the names of its files. The coating-design window
    // stores its own part only in its own files: an engine configuration ends after the engine's
    // stream.
    QTemporaryDir folder;
    const QString path =
        folder.filePath(coating_design ? QStringLiteral("every kind.mvd") : QStringLiteral("every kind.kq2"));
    // The window's caption, which names the file it came from, is stored as its name.
    const QString caption = QStringLiteral("every kind");
    configuration_round_trip trip;
    rename_object(window, caption);
    // The stream holds computed data (every material's dielectric function), which a load
    // computes anew.
    window.the_df_list->update_all_df();
    window.update_data();
    draw_every_view_page(window);
    trip.saved = window.savetofile(path);
    trip.first = contents(path);
    // Shown as the window was: the visibility is stored too.
    std::unique_ptr<TKELDO_98_main> fresh = make_engine_window(coating_design);
    fresh->setGeometry(window.geometry());
    fresh->setVisible(window.isVisible());
    trip.loaded = fresh->loadfromfile(path);
    rename_object(*fresh, caption);
    fresh->the_df_list->update_all_df();
    fresh->update_data();
    draw_every_view_page(*fresh);
    trip.saved = fresh->savetofile(path) && trip.saved;
    trip.second = contents(path);
    fresh.reset();
    // The windows the fresh one let go of are deleted in the event loop.
    run_event_loop_for(10);
    return trip;
}

QString first_difference(const QByteArray& first, const QByteArray& second)
{
    if (first == second)
        return QString();
    qsizetype at = 0;
    while (at < std::min(first.size(), second.size()) && first[at] == second[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(at - 16, 0);
    return QStringLiteral("from byte %1 (of %2 and %3): %4 ... against %5 ...")
        .arg(at)
        .arg(first.size())
        .arg(second.size())
        .arg(QString::fromLatin1(first.mid(from, 64).toHex(' ')), QString::fromLatin1(second.mid(from, 64).toHex(' ')));
}

void run_event_loop_for(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
