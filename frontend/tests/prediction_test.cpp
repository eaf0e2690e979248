/*
 * Tests how the operator program drives the engine's coating-design windows: one for predictions
 * when a result arrives, and further ones for inspecting a stored result. A recorder wraps a real
 * designer and logs the calls, so a test can check their order as well as the fit parameters,
 * spectra and sample data they leave behind. The usual path is to write a configuration, register
 * a window factory, create the operator window, put spectra and a result file in the folders, and
 * then let process_new_results take them. Configuration and factory have to come before the
 * operator window, which makes and loads its prediction window while it is being created.
 */
#include "coating_line/line_image.h"
#include "coating_line/results_tab.h"
#include "coating_line/tests/coating_design_fixture.h"
#include "coating_line/tests/result_files.h"
#include "engine/movrel_designer.h"
#include "engine/password_files.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/object_generation.h"
#include "foundation/sql_connection_string_editor.h"
#include "frontend/demo_prediction_model.h"
#include "frontend/prediction_trigger_dialog.h"
#include "frontend/tests/frontend_fixture.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

#include <stdexcept>

namespace {

// The engine's coating-design window, recording the operations the operator program calls.
class recording_designer final : public coating_design_window {
public:
    // Holds references to the fixture's list and flag, so several windows log into one list in the
    // order of their calls, and a flag set later still reaches windows already made.
    recording_designer(QWidget* owner, QStringList& calls, bool& fail) : window_(owner), calls_(calls), fail_(fail) {}

    void FormCreate() override
    {
        calls_ << "FormCreate";
        window_.FormCreate();
    }
    // Asking for the spectra is itself logged. A test that reads them through the interface adds a
    // "spectra" entry, so it has to clear the list before it compares a later sequence.
    Tspectra_list& the_spectra() override
    {
        calls_ << "spectra";
        return *window_.the_spectra;
    }
    Tfit_parameter_list& the_fit_parameters() override
    {
        calls_ << "fit parameters";
        return *window_.fit_parameters;
    }
    QString& sample_description() override
    {
        calls_ << "sample description";
        return window_.sample_description_text;
    }
    // The three positions are passed on without an entry, so the expected lists do not show them;
    // tests check the sample position on the inner window instead.
    float& sample_position_x() override { return window_.sample_x; }
    float& sample_position_y() override { return window_.sample_y; }
    float& sample_position_z() override { return window_.sample_z; }
    // The entry is written before the throw, so a failed attempt is still logged. The inner model
    // is then not recalculated, and the exception's text is what the board message ends with.
    void update_data() override
    {
        calls_ << "update_data";
        if (fail_)
            throw std::runtime_error("no model");
        window_.update_data();
    }
    void update_plot() override
    {
        calls_ << "update_plot";
        window_.update_plot();
    }
    void external_view_update(QImage& picture) override
    {
        calls_ << "external_view_update";
        window_.external_view_update(picture);
    }
    // Logged only: the inner window keeps its configuration, so a test can see that the reset was
    // asked for but not its effect.
    void go_back_to_start() override { calls_ << "go_back_to_start"; }
    // Logs the name without its folder, so expected lists do not depend on where the test folders
    // lie. The engine's answer is passed back, so a refused file counts as refused here too.
    bool loadfromfile(const QString& file_name) override
    {
        calls_ << "load " + QFileInfo(file_name).fileName();
        return window_.load_old_configuration(file_name);
    }
    // Showing and hiding are logged but not carried out, so the inner window does not open on the
    // screen during a test.
    void hide() override { calls_ << "hide"; }
    void show() override { calls_ << "show"; }
    void set_caption(const QString& caption) override { calls_ << "caption " + caption; }
    QWidget* Image1() override { return window_.Image1; }
    // Turns position, button and modifiers into one text: a right press with Shift at (12, 34)
    // gives "down 12 34 2 33554432". An argument lost on the way changes the text.
    void Image1MouseDown(QMouseEvent& event) override
    {
        calls_ << QStringLiteral("down %1 %2 %3 %4")
                      .arg(event.position().x())
                      .arg(event.position().y())
                      .arg(int(event.button()))
                      .arg(int(event.modifiers()));
    }
    void Image1MouseMove(QMouseEvent&) override { calls_ << "move"; }
    void Image1MouseUp(QMouseEvent&) override { calls_ << "up"; }
    void set_optoplex_corona_connection_string(const QString& text) override { calls_ << "connection " + text; }

