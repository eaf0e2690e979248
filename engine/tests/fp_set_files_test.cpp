#include "engine/tests/engine_window_fixture.h"

#include "engine/fit_routine.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set_list.h"
#include "foundation/message_board.h"
#include "foundation/running_work.h"
#include "objects/object_file.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <climits>
#include <cstring>
#include <functional>

namespace {

class fp_set_files_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        create_message_board();
        message_board->clear();
    }
    void TearDown() override
    {
        engine_window_test::TearDown();
        destroy_message_board();
    }
    Tfit_parameter_list& parameters() const { return *window->fit_parameters; }
    TSpectrum_simulation& first_spectrum() const { return *window->the_spectra->spectrum(0); }

    // The window's set in the ".fps" layout, written in the generation.
    QByteArray set_bytes(float generation)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const program_generation_scope written(generation);
        window->store_fit_parameter_set_to_stream(buffer);
        return bytes;
    }
    bool load_bytes(QByteArray bytes)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return window->load_fit_parameter_set_from_stream(buffer);
    }
};

TEST_F(fp_set_files_test, every_layout_round_trips_through_its_file_in_any_letter_case)
{
    struct row {
        const char* name;
        bool keeps_modes;
        bool keeps_names;
    };
    const row rows[] = {{"set.fps", true, true}, {"SET.FPS", true, true}, {"set.Fp2", true, false}, {"set.fp", false, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fit_parameter& thickness = *parameters().items[0];
        thickness.var_mode = var_honey;
        thickness.range_min = 60.0f;
        thickness.short_name = QStringLiteral("d");
        thickness.factor = 2.0f;
        first_spectrum().spectrum_weight = 3.0f;
        first_spectrum().interval_amplitude_fit = true;
        ASSERT_TRUE(window->store_fit_parameter_set(path(QString::fromLatin1(r.name))));

        thickness.var_mode = var_downhill;
        thickness.range_min = 1.0f;
        thickness.short_name = QStringLiteral("other");
        thickness.factor = 1.0f;
        first_spectrum().spectrum_weight = 1.0f;
        first_spectrum().interval_amplitude_fit = false;
        parameters().items.pop_back();
        ASSERT_TRUE(window->load_fit_parameter_set(path(QString::fromLatin1(r.name))));

        ASSERT_EQ(parameters().no_items(), 2);
        const fit_parameter& read = *parameters().items[0];
        EXPECT_EQ(read.mode, target_layer);
        EXPECT_FLOAT_EQ(read.range_min, 60.0f);
        EXPECT_FLOAT_EQ(read.range_max, 120.0f);
        EXPECT_EQ(read.var_mode, r.keeps_modes ? var_honey : var_downhill);
        EXPECT_EQ(read.short_name, r.keeps_names ? QStringLiteral("d") : QString());
        EXPECT_FLOAT_EQ(read.factor, r.keeps_names ? 2.0f : 1.0f);
        EXPECT_FLOAT_EQ(first_spectrum().spectrum_weight, r.keeps_names ? 3.0f : 1.0f);
        EXPECT_EQ(first_spectrum().interval_amplitude_fit, r.keeps_names);
        EXPECT_EQ(parameters().items[1]->mode, target_term);
    }
    EXPECT_TRUE(message_board->lines().join(QString()).isEmpty());
}

TEST_F(fp_set_files_test, an_unknown_extension_writes_nothing_and_reads_nothing)
{
    write_file_bytes(path(QStringLiteral("set.txt")), "kept");
    EXPECT_FALSE(window->store_fit_parameter_set(path(QStringLiteral("set.txt"))));
    EXPECT_EQ(file_bytes(path(QStringLiteral("set.txt"))), QByteArray("kept"));
    EXPECT_FALSE(window->load_fit_parameter_set(path(QStringLiteral("set.txt"))));
    EXPECT_EQ(parameters().no_items(), 2);
}

TEST_F(fp_set_files_test, a_set_of_generation_4_6_has_no_interval_amplitude_fields)
{
    const QByteArray bytes = set_bytes(4.6f);
    first_spectrum().interval_amplitude_fit = true;
    first_spectrum().interval_amplitude_base_length = 7.0f;
    load_bytes(bytes);
    EXPECT_FALSE(first_spectrum().interval_amplitude_fit);
    EXPECT_FLOAT_EQ(first_spectrum().interval_amplitude_base_length, 100.0f);
    EXPECT_EQ(parameters().no_items(), 2);
    EXPECT_FLOAT_EQ(program_object_version, current_program_object_version);
}

TEST_F(fp_set_files_test, a_set_without_fit_parameters_empties_the_list)
{
    parameters().clear();
    const QByteArray bytes = set_bytes(current_program_object_version);
    parameters().new_fit_parameter(target_layer, 0, -1, -1, 1);
    ASSERT_GT(parameters().no_items(), 0);
    load_bytes(bytes);
    EXPECT_EQ(parameters().no_items(), 0);
}

TEST_F(fp_set_files_test, a_count_mismatch_stops_reading_before_the_fit_parameters)
{
    QByteArray bytes = set_bytes(current_program_object_version);
    // The material count follows the 4-byte generation.
    bytes[4] = char(bytes[4] + 1);
    parameters().items.pop_back();
    EXPECT_FALSE(load_bytes(bytes));
    EXPECT_EQ(parameters().no_items(), 1);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error: Number of dielectric functions in file does not match current configuration!")});
}

// The points of a range are computed, not read: a count beyond any range is taken for a damaged
// file before anything is sized for it, for a material as for a spectrum.
TEST_F(fp_set_files_test, point_counts_beyond_any_range_are_refused_before_anything_is_sized)
{
    window->store_fit_parameter_set(path(QStringLiteral("set.fps")));
    const QByteArray bytes = file_bytes(path(QStringLiteral("set.fps")));
    // The generation and the material count, then the first material's range: minimum, maximum,
    // points.
    constexpr qsizetype material_points_at = 16;
    int32_t points = 0;
    std::memcpy(&points, bytes.constData() + material_points_at, 4);
    ASSERT_GT(points, 0) << "the first material's point count";
    const int32_t spectrum_points = first_spectrum().no_points;
    for (const int32_t damaged : {INT32_MAX, (1 << 20) + 1, -5}) {
        QByteArray changed = bytes;
        std::memcpy(changed.data() + material_points_at, &damaged, 4);
        write_file_bytes(path(QStringLiteral("damaged.fps")), changed);
        message_board->clear();
        scripted_dialogs().clear();
        EXPECT_FALSE(window->load_fit_parameter_set(path(QStringLiteral("damaged.fps")))) << damaged;
        EXPECT_TRUE(message_board->lines().contains(QStringLiteral("Error reading fit parameter set ") +
                                                    path(QStringLiteral("damaged.fps"))))
            << damaged;
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{unreadable_file_message(path(QStringLiteral("damaged.fps")))});
        EXPECT_EQ(first_spectrum().no_points, spectrum_points);
    }
}

