/*
 * Ties a batch control window to lists owned by the test and to an engine class that answers from
 * plain fields. A test names samples in the workbook, sets how the engine should behave, starts a
 * batch and then drives the timer slot by hand. The window asks the engine for its lists, and the
 * engine passes on the pointers that SetUp stored in it, so nothing may start before SetUp has
 * run. What the window asks of the engine is left in string lists and counters for the test to
 * compare.
 */
#pragma once

// The batch fit window on a real workbook and real engine lists; the engine main window is a test
// implementation whose whole fit ends after a given number of timer ticks, and whose outside
// engine instances are the ones a test starts.

#include "fitting/batch_sheets.h"
#include "fitting/final_number_list.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set_list.h"
#include "fitting/function_list.h"
#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "layers/measured_layers.h"
#include "materials/df_list.h"
#include "objects/model_flags.h"
#include "platform/outside_instances/outside_instance.h"
#include "spectra/ellipsometry.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/batch_control_window.h"
#include "views/clock_window.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include <gtest/gtest.h>

namespace batch_fixture {

using namespace batch_sheets;

// The assertion ends just this helper when the file cannot be opened; the calling test goes on
// with the failure recorded. Existing content is replaced, and the file is closed when the
// function returns.
inline void write_file(const QString& name, const QByteArray& content)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class test_engine final : public batch_engine {
public:
    // These six pointers own nothing. They are null until the fixture's SetUp points them at its
    // own members.
    Tspectra_list* spectra = nullptr;
    Tlayer_stack_list* stacks = nullptr;
    Tfit_parameter_list* fits = nullptr;
    nv_fp_set_list* steps = nullptr;
    nv_function_list* functions = nullptr;
    nv_final_number_list* finals = nullptr;

    // Ticks a whole fit runs; the samples fitted, by the description at the fit's start.
    int32_t fit_ticks = 2;
    // Mutable because the const query batch_global_fitting counts it down.
    mutable int32_t remaining_ticks = 0;
    QStringList fitted;
    // Called at each fit start: sets the "fitted" values.
    std::function<void()> on_fit;
    // While this is unset, the engine reports a deviation of 0.
    std::function<float()> deviation;
    std::map<QString, float> function_values;
    QString description;
    QString configuration_folder = QStringLiteral("/configurations/");
    bool view_page = false;
    int32_t data_updates = 0;
    QStringList transfers;

    Tspectra_list* batch_spectra() override { return spectra; }
    Tlayer_stack_list* batch_layer_stacks() override { return stacks; }
    Tfit_parameter_list* batch_fit_parameters() override { return fits; }
    nv_fp_set_list* batch_fit_steps() override { return steps; }
    nv_function_list* batch_optical_functions() override { return functions; }
    nv_final_number_list* batch_final_numbers() override { return finals; }
    bool batch_integral_quantities(QStringList&, std::vector<float>&) override { return false; }
    void batch_update_data() override { ++data_updates; }
    void batch_update_plot() override {}
    float batch_fit_deviation() override { return deviation ? deviation() : 0.0f; }
    // A text without an entry in function_values fails the evaluation and leaves the value as the
    // caller passed it.
    bool batch_function_evaluation(const QString& text, float& value) override
    {
        const auto found = function_values.find(text);
        if (found == function_values.end())
            return false;
        value = found->second;
        return true;
    }
    void batch_global_start() override
    {
        // The description is noted at the start, so a window that sets the next sample's
        // description too late shows up as a wrong name in the list. The callback runs after the
        // counter is set and can therefore still change the length of this fit.
        fitted << description;
        remaining_ticks = fit_ticks;
        if (on_fit)
            on_fit();
    }
    // Each query uses up one tick: with fit_ticks at 2 the first two queries return true and the
    // third false. Asking has a side effect, so an extra query from a test or from the window
    // shortens the fit.
    bool batch_global_fitting() const override
    {
        if (remaining_ticks == 0)
            return false;
        --remaining_ticks;
        return true;
    }
    void batch_set_sample_description(const QString& text) override { description = text; }
    bool batch_view_page_shown() const override { return view_page; }
    void batch_show_object_tree() override { view_page = false; }
    QString batch_configuration_folder() const override { return configuration_folder; }
    void batch_run_pre_fit_script() override {}
    // The descriptions of the views saved as pictures: the n-th picture is 20 + 10 n pixels wide.
    QStringList saved_pictures;
    bool batch_save_view_picture(const QString& file_name) override
    {
        saved_pictures << description;
        // The size is read after the description was appended, so the first picture is 30 pixels
        // wide and the second 40. The width thus tells a test which picture it has in hand.
        QImage picture(20 + 10 * int(saved_pictures.size()), 10, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        return picture.save(file_name, "JPG");
    }
    QStringList pdf_pages;
    void batch_add_view_to_pdf_report() override { pdf_pages << description; }
    bool acquisition = false;
    bool batch_acquire_spectra() override { return acquisition; }
    bool import_all_spectra_from_batch_control_column(int32_t column) override
    {
        transfers << QStringLiteral("import %1").arg(column);
        return true;
    }
    bool export_all_spectra_to_batch_control_column(int32_t column) override
    {
        transfers << QStringLiteral("export %1").arg(column);
        return true;
    }
    bool import_outside_positions(outside_file, QString&, std::vector<float>&) override { return false; }
    int32_t current_optoplex_51_pane_id() const override { return 0; }
    bool extract_optoplex_51_pane(int32_t, QString&) override { return false; }
    void batch_set_view_label(const QString&, const QString&) override {}
    // Not owned here: the test that starts the instances also deletes them.
    std::vector<outside_engine_instance*> instances;
    int32_t batch_outside_instance_count() override { return int32_t(instances.size()); }
    outside_engine_instance* batch_outside_instance(int32_t index) override
    {
        // The index counts from 1: with two instances, 2 gives the second, while 0 and 3 give
        // null. The range is checked before the subtraction, so a zero never becomes a huge
        // unsigned index.
        return index >= 1 && index <= int32_t(instances.size()) ? instances[size_t(index - 1)] : nullptr;
    }
};

class batch_control_test : public testing::Test {
protected:
    void SetUp() override
    {
        // The popup flag is global and would carry over into later tests, so its old value is kept
        // for TearDown.
        saved_popups_ = show_error_message_popups;
        show_error_message_popups = false;
        configuration_still_ok = true;
        create_message_board();
        message_board->clear();
        scripted_dialogs().clear();

        // Each list gets its links before its first item is made: the materials before the first
        // stack, the stacks before the first spectrum.
        stacks.the_df_list = &materials;
        stacks.new_layer_stack();
        spectra.the_layer_stacks = &stacks;
        spectra.new_item(QStringLiteral("R,T,ATR"));
        rename_object(*spectra.item(0), QStringLiteral("R1"));
        fits.the_df_list = &materials;
        fits.the_layer_stacks = &stacks;
        fits.the_spectra_list = &spectra;
        engine.spectra = &spectra;
        engine.stacks = &stacks;
        engine.fits = &fits;
        engine.steps = &steps;
        engine.functions = &functions;
        engine.finals = &finals;
    }
    void TearDown() override
    {
        // The lists are emptied while the message board still exists, because the members
        // themselves are destroyed only after TearDown. The fit parameters go first, as they refer
        // to the spectrum.
        fits.clear();
        spectra.clear();
        destroy_message_board();
        show_error_message_popups = saved_popups_;
    }

    // Fit parameters 2 (C1) and onwards of the first spectrum.
    void add_fit_parameters(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            fits.new_fit_parameter(3, 0, -1, -1, 2 + i);
    }
    void add_fit_steps(const QStringList& names)
    {
        for (const QString& name : names) {
            steps.new_fp_set();
            steps.items.back()->name = name;
        }
    }
    QString cell(const QString& sheet, int row, int col) { return window.read_cell_text(sheet, row, col); }
    // Row 2 names of the sample columns from column 2.
    void name_samples(const QStringList& names)
    {
        // The sheets are prepared before the names go in. Sample 1 then stands in column 2, sample
        // 2 in column 3 and so on, since column 1 holds the row labels.
        window.prepare_new_batch();
        for (int32_t i = 0; i < names.size(); ++i)
            window.write_cell_text(results_sheet, 2, i + 2, names.at(i));
    }
    // Ticks until the timer stays off.
    int32_t run_ticks()
    {
        // The slot is called directly, so no event loop or real time is involved. The limit turns
        // a batch that never ends into a return value of 100 instead of a hanging test.
        int32_t ticks = 0;
        while (window.thetimer.isActive() && ticks < 100) {
            window.thetimerTimer();
            ++ticks;
        }
        return ticks;
    }
    float displayed(int32_t i) { return fits.fit_parameter_value(i); }
    // A measured plate as the first layer of the first stack.
    Plate_measured* add_plate(const QString& name)
    {
        Tlayer_controller& stack = *stacks.stack(0);
        stack.grid_row = 2;
        stack.new_item(QStringLiteral("Plate (measured spectra)"));
        // The cast gives null when the entry is missing or of another class, so the caller has to
        // check the result before using it.
        auto* plate = dynamic_cast<Plate_measured*>(stack.entry(1));
        if (plate)
            plate->coating_name = name;
        return plate;
    }

    // The order of the members matters: the window comes last, so it is built on a finished engine
    // and destroyed before the engine and the lists it works with.
    Tdf_list materials;
    Tlayer_stack_list stacks;
    Tspectra_list spectra;
    Tfit_parameter_list fits;
    nv_fp_set_list steps{QStringLiteral("Fit parameter list")};
    nv_function_list functions{QStringLiteral("Optical functions")};
    nv_final_number_list finals{QStringLiteral("Final numbers")};
    test_engine engine;
    Tbatch_control window{nullptr, &engine};

private:
    bool saved_popups_ = false;
};

}  // namespace batch_fixture