    // Public, so a test can look at the model directly without adding entries to the call list.
    TMovrel_designer window_;

private:
    QStringList& calls_;
    bool& fail_;
};

// The product "glass_a" with the head VN5 (spectra R and T) as its current product.
class prediction_test : public operator_window_test {
protected:
    // The base set-up comes first because the folders are used right after it. The product, its
    // head and the current-product entry must be on disk before a test calls create_window. The
    // lines of info.txt alternate between key and value.
    void SetUp() override
    {
        operator_window_test::SetUp();
        ASSERT_TRUE(start_coating_design_services());
        folders.write_in_product("VN5/info.txt", {"Number of spectra", "2", "Spectrum 1", "R", "Spectrum option 1",
                                                  "2", "Spectrum 2", "T", "Spectrum option 2", "2",
                                                  "Default extension", "dat", "Buffer size", "1"});
        folders.make_head_folders("VN5");
        folders.write_objects({"VN5"});
        folders.write("database/current_product/glass_a", {"glass_a"});
    }
    // The registered factory captures this fixture, so it is replaced by an empty one here;
    // otherwise a later test could call it after the fixture is gone. It also lets the next test
    // start without a coating-design window.
    void TearDown() override
    {
        operator_window_test::TearDown();
        register_coating_design_window_factory({});
    }
    void record_the_designers()
    {
        // The caller owns the window made; the fixture keeps only a plain pointer to it. The
        // pointers stand in order of creation, so index 0 is the prediction window and inspection
        // windows follow.
        register_coating_design_window_factory([this](QWidget* owner) -> std::unique_ptr<coating_design_window> {
            auto made = std::make_unique<recording_designer>(owner, calls, fail);
            designers.push_back(made.get());
            return made;
        });
    }
    // A coating-design configuration: the shipped model with its second fit parameter at the value.
    // thickness_name := the name of its first fit parameter.
    void write_configuration(const QString& file, float second_parameter)
    {
        // Uses a designer of its own instead of the registered factory, so writing a configuration
        // leaves no entries in the call list. An ASSERT that fails in here ends only this helper,
        // and the calling test runs on.
        program_object_version = current_program_object_version;
        TMovrel_designer designer;
        designer.FormCreate({QStringLiteral("-Embedding")});
        ASSERT_TRUE(designer.load_old_configuration(shipped_configuration()));
        // Only index 1 is changed, so two configurations written with different values differ in
        // that parameter alone. Index 0 supplies the name under which the result files give their
        // value.
        designer.fit_parameters->set_fit_parameter_value_by_index(1, second_parameter);
        thickness_name = designer.fit_parameters->fit_parameter_name(0);
        // The dialog gets its file before the save, because save_configuration takes no file name
        // itself.
        designer.ObjectSaveDialog.take(file);
        designer.ObjectSaveDialog.filter_index = 1;
        ASSERT_TRUE(designer.save_configuration());
    }
    QString exchange_folder() const { return folders.product_folder() + "measurements/new_results/"; }
    QString analyzed(const QString& name) const { return folders.measurement_folder("VN5", "analyzed") + name; }
    // Spectra R and T of three points, first to first + 2, and the result of VN5 for them.
    void measure(const QString& name, const QString& pane, const QString& y, float first, const QString& value)
    {
        // The file name carries pane, spectrum, x, y and z. For pane 7 at y 998 the reflectance
        // file is 7___R___-100000___998___-100000.dat, where -100000 stands for a position that is
        // not set.
        const QString positions = "___-100000___" + y + "___-100000.dat";
        // The offset of 50 keeps the two spectra apart. With first = 10, R holds 10, 11, 12 and T
        // holds 60, 61, 62 at 400, 600 and 800, so swapped spectra would show up in the
        // comparison.
        for (const auto& [spectrum, offset] : {std::pair{"R", 0.0f}, std::pair{"T", 50.0f}}) {
            QByteArray text;
            for (int i = 0; i < 3; ++i)
                text += QByteArray::number(400 + 200 * i) + ' ' + QByteArray::number(double(first + offset) + i) + "\r\n";
            folders.write_bytes(analyzed(pane + "___" + spectrum + positions), text);
        }
        // Needs thickness_name, so write_configuration has to run before it. The fields on both
        // sides of y stay empty, which leaves x and z unset like the -100000 in the spectra's
        // names.
        ASSERT_TRUE(write_result_file(exchange_folder() + name,
                                      {thickness_name, value, "---", "1", "OK", result_time_text(), "VN5", pane, "",
                                       y, ""},
                                      2));
    }
    // Fills only the head name and the position, which are what the trigger table varies.
    static poi_tovra_result record(const QString& vn, int32_t x, int32_t y, int32_t z)
    {
        poi_tovra_result made;
        made.vn = vn;
        made.position_x = x;
        made.position_y = y;
        made.position_z = z;
        return made;
    }
    // Returns the measured values, not the calculated ones, which lie in y_data of the spectrum
    // itself. The result is a copy, so later predictions do not change it.
    static std::vector<float> measured(coating_design_window& window, int32_t index)
    {
        return window.the_spectra().spectrum(index)->experiment->y_data;
    }