// A set whose pre-fit block announces two billion sets of no parameters, as a damaged file may: the
// fit starts from it without a message, the sets being read as none.
TEST_F(fp_set_files_test, a_set_announcing_endless_empty_pre_fit_sets_starts_a_fit_without_a_box)
{
    window->store_fit_parameter_set(path(QStringLiteral("set.fps")));
    QByteArray bytes = file_bytes(path(QStringLiteral("set.fps")));
    // The pre-fit block at the end: use in fit, the counts of sets and of parameters, include current.
    bytes.chop(10);
    bytes.append(QByteArray("\x01\xff\xff\xff\x7f\0\0\0\0\0", 10));
    write_file_bytes(path(QStringLiteral("endless.fps")), bytes);
    ASSERT_TRUE(window->load_fit_parameter_set(path(QStringLiteral("endless.fps"))));
    EXPECT_TRUE(parameters().prefit_use_in_fit);
    EXPECT_EQ(parameters().no_prefit_sets, 0);

    fit_until_stopped(*window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(window->start_button, Qt::LeftButton);
    ASSERT_TRUE(window->my_fit && window->my_fit->isRunning());
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    QTest::mouseClick(window->start_button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->fit_running(); }, 120000));
}

TEST_F(fp_set_files_test, a_truncated_file_is_reported_on_the_board_and_in_words)
{
    window->store_fit_parameter_set(path(QStringLiteral("set.fps")));
    QByteArray bytes = file_bytes(path(QStringLiteral("set.fps")));
    const QString cut = path(QStringLiteral("cut.fps"));
    write_file_bytes(cut, bytes.left(bytes.size() / 2));
    EXPECT_FALSE(window->load_fit_parameter_set(cut));
    EXPECT_TRUE(message_board->lines().contains(QStringLiteral("Error reading fit parameter set ") + cut));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{cut_short_message(cut, bytes.size() / 2)});
}

// A set is read whole before anything is taken: one cut short anywhere (in the materials, the
// spectra, the parameters or the pre-fit block, from a file or from the pool) and one whose
// parameters a running work holds change neither the ranges nor the fit parameters.
TEST_F(fp_set_files_test, a_set_refused_part_way_changes_nothing)
{
    window->store_fit_parameter_set(path(QStringLiteral("set.fps")));
    const QByteArray bytes = file_bytes(path(QStringLiteral("set.fps")));
    scripted_dialogs().queue_text(QStringLiteral("pooled"));
    window->store_fit_parameter_set_to_pool();
    // The configuration changes after the set was stored: other ranges, one parameter fewer.
    first_spectrum().set_range(400.0f, 800.0f, 41, spec_unit_type::nanometer);
    parameters().items.pop_back();
    for (const qsizetype cut : {qsizetype(40), bytes.size() / 2, bytes.size() - 3}) {
        SCOPED_TRACE(cut);
        write_file_bytes(path(QStringLiteral("cut.fps")), bytes.left(cut));
        // The pool is part of the configuration: its entry is cut before the configuration is taken.
        QBuffer& pooled = *window->fp_sets->fp_set_pool->fp_set_stream(QStringLiteral("pooled"));
        pooled.buffer() = bytes.left(cut);
        const QByteArray before = configuration_stream(*window);
        scripted_dialogs().clear();
        EXPECT_FALSE(window->load_fit_parameter_set(path(QStringLiteral("cut.fps"))));
        EXPECT_EQ(configuration_stream(*window), before);
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{cut_short_message(path(QStringLiteral("cut.fps")), cut)});
        // A sequence step loads from the pool while the fit goes on: it is told on the board only.
        scripted_dialogs().clear();
        window->load_fit_parameter_set_from_pool(QStringLiteral("pooled"));
        EXPECT_EQ(configuration_stream(*window), before);
        EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    }
    const QByteArray before = configuration_stream(*window);

    const running_work study(QStringLiteral("a study"), {parameters().items.front().get()});
    EXPECT_FALSE(window->load_fit_parameter_set(path(QStringLiteral("set.fps"))));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{refused_while_running_text(QStringLiteral("Loading a fit parameter set"),
                                                     QStringLiteral("a study"))});
    EXPECT_EQ(configuration_stream(*window), before);
}

// A set or a values file that changes the configuration is counted; one refused, or one naming no
// fit parameter or no number, leaves both the counts and the configuration as they were.
TEST_F(fp_set_files_test, the_counts_of_sets_and_values_taken_follow_the_loads_that_change_the_configuration)
{
    ASSERT_TRUE(window->store_fit_parameter_set(path(QStringLiteral("set.fps"))));
    ASSERT_TRUE(parameters().fpv_export(path(QStringLiteral("values.fpv"))));
    const QByteArray set = file_bytes(path(QStringLiteral("set.fps")));
    QByteArray other_materials = set;
    // The material count follows the 4-byte generation.
    other_materials[4] = char(other_materials[4] + 1);
    const QByteArray first_name = parameters().items[0]->name().toUtf8();
    const struct {
        const char* file;
        QByteArray bytes;
        bool counted;
    } loads[] = {
        {"taken.fps", set, true},
        {"other_materials.fps", other_materials, false},
        {"cut.fps", set.left(set.size() / 2), false},
        {"taken.fpv", file_bytes(path(QStringLiteral("values.fpv"))), true},
        {"unknown_name.fpv", "no fit parameter\r\n1.5\r\n", false},
        {"no_number.fpv", first_name + "\r\nthick\r\n", false},
        {"name_only.fpv", first_name + "\r\n", false},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.file);
        const QString file = path(QString::fromLatin1(load.file));
        write_file_bytes(file, load.bytes);
        const QByteArray before = configuration_stream(*window);
        const uint64_t sets_before = window->fit_parameter_sets_taken;
        const uint64_t values_before = parameters().values_imported;
        if (file.endsWith(QStringLiteral(".fps")))
            window->load_fit_parameter_set(file);
        else
            parameters().fpv_import(file);
        const bool counted =
            window->fit_parameter_sets_taken != sets_before || parameters().values_imported != values_before;
        EXPECT_EQ(counted, load.counted);
        if (!counted) {
            EXPECT_EQ(configuration_stream(*window), before);
        }
    }
}

TEST_F(fp_set_files_test, pool_entries_are_stored_by_name_and_loaded_by_a_sequence_step)
{
    scripted_dialogs().queue_text(QStringLiteral("first"));
    parameters().items[0]->range_min = 70.0f;
    window->store_fit_parameter_set_to_pool();
    parameters().items[0]->range_min = 10.0f;
    EXPECT_FALSE(window->load_fit_parameter_set_from_pool(QStringLiteral("second")));
    EXPECT_FLOAT_EQ(parameters().items[0]->range_min, 10.0f);

    window->fp_sets->new_fp_set();
    fp_set& step = *window->fp_sets->items[0];
    step.filename = QStringLiteral("Pool( first )");
    step.tolerance = 1e-4f;
    step.time_threshold = 30.0f;
    window->fp_sets->grid_row = 1;
    window->load_fp_set();
    EXPECT_FLOAT_EQ(parameters().items[0]->range_min, 70.0f);
    EXPECT_FLOAT_EQ(window->tolerance, 1e-4f);
    EXPECT_FLOAT_EQ(window->time_threshold, 30.0f);
}