    // Shared by the recorders of a test. Tests clear it just before the step they check, so the
    // start-up entries do not get into the comparison.
    QStringList calls;
    // Read at each update_data, so it can be switched on after the windows exist.
    bool fail = false;
    // Not owned. An entry is usable only as long as the operator window keeps the coating-design
    // window behind it.
    std::vector<recording_designer*> designers;
    QString thickness_name;
};

// Checks the decision alone: no factory is registered, so there is no prediction window, and
// prediction_is_due must still answer correctly.
TEST_F(prediction_test, the_trigger_as_one_table)
{
    Tfrontend_tovra& w = create_window();
    EXPECT_FALSE(w.prediction_zuna);
    EXPECT_TRUE(board_lines().contains("No coating-design window is available: predictions and inspections are off."));
    const QString ini = folders.product_folder() + "prediction.ini";
    const int32_t none = -100000;
    struct row {
        // Key and value are separated by a bar and become two lines of prediction.ini.
        const char* settings;  // "-": no file
        const char* vn;
        int32_t x, y, z;
        bool due;
    };
    // Without a file, y must lie strictly between 990 and 1010: 991 and 1009 are due, 990 and 1010
    // are not. A range in the file includes its ends, so 500 and 1500 are due, 499 and 1501 not. A
    // key missing from an existing file means -100000 for a position, while VN5 still passes
    // without a VN key. Head names are case-sensitive, and a value that is neither number nor
    // complete range is never due, not even for an unset position.
    const std::vector<row> rows = {
        {"-", "VN5", none, 1000, none, true},
        {"-", "VN5", none, 991, none, true},
        {"-", "VN5", none, 1009, none, true},
        {"-", "VN5", none, 990, none, false},
        {"-", "VN5", none, 1010, none, false},
        {"-", "VN5", 0, 1000, none, false},
        {"-", "VN5", none, 1000, 0, false},
        {"-", "vn5", none, 1000, none, false},
        {"-", "VN1", none, 1000, none, false},
        {"Prediction VN|VN5", "VN5", none, none, none, true},
        {"Prediction VN|VN5", "VN5", none, 1000, none, false},
        {"Prediction y|500 ... 1500", "VN5", none, 500, none, true},
        {"Prediction y|500 ... 1500", "VN5", none, 1500, none, true},
        {"Prediction y|500 ... 1500", "VN5", none, 499, none, false},
        {"Prediction y|500 ... 1500", "VN5", none, 1501, none, false},
        {"Prediction VN|vn5", "VN5", none, none, none, false},
        {"Prediction y|abc", "VN5", none, none, none, false},
        {"Prediction y|500...", "VN5", none, 500, none, false},
    };
    for (const row& r : rows) {
        // Removed before each row, so that "-" really means no file and no row sees the settings
        // of the one before.
        QFile::remove(ini);
        if (QString::fromLatin1(r.settings) != "-")
            folders.write_in_product("prediction.ini", QString::fromLatin1(r.settings).split('|'));
        w.get_prediction_and_inspection_settings();
        // 7 is a marker that no row uses as its y. It must survive a result that is not due, such
        // as y 990, and be replaced by the result's y when it is due.
        w.prediction_y_mm = 7;
        EXPECT_EQ(w.prediction_is_due(record(r.vn, r.x, r.y, r.z)), r.due) << r.settings << " " << r.vn << " " << r.y;
        EXPECT_EQ(w.prediction_y_mm, r.due ? r.y : 7) << r.settings << " " << r.y;
    }

    folders.write_in_product("prediction.ini", {"Prediction VN", "VN5"});
    w.get_prediction_and_inspection_settings();
    EXPECT_EQ(w.prediction_y, "-100000") << "a missing key differs from a missing file";
    // A range may also be written without blanks. With only x given, y and z fall back to -100000,
    // so the record must leave both unset, and 150 lies inside 100 to 200.
    folders.write_in_product("prediction.ini", {"Prediction x", "100...200"});
    w.get_prediction_and_inspection_settings();
    EXPECT_TRUE(w.prediction_is_due(record("VN5", 150, none, none)));
    EXPECT_EQ(w.prediction_x_mm, 150);
    EXPECT_EQ(w.intake->prediction_x_mm, 150) << "the intake hands the position to the heads";
}

TEST_F(prediction_test, the_trigger_dialog_writes_the_file_also_when_cancelled)
{
    Tfrontend_tovra& w = create_window();
    const QString ini = folders.product_folder() + "prediction.ini";
    bool accept = true;
    // The handler answers the modal dialogs opened while this object lives. The cast to a
    // reference throws if another kind of dialog appears, so a wrong dialog cannot pass unnoticed.
    const scoped_modal_answers answers([&](QDialog& dialog) {
        auto& d = dynamic_cast<Tprediction_trigger_dialog&>(dialog);
        EXPECT_EQ(d.windowTitle(), "TOVRA prediction");
        EXPECT_EQ(d.description_label->text(), "Prediction is done when results arrive for");
        // Compared before the new text is set, so on the second opening it checks that the editor
        // starts with the VN1 stored by the first.
        EXPECT_EQ(d.VN_editor->text(), w.prediction_vn);
        d.VN_editor->setText("VN1");
        d.y_Editor->setText("anything");
        return accept ? QDialog::Accepted : QDialog::Rejected;
    });
    w.menu_entry("Settings/Prediction/Trigger")->trigger();
    EXPECT_EQ(w.prediction_vn, "VN1");
    EXPECT_EQ(temporary_base_folder::read_lines(ini),
              QStringList({"Prediction VN", "VN1", "Prediction x", "-100000", "Prediction y", "anything",
                           "Prediction z", "-100000"}));
    // With the file gone, the comparison below can succeed only if the cancelled dialog writes it
    // again.
    QFile::remove(ini);
    accept = false;
    w.rigger1Click();
    EXPECT_EQ(w.prediction_vn, "VN1");
    EXPECT_EQ(temporary_base_folder::read_lines(ini),
              QStringList({"Prediction VN", "VN1", "Prediction x", "-100000", "Prediction y", "anything",
                           "Prediction z", "-100000"}));
}

TEST_F(prediction_test, a_result_at_the_trigger_predicts_in_order_with_the_spectra_of_its_own_position)
{
    // The configuration must lie in the product folder before create_window, because the "load
    // prediction.mvd" entry expected below belongs to the start.
    write_configuration(folders.product_folder() + "prediction.mvd", 15000.0f);
    record_the_designers();
    Tfrontend_tovra& w = create_window();
    ASSERT_TRUE(w.prediction_zuna);
    ASSERT_EQ(designers.size(), 1u);
    EXPECT_EQ(calls, QStringList({"FormCreate", "caption TOVRA", "connection ", "hide", "hide", "load prediction.mvd"}));
    // The page must be visible and laid out before the prediction, since the picture is expected
    // to have the size of the widget showing it. processEvents lets the pending layout happen.
    w.resize(800, 600);
    w.show();
    w.PageControl->setCurrentWidget(w.Predict);
    QApplication::processEvents();

    // There is no prediction.ini, so the built-in trigger around y 1000 applies and 998 is due.
    measure("a.txt", "7", "998", 10, "95");
    calls.clear();
    w.process_new_results();
    ASSERT_EQ(w.store.poi_results.results.size(), 1u);
    // The order matters: fit parameters, description and measured spectra go in first, then the
    // model is calculated, then plotted, and only then are the views drawn into the page's
    // picture.
    EXPECT_EQ(calls, QStringList({"fit parameters", "sample description", "spectra", "update_data", "update_plot",
                                  "external_view_update"}));
    coating_design_window& zuna = *w.prediction_zuna;
    EXPECT_EQ(designers[0]->window_.fit_parameters->fit_parameter_value(0), 95.0f);
    EXPECT_EQ(designers[0]->window_.sample_description_text, "7");
    EXPECT_EQ(designers[0]->window_.sample_y, 998.0f);
    EXPECT_EQ(measured(zuna, 0), (std::vector<float>{10, 11, 12}));
    EXPECT_EQ(measured(zuna, 1), (std::vector<float>{60, 61, 62}));
    const QImage& picture = w.predict_image->picture;
    ASSERT_EQ(picture.size(), w.predict_image->size());
    // Looks at every third pixel in both directions and counts those that are not white. A lower
    // limit is enough to tell a drawn picture from an empty one without fixing its exact look.
    int drawn = 0;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            drawn += picture.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(drawn, 50) << "the views drew on the Predict page";

    // Both results are for pane 8 and arrive in one pass, so the pane alone does not identify the
    // spectra. Only 1003 is due; taking the files of y 1500 would give 30, 31, 32 instead of 20,
    // 21, 22.
    measure("b.txt", "8", "1003", 20, "96");
    measure("c.txt", "8", "1500", 30, "97");
    w.process_new_results();
    ASSERT_EQ(w.store.poi_results.results.size(), 3u);
    EXPECT_EQ(measured(zuna, 0), (std::vector<float>{20, 21, 22})) << "the spectra of y 1003, not of 998";
    EXPECT_EQ(designers[0]->window_.fit_parameters->fit_parameter_value(0), 96.0f) << "y 1500 triggers nothing";
    // The result at y 1500 is not due and so leaves the position of the last prediction in place.
    EXPECT_EQ(w.prediction_y_mm, 1003);

    // The mouse on the Predict page reaches the window's view picture with all its arguments.
    calls.clear();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 34), w.predict_image->mapToGlobal(QPointF(12, 34)),
                      Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    // sendEvent delivers at once, so the entry is in the list when the call returns and no event
    // loop has to run.
    QApplication::sendEvent(w.predict_image, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(12, 34), w.predict_image->mapToGlobal(QPointF(12, 34)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.predict_image, &release);
    EXPECT_EQ(calls, QStringList({QStringLiteral("down 12 34 %1 %2").arg(int(Qt::RightButton)).arg(int(Qt::ShiftModifier)),
                                  "up"}));
}

TEST_F(prediction_test, a_failed_prediction_is_said_on_the_board_and_the_intake_goes_on)
{
    write_configuration(folders.product_folder() + "prediction.mvd", 15000.0f);
    record_the_designers();
    Tfrontend_tovra& w = create_window();
    // Set after the window was made and its configuration loaded, so the failure can come only
    // from the calculation for a result.
    fail = true;
    // Two results, both due: the second message on the board shows that the first failure did not
    // stop the pass.
    measure("a.txt", "7", "1000", 10, "95");
    measure("b.txt", "8", "1000", 20, "96");
    scripted_dialogs().clear();
    w.process_new_results();
    EXPECT_EQ(w.store.poi_results.results.size(), 2u);
    EXPECT_TRUE(board_lines().contains("The prediction for pane 7 of VN5 failed: no model"));
    EXPECT_TRUE(board_lines().contains("The prediction for pane 8 of VN5 failed: no model"));
    // The exception must stay within the prediction. If it reached the handling of the result
    // file, a file that was taken properly could be reported as one that could not be.
    for (const QString& line : board_lines())
        EXPECT_FALSE(line.contains("could not be renamed")) << line.toStdString();
    // Both taken; their claims wait in the folder for the store's save.
    EXPECT_TRUE(QDir(exchange_folder()).entryList({"*.txt"}, QDir::Files).isEmpty());
}

TEST_F(prediction_test, an_inspection_reads_the_result_file_before_it_makes_its_window_once)
{
    write_configuration(folders.product_folder() + "inspection.mvd", 15000.0f);
    record_the_designers();
    Tfrontend_tovra& w = create_window();
    measure("a.txt", "7", "1000", 10, "95");
    measure("b.txt", "8", "250", 10, "95");
    w.process_new_results();
    w.results->update_database_display();
    // Two results and the heading row make three. The model's index starts below the heading, so
    // index(0, 1) is grid row 1.
    ASSERT_EQ(w.results->model.grid_row_count(), 3);
    calls.clear();

    scripted_dialogs().clear();
    w.Button14->click();
    EXPECT_EQ(messages(), QStringList{"Select the row of a result in the Results grid first."});
    EXPECT_FALSE(w.inspection_zuna_3) << "without a selected row nothing is inspected";
    EXPECT_TRUE(calls.isEmpty());

    // Row 1 is the newest result: pane 8 at y 250, whose result file the head has not stored.
    w.results->results_grid->setCurrentIndex(w.results->model.index(0, 1));
    scripted_dialogs().clear();
    w.Button14->click();
    const QString missing = analyzed("8___250.txt");
    // The result file is read before the window is made, so a missing file leaves both the window
    // pointer and the call list empty.
    EXPECT_EQ(messages(), QStringList{"Cannot open file \"" + missing + "\"."});
    EXPECT_FALSE(w.inspection_zuna_3);
    EXPECT_TRUE(calls.isEmpty());

    // 77 differs from the 95 in the stored result, so finding 77 in the model shows that the
    // inspection takes its value from this file.
    ASSERT_TRUE(write_result_file(missing, {thickness_name, "77", "---", "1", "OK"}, 0));
    // The pane also has .dat spectra from measure, starting at 10. The values 1, 2, 3 expected
    // below show that these .xy files are the ones used.
    folders.write_bytes(analyzed("8___R___0___250___0.xy"), "400 1\r\n600 2\r\n800 3\r\n");
    folders.write_bytes(analyzed("8___T___0___250___0.xy"), "400 4\r\n600 5\r\n800 6\r\n");
    w.Button14->click();
    ASSERT_TRUE(w.inspection_zuna_3);
    ASSERT_EQ(designers.size(), 2u);
    // The window is shown last, after its model has been calculated and plotted.
    EXPECT_EQ(calls, QStringList({"FormCreate", "caption TOVRA", "load inspection.mvd", "fit parameters", "sample description",
                                  "spectra", "update_data", "update_plot", "show"}));
    // Index 0 is the prediction window made at the start, so the first inspection window is index
    // 1.
    recording_designer& inspection = *designers[1];
    EXPECT_EQ(inspection.window_.fit_parameters->fit_parameter_value(0), 77.0f);
    EXPECT_EQ(inspection.window_.sample_description_text, "8");
    EXPECT_EQ(inspection.window_.sample_y, 250.0f);
    EXPECT_EQ(measured(*w.inspection_zuna_3, 0), (std::vector<float>{1, 2, 3}));

    // A second row reuses the window.
    ASSERT_TRUE(write_result_file(analyzed("7___1000.txt"), {thickness_name, "66", "---"}, 0));
    // The older result, pane 7, whose file gives 66. An unchanged number of designers and no new
    // FormCreate show that the same window was filled again.
    w.results->results_grid->setCurrentIndex(w.results->model.index(1, 1));
    calls.clear();
    scripted_dialogs().clear();
    w.Button14->click();
    EXPECT_EQ(designers.size(), 2u);
    EXPECT_FALSE(calls.contains("FormCreate"));
    EXPECT_EQ(inspection.window_.fit_parameters->fit_parameter_value(0), 66.0f);
    EXPECT_EQ(inspection.window_.sample_description_text, "7");

    // A right click on "Inspect 2" inspects like its click.
    emit w.Button13->customContextMenuRequested(QPoint(3, 3));
    ASSERT_TRUE(w.inspection_zuna_2);
    // Each inspect button has a window of its own, so this one is a third designer although the
    // window of "Inspect 3" still exists.
    EXPECT_EQ(designers.size(), 3u);
    EXPECT_EQ(designers[2]->window_.sample_description_text, "7");

    // A product switch loads the configurations of the windows there are.
    calls.clear();
    // prediction.mvd was never written in this test, so now neither configuration exists. The
    // prediction window and the two inspection windows each go back to the start instead of
    // loading a file.
    QFile::remove(folders.product_folder() + "inspection.mvd");
    w.get_prediction_and_inspection_settings();
    EXPECT_EQ(calls, QStringList({"go_back_to_start", "go_back_to_start", "go_back_to_start"}));
}

TEST_F(prediction_test, the_prediction_and_an_inspection_window_each_compute_their_own_model)
{
    // The two models differ only in their second fit parameter, 15000 against 25000. This test
    // uses real designers without the recorder, because the calculated spectra are compared.
    write_configuration(folders.product_folder() + "prediction.mvd", 15000.0f);
    write_configuration(folders.product_folder() + "inspection.mvd", 25000.0f);
    register_movrel_designer_factory();
    Tfrontend_tovra& w = create_window();
    ASSERT_TRUE(w.prediction_zuna);
    measure("a.txt", "7", "1000", 10, "95");
    w.process_new_results();
    // A copy of the calculated spectrum at index 1, the transmittance. It must not be a reference,
    // since the next prediction recalculates the original.
    const std::vector<float> predicted = w.prediction_zuna->the_spectra().spectrum(1)->y_data;
    const float plasma_frequency = w.prediction_zuna->the_fit_parameters().fit_parameter_value(1);

    // The same first parameter as in the prediction, so a difference between the two spectra can
    // come only from the second one.
    ASSERT_TRUE(write_result_file(analyzed("7___1000.txt"), {thickness_name, "95", "---"}, 0));
    w.results->update_database_display();
    w.results->results_grid->setCurrentIndex(w.results->model.index(0, 1));
    scripted_dialogs().clear();
    w.inspect_button->click();
    ASSERT_TRUE(w.inspection_zuna_1);
    coating_design_window& inspection = *w.inspection_zuna_1;
    EXPECT_NE(inspection.the_fit_parameters().fit_parameter_value(1), plasma_frequency);
    EXPECT_EQ(inspection.the_fit_parameters().fit_parameter_value(0), 95.0f);
    const std::vector<float> inspected = inspection.the_spectra().spectrum(1)->y_data;
    EXPECT_NE(inspected, predicted) << "another plasma frequency, another transmittance";

    // The same value for another pane must give the same calculated spectrum as before. If the
    // windows shared model data, the inspection's 25000 would show in the prediction, or the new
    // prediction would change the inspection.
    measure("b.txt", "8", "1000", 10, "95");
    w.process_new_results();
    EXPECT_EQ(w.prediction_zuna->the_spectra().spectrum(1)->y_data, predicted);
    EXPECT_EQ(inspection.the_spectra().spectrum(1)->y_data, inspected) << "the inspection's model is untouched";
    EXPECT_EQ(w.prediction_zuna->the_fit_parameters().fit_parameter_value(1), plasma_frequency);
}

TEST_F(prediction_test, a_damaged_configuration_is_said_on_the_board)
{
    write_configuration(folders.product_folder() + "prediction.mvd", 15000.0f);
    register_movrel_designer_factory();
    Tfrontend_tovra& w = create_window();
    ASSERT_TRUE(w.prediction_zuna);
    Tfit_parameter_list& parameters = w.prediction_zuna->the_fit_parameters();
    ASSERT_EQ(parameters.no_fit_parameters(), 2);

    // The file cut short, as a copy that broke off.
    QFile file(folders.product_folder() + "prediction.mvd");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Keeps only the first 3000 bytes, so the file begins correctly and then ends too early.
    const QByteArray damaged = file.readAll().left(3000);
    file.close();
    folders.write_bytes(folders.product_folder() + "prediction.mvd", damaged);
    scripted_dialogs().clear();
    // Loads again into the window that already holds the good configuration, which is how the test
    // can tell a kept model from an empty one.
    w.get_prediction_and_inspection_settings();
    // The engine refuses the file; the window keeps the configuration it had before.
    EXPECT_EQ(w.prediction_zuna->the_fit_parameters().no_fit_parameters(), 2);
    EXPECT_EQ(w.prediction_zuna->the_spectra().count(), 2);
    EXPECT_TRUE(board_lines().contains("The configuration " + folders.product_folder() +
                                       "prediction.mvd could not be loaded."));
    // Results still file, and predict on the model kept.
    measure("a.txt", "7", "1000", 10, "95");
    w.process_new_results();
    EXPECT_EQ(w.store.poi_results.results.size(), 1u);
    EXPECT_EQ(w.prediction_zuna->sample_description(), "7");
}

TEST_F(prediction_test, ole_server_and_connection_string)
{
    Tfrontend_tovra& w = create_window();
    scripted_dialogs().clear();
    // With the file removed, its mere existence afterwards tells whether a step has written the
    // settings.
    QFile::remove(ini_file());
    w.SetTOVRAOLEserver1Click();  // cancelled: the name stays
    EXPECT_FALSE(QFileInfo::exists(ini_file()));
    EXPECT_EQ(scripted_dialogs().log.back().caption, "TOVRA OLE server");
    EXPECT_EQ(scripted_dialogs().log.back().text,
              "Enter the name of the OLE server to be used by varnel_inline and varnel_traverse: ");
    // This is the name already in use, so accepting it must neither write the file nor ask for a
    // restart.
    scripted_dialogs().queue_text("zuna.colors");
    w.SetTOVRAOLEserver1Click();
    EXPECT_FALSE(QFileInfo::exists(ini_file())) << "an unchanged name writes nothing";
    EXPECT_TRUE(messages().isEmpty());
    scripted_dialogs().queue_text("other.server");
    w.menu_entry("Settings/Set TOVRA OLE server")->trigger();
    EXPECT_EQ(w.tovra_ole_server, "other.server");
    EXPECT_EQ(messages(), QStringList{"The name of the TOVRA OLE server has been changed. Please re-start "
                                      "varnel_inline and varnel_traverse!"});
    const QStringList ini = temporary_base_folder::read_lines(ini_file());
    const qsizetype key = ini.indexOf("TOVRA OLE server");
    ASSERT_GE(key, 0);
    EXPECT_EQ(ini.value(key + 1), "other.server");

    {
        scoped_modal_answers answers([](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Optoplex Corona SQL connection");
            auto* editor = dialog.findChild<sql_connection_string_editor*>();
            // An ASSERT cannot stand in a function that returns a value, so a missing editor is
            // reported here and the condition below avoids using the null pointer.
            EXPECT_NE(editor, nullptr);
            if (editor)
                editor->set_connection_string("Server=db;Database=corona");
            return int(QDialog::Accepted);
        });
        w.menu_entry("Settings/Optoplex Corona connection string")->trigger();
    }
    EXPECT_EQ(w.optoplex_corona_connection, "Server=db;Database=corona");
    // The string is kept in a file of its own and read back with the password reader, not as plain
    // lines.
    const QString file = Tfrontend_demo_production::optoplex_corona_connection_file();
    QString stored;
    ASSERT_TRUE(read_password_from_file(stored, file));
    EXPECT_EQ(stored, "Server=db;Database=corona");
    {
        // Cancelled: nothing changes, the file is not written.
        scoped_modal_answers answers([](QDialog&) { return int(QDialog::Rejected); });
        // Removed while the cancelling handler is active, so the file can exist afterwards only if
        // the cancelled dialog wrote it.
        QFile::remove(local_path(file));
        w.OptoplexCoronaconnectionstring1Click();
    }
    EXPECT_EQ(w.optoplex_corona_connection, "Server=db;Database=corona");
    EXPECT_FALSE(QFileInfo::exists(local_path(file)));
}

TEST_F(prediction_test, the_demonstrations_prediction_and_inspection_models_are_the_writers_output)
{
    program_object_version = current_program_object_version;
    // The writer runs with the start-up's control characters, which an operator window turns off.
    const bool control_characters = use_subscript_superscript_control_chars;
    use_subscript_superscript_control_chars = true;
    const QByteArray written = demo_prediction_model_bytes();
    use_subscript_superscript_control_chars = control_characters;
    for (const char* name : {"prediction.mvd", "inspection.mvd"}) {
        QFile shipped(QStringLiteral(QT_TESTCASE_SOURCEDIR) +
                      QStringLiteral("/../data/demo/database/products/DemoProduct/") + name);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << name;
        // Compared byte for byte, and both files against the same bytes. A change in what the
        // writer puts out therefore needs both shipped files to be written anew.
        EXPECT_EQ(shipped.readAll(), written) << name;
    }
}

}  // namespace