TEST_F(fp_set_files_test, a_load_during_a_fit_is_refused_on_the_board)
{
    window->store_fit_parameter_set(path(QStringLiteral("set.fps")));
    window->fitting_flag = true;
    parameters().items.pop_back();
    EXPECT_FALSE(window->load_fit_parameter_set(path(QStringLiteral("set.fps"))));
    window->fitting_flag = false;
    EXPECT_EQ(parameters().no_items(), 1);
    EXPECT_TRUE(message_board->lines().contains(
        QStringLiteral("Error: You tried to load a new fit parameter set during a fit!")));
}

TEST_F(fp_set_files_test, after_the_last_step_the_sequence_timer_stays_off)
{
    window->fp_sets->new_fp_set();
    window->fp_sets->grid_row = 1;
    window->global_fitting = true;
    window->fp_set_timer.start(1000);
    window->fp_set_timerTimer();
    EXPECT_FALSE(window->fp_set_timer.isActive());
    EXPECT_FALSE(window->global_fitting);
    EXPECT_EQ(window->start_button->text(), QStringLiteral("Start"));
}

// A set or a values file loaded into a shown window leaves its view's picture as it was during the
// load, however often the load asks for a redraw; the event loop then draws the picture once, with
// what the load brought. A window never shown draws nothing.
TEST_F(fp_set_files_test, a_load_redraws_the_view_through_the_event_loop_and_not_inside)
{
    // Counts the paint events of the view's picture.
    struct paint_counter final : QObject {
        int32_t count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
    };
    const auto settle = [this] {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->Image1->outdated(); }, 60000));
        QCoreApplication::processEvents();
    };
    const struct {
        const char* file;
        // Changes what the file holds and returns the loading.
        std::function<std::function<void()>(TKELDO_98_main&, const QString&)> prepare;
    } loads[] = {
        {"set.fps",
         [this](TKELDO_98_main& w, const QString& path) {
             EXPECT_TRUE(w.store_fit_parameter_set(path));
             TSpectrum_simulation& spectrum = first_spectrum();
             spectrum.set_range(spectrum.min, (spectrum.min + spectrum.max) / 2, spectrum.no_points,
                                spectrum.spectral_unit);
             return [&w, path] { EXPECT_TRUE(w.load_fit_parameter_set(path)); };
         }},
        {"values.fpv",
         [this](TKELDO_98_main& w, const QString& path) {
             EXPECT_TRUE(w.fit_parameters->fpv_export(path));
             fit_parameter& thickness = *parameters().items[0];
             thickness.best_value *= 1.5f;
             thickness.send_best_value();
             return [&w, path] { EXPECT_TRUE(w.fit_parameters->fpv_import(path)); };
         }},
    };
    window->resize(800, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->update_data();
    window->update_plot();
    settle();
    paint_counter painted;
    window->Image1->installEventFilter(&painted);
    for (const auto& load : loads) {
        SCOPED_TRACE(load.file);
        const std::function<void()> loading = load.prepare(*window, path(QString::fromLatin1(load.file)));
        window->update_data();
        window->update_plot();
        settle();
        const QImage changed = window->Image1->pixmap().toImage();
        const qint64 before_load = window->Image1->pixmap().cacheKey();
        painted.count = 0;

        loading();
        EXPECT_EQ(painted.count, 0);
        EXPECT_EQ(window->Image1->pixmap().cacheKey(), before_load);
        EXPECT_TRUE(window->Image1->outdated());

        settle();
        EXPECT_GT(painted.count, 0);
        const QImage shown = window->Image1->pixmap().toImage();
        EXPECT_NE(shown, changed);
        // What the window shows is what it draws of the configuration as loaded.
        window->view_update();
        EXPECT_EQ(window->Image1->picture().toImage(), shown);
        // The redraw asked for before the picture was read finds it drawn.
        QCoreApplication::processEvents();
    }
    window->hide();

    // Hidden, the window draws nothing until its picture is grabbed.
    window->update_plot();
    const qint64 hidden = window->Image1->pixmap().cacheKey();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->Image1->pixmap().cacheKey(), hidden);
    EXPECT_TRUE(window->Image1->outdated());
    window->Image1->grab();
    EXPECT_FALSE(window->Image1->outdated());
    EXPECT_NE(window->Image1->pixmap().cacheKey(), hidden);
}

}  // namespace
