// Devices measuring through maker library files: the tiny instruments the build makes, chosen in
// "instrument_libraries.ini", opened by name and driven through the device windows as a user's
// acquisition does. Real time: the AvaSpec library announces its scans from a thread of its own.

#include "acquire/avantes_spectrometer.h"
#include "acquire/avantes_usb2.h"
#include "acquire/avsmain_hv_usb2_multi.h"
#include "acquire/device_kinds.h"
#include "acquire/eta_devices.h"
#include "acquire/eta_main_unit.h"
#include "acquire/jeti_devices.h"
#include "acquire/omt_devices.h"
#include "acquire/omt_main_unit.h"
#include "acquire/tec5_devices.h"
#include "acquire/tests/acquire_fixture.h"
#include "foundation/default_values.h"
#include "foundation/error_messages.h"
#include "platform/as161/as161_library.h"
#include "platform/as161/as161_shared_library.h"
#include "platform/as5216/as5216_library.h"
#include "platform/avaspec/avaspec_library.h"
#include "platform/avaspec/avaspec_shared_library.h"
#include "platform/eta/spec32.h"
#include "platform/eta/spec32_shared_library.h"
#include "platform/eta/specdrv.h"
#include "platform/eta/specdrv_shared_library.h"
#include "platform/jeti/jeti_library.h"
#include "platform/omt/omt.h"
#include "platform/omt/omt_shared_library.h"
#include "platform/tec5/tec5.h"
#include "platform/tec5/tec5_library.h"
#include "test_support/instrument_library_files.h"
#include "test_support/scripted_user_dialogs.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <dlfcn.h>

namespace {

class library_test_engine : public engine_stand_in {
public:
    long double value_from_name(const QString& text) override { return text.trimmed().toDouble(); }
};

// An entry point of a tiny instrument the layer has loaded, for the test's own use.
template <class function>
function* control_of(const QString& library, const char* name)
{
    // With RTLD_NOLOAD dlopen answers a handle only if the library is already in the process and
    // null otherwise, so nothing is loaded here. The pointer found therefore acts on the same
    // instance, with the same levels and counters, that the layer measures through. A test has to
    // make its device first, since before that there may be nothing to find.
    void* handle = dlopen(QFile::encodeName(instrument_library_file(library)).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    // dlsym gives null for a name the library does not export. The tests assert on the pointers
    // before they call them.
    auto* found = reinterpret_cast<function*>(dlsym(handle, name));
    // The dlopen above raised the library's reference count even with RTLD_NOLOAD, and this takes
    // it back. The pointer returned is then good for as long as someone else, here the layer,
    // keeps the library loaded.
    dlclose(handle);
    return found;
}

// Each test picks a library with a local instrument_library_setting, resets the layer by
// installing null, and then makes a device, which binds the file named at that moment. The order
// matters: a layer reset or used before the setting exists would take its source from the ordinary
// settings. The engine is a member of the fixture, so devices still in its list are destroyed
// after TearDown has run.
class instrument_library_devices_test : public testing::Test {
protected:
    void SetUp() override
    {
        scripted_dialogs().clear();
        error_messages_clear();
        // The kind table is shared by the whole program, so it is emptied before the kinds are
        // entered. Otherwise entries another test left behind would still be there when
        // make_device looks a kind up by name.
        reset_device_kind_table();
        provide_avantes_usb2_kind();
        provide_tec5_kinds();
        provide_older_avantes_kinds();
        provide_omt_kind();
        provide_jeti_kind();
        provide_eta_kinds();
    }
    void TearDown() override
    {
        reset_device_kind_table();
        // By now the setting objects local to the test are gone, so resetting the layers here
        // keeps the next test from measuring through a tiny instrument this one had chosen.
        choose_libraries_again();
        error_messages_clear();
    }
    // Every layer takes its source from the settings again at its next use.
    static void choose_libraries_again()
    {
        // A layer for a further maker's library needs its line here too, because both TearDown and
        // the refusal test rely on this list to make a layer forget the file it used last.
        install_avaspec_library(nullptr);
        install_as5216_library(nullptr);
        install_tec5_library(nullptr);
        install_as161_library(nullptr);
        install_omt_library(nullptr);
        install_jeti_library(nullptr);
        install_spec32_library(nullptr);
        install_specdrv_library(nullptr);
    }
    // The device comes back as the general type, and the tests cast it to the kind they expect
    // with dynamic_cast on a reference. A wrong kind throws std::bad_cast there and fails the test
    // at that point instead of further on.
    generic_spectrometer& make_device(const QString& kind)
    {
        engine.list.grid_row = 0;
        generic_spectrometer* made = engine.list.create_device(kind);
        EXPECT_NE(made, nullptr);
        return *made;
    }
    library_test_engine engine;
};

TEST_F(instrument_library_devices_test, a_tec5_single_records_the_spectrum_of_the_library_file)
{
    const instrument_library_setting tec5(QStringLiteral("tec5"), instrument_library_file(QStringLiteral("tiny_tec5")));
    install_tec5_library(nullptr);
    // Set before the device is made, because the window's spectrometer_ready is already looked at
    // right after creation.
    tec5_default_initialize_mode = 1;
    auto& device = dynamic_cast<tec5_USB_single&>(make_device(QStringLiteral("tec5 USB (single)")));
    Ttec5_main& window = *device.the_tec5_spectrometer;
    ASSERT_TRUE(window.spectrometer_ready);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    window.raw_spectrum();
    const std::vector<float>& raw = window.raw->y_data;
    // One value per nanometer with both ends counted: (800 - 400) / 1 + 1 = 401.
    ASSERT_EQ(raw.size(), 401u);
    EXPECT_EQ(window.wl_min, 400.0);
    EXPECT_EQ(window.wl_max, 800.0);
    // The level moves up by one with each recording, so the start value depends on how many were
    // made before this one. The test takes it from the spectrum and checks the slope relative to
    // it, with 1000 as the lower bound.
    const float first = raw.front();
    EXPECT_GE(first, 1000.0f);
    // Nine places from 0 to 400 are compared, the last being first + 4000. The values are whole
    // numbers far below 2^24, which a float holds exactly, so plain equality works.
    for (size_t i = 0; i < raw.size(); i += 50)
        EXPECT_EQ(raw[i], first + 10.0f * float(i)) << i;
    window.raw_spectrum();
    EXPECT_EQ(window.raw->y_data.front(), first + 1.0f) << "a new recording each time";
}

TEST_F(instrument_library_devices_test, an_avantes_usb2_acquires_through_the_avaspec_library_file)
{
    const instrument_library_setting avaspec_file(QStringLiteral("avaspec"),
                                                  instrument_library_file(QStringLiteral("tiny_avaspec")));
    install_avaspec_library(nullptr);
    auto& device = dynamic_cast<avantes_usb2&>(make_device(QStringLiteral("Avantes USB2")));
    Tavantes_main_usb2& window = *device.the_avantes_spectrometer;
    ASSERT_TRUE(window.spectrometer_ready) << error_messages_text.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(window.dev_nop, 256);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    // The controls are looked up after the device was made, since control_of finds a library only
    // once it is loaded.
    auto* set_level = control_of<void(double)>(QStringLiteral("tiny_avaspec"), "tiny_avaspec_set_level");
    auto* measure_calls = control_of<int32_t()>(QStringLiteral("tiny_avaspec"), "tiny_avaspec_measure_calls");
    ASSERT_TRUE(set_level && measure_calls);
    // The engine's one spectrum belongs to this device, and the result is read back from its data
    // after the three acquisitions.
    engine.spectra.push_back({&device, 1, {}});

    // Measurements are counted as a difference, so that calls made before this point, for example
    // by an earlier test in the same process, do not matter.
    const int32_t calls_before = measure_calls();
    // The level is changed between the steps so that the evaluation can be worked out by hand:
    // dark 0.0, reference 1.0 and sample 0.3 give (0.3 - 0.0) / (1.0 - 0.0) = 0.3. With the steps
    // in another order the sample would be divided by the wrong spectra.
    set_level(0.0);
    engine.acquire_dark_spectra();
    set_level(1.0);
    engine.acquire_reference_spectra();
    set_level(0.3);
    engine.acquire_spectra();
    // Dark, reference and sample each start exactly one measurement. More calls would mean that a
    // step was repeated, fewer that one of them never reached the library.
    EXPECT_EQ(measure_calls() - calls_before, 3);
    EXPECT_FALSE(error_messages_text.join(QLatin1Char('\n')).contains(QStringLiteral("No response")));

    const std::vector<float>& r = engine.spectra[0].data;
    ASSERT_EQ(int32_t(r.size()), window.no_points);
    EXPECT_EQ(window.no_points, 256);
    // Places 0, 31 and so on up to 248 are checked, nine of the 256. The tolerance leaves room for
    // the float arithmetic of the evaluation.
    for (size_t k = 0; k < r.size(); k += 31)
        EXPECT_NEAR(r[k], 0.3f, 1e-4f) << k;
    // Every scan of the last run came through the callback and was read.
    EXPECT_EQ(window.my_avantes->records.m_Device[0].NrMeas, 1);
}

TEST_F(instrument_library_devices_test, an_avaspec_library_lacking_an_entry_point_is_refused_and_finds_no_device)
{
    const QString path = instrument_library_file(QStringLiteral("tiny_avaspec_lacking"));
    const instrument_library_setting avaspec_file(QStringLiteral("avaspec"), path);
    install_avaspec_library(nullptr);
    // The device object and its window are made even though the library is refused, so the refusal
    // shows in spectrometer_ready and in the message, not as a null device.
    auto& device = dynamic_cast<avantes_usb2&>(make_device(QStringLiteral("Avantes USB2")));
    EXPECT_FALSE(device.the_avantes_spectrometer->spectrometer_ready);
    ASSERT_FALSE(scripted_dialogs().messages().isEmpty());
    // The whole list is compared, so the refusal must be told once: a second message from a later
    // call into the layer would fail the test as well.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("The library \"") + path +
                          QStringLiteral("\" lacks the entry point AVS_GetDigIn.\nNo AvaSpec device can be used. ") +
                          another_library_hint()});
}

TEST_F(instrument_library_devices_test, the_as5216_window_measures_through_the_older_usb_library_file)
{
    const instrument_library_setting as5216_file(QStringLiteral("as5216"),
                                                 instrument_library_file(QStringLiteral("tiny_as5216")));
    install_as5216_library(nullptr);
    // This window is used on its own, without the engine's device list, and is driven by clicks on
    // its buttons in the order a user needs: communication, activation, measurement.
    Tavsmain_hv_5216_multi window;
    window.show();
    QTest::mouseClick(window.btnCommunication, Qt::LeftButton);
    // The grid cells read below exist only if a device was found, so the test stops here when none
    // was.
    ASSERT_TRUE(window.hardware_present);
    EXPECT_EQ(window.status_panels[0]->text(), QStringLiteral("Connected: USB"));
    EXPECT_EQ(window.device_grid->item(1, 0)->text(), QStringLiteral("TINY00001"));
    QTest::mouseClick(window.btnActivate, Qt::LeftButton);
    EXPECT_EQ(window.device_grid->item(1, 1)->text(), QStringLiteral("IN_USE_BY_APPLICATION"));
    EXPECT_EQ(window.ring_buffer[0]->no_points, 256) << "the pixel count of the library's own call";
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // This library exports its controls under the tiny_avaspec names as well. The library name
    // passed first decides whose level is set and whose calls are counted.
    auto* set_level = control_of<void(double)>(QStringLiteral("tiny_as5216"), "tiny_avaspec_set_level");
    auto* measure_calls = control_of<int32_t()>(QStringLiteral("tiny_as5216"), "tiny_avaspec_measure_calls");
    ASSERT_TRUE(set_level && measure_calls);
    set_level(0.5);
    window.edtNrOfScans->setText(QStringLiteral("2"));
    // A click on a disabled button does nothing, and the wait for the scans would then run its
    // full 30 seconds before failing. This check ends the test at once instead.
    ASSERT_TRUE(window.btnStartMeasurement->isEnabled());
    QTest::mouseClick(window.btnStartMeasurement, Qt::LeftButton);
    // The scans come from the library's thread through our callback.
    QTRY_VERIFY_WITH_TIMEOUT(window.records.m_Device[0].NrMeas >= 2, 30000);
    // Both scans come from a single call: the number in the scans editor is handed to the library
    // and is not turned into a loop of measurements.
    EXPECT_EQ(measure_calls(), 1);
    ASSERT_EQ(window.my_np[0], 256);
    EXPECT_DOUBLE_EQ(window.my_wavelengths[0].back(), 800.0);
    // The step of 51 reaches both ends of the spectrum: 0, 51, 102, 153, 204 and 255, the last
    // pixel.
    for (size_t k = 0; k < 256; k += 51)
        EXPECT_DOUBLE_EQ(window.my_spectral_data[0][k], 16000.0) << k;
}

// The names of a layer's table of entry points.
template <size_t count>
QStringList names_of(const std::array<const char*, count>& table)
{
    // The table's order is kept, because the names go into a message that is compared as a whole.
    QStringList names;
    for (const char* name : table)
        names << QLatin1String(name);
    return names;
}

// The camera layer has a test of its own (platform/pylon/tests).
TEST_F(instrument_library_devices_test, every_layer_names_the_file_and_the_entry_points_of_its_table_it_lacks)
{
    // The tiny tec5 library has none of the other layers' entry points, the tiny AvaSpec one none of tec5's.
    const QString tec5_file = instrument_library_file(QStringLiteral("tiny_tec5"));
    const QString avaspec_file = instrument_library_file(QStringLiteral("tiny_avaspec"));
    const struct {
        const char* layer;
        const char* caption;
        // A reference, so the two file names above have to outlive the table.
        const QString& file;
        QStringList entry_points;
        // Resets the layer and then makes one call that needs the library, which is what sets off
        // the loading and with it the message. The reset has to come first, or a layer that had
        // already settled on its source would not look at the setting.
        std::function<void()> load;
    } layers[] = {
        {"avaspec", "AvaSpec", tec5_file, names_of(avaspec_entry_point_names()),
         [] { install_avaspec_library(nullptr); AVS_Init(0); }},
        {"as5216", "AS5216", tec5_file, names_of(as5216_entry_point_names()),
         [] { install_as5216_library(nullptr); as5216(); }},
        {"as161", "AS161", tec5_file, names_of(as161_entry_point_names()),
         [] { install_as161_library(nullptr); as161_dll(); }},
        {"tec5", "tec5", avaspec_file, names_of(tec5_entry_point_names()),
         [] { install_tec5_library(nullptr); load_tec5_library(); }},
        {"omt", "OMT", tec5_file, names_of(omt_entry_point_names()),
         [] { install_omt_library(nullptr); omt_library_present(); }},
        {"jeti", "JETI", tec5_file, names_of(jeti_entry_point_names()),
         [] { install_jeti_library(nullptr); jeti_library_found(); }},
        {"spec32", "spec32", tec5_file, names_of(spec32_entry_point_names()),
         [] { install_spec32_library(nullptr); eta_get_no_pixels(1); }},
        {"specdrv", "specdrv", tec5_file, names_of(specdrv_entry_point_names()),
         [] { install_specdrv_library(nullptr); ETASpec_GetNumDevices(); }},
    };
    for (const auto& l : layers) {
        scripted_dialogs().clear();
        {
            // The setting lives for this block alone, so it is gone before the next layer's turn.
            const instrument_library_setting setting(QLatin1String(l.layer), l.file);
            l.load();
        }
        // The caption is kept apart from the layer's key because the message spells the name
        // differently: key "avaspec", caption "AvaSpec". An equal list also means that all the
        // missing names come in one message and not in one message per name.
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{missing_entry_points_message(l.file, l.entry_points) +
                              QStringLiteral("\nNo %1 device can be used. ").arg(QLatin1String(l.caption)) +
                              another_library_hint()})
            << l.layer;
    }
}

TEST_F(instrument_library_devices_test, a_layer_set_to_none_finds_no_device)
{
    const instrument_library_setting none(QStringLiteral("avaspec"), QStringLiteral("none"));
    // The value "none" stands where a file path would, and it is a user's choice and no failure.
    // The device finds nothing, but no message about a library may appear, which the last check of
    // this test makes sure of.
    install_avaspec_library(nullptr);
    auto& device = dynamic_cast<avantes_usb2&>(make_device(QStringLiteral("Avantes USB2")));
    avaspec_window& devices = *device.the_avantes_spectrometer->my_avantes;
    EXPECT_FALSE(device.the_avantes_spectrometer->spectrometer_ready);
    // Opening is tried once more by hand after the attempt made at creation, to show that the
    // window reports the failure in its status panel and leaves activation disabled.
    QTest::mouseClick(devices.btnCommunication, Qt::LeftButton);
    EXPECT_EQ(devices.status_panels[0]->text(), QStringLiteral("Open Communication Failed"));
    EXPECT_FALSE(devices.btnActivate->isEnabled());
    EXPECT_FALSE(scripted_dialogs().messages().join(QLatin1Char('\n')).contains(QStringLiteral("library")));
}

// Each layer's device, used as a user first uses it, with a file that is no library, a library of
// another kind (none of the layer's entry points) and, where the build makes one, the layer's own
// library lacking one entry point: the device finds no instrument, its one message names the file,
// the reason (the entry points lacking) and where to choose another, and nothing in the file is
// called.
TEST_F(instrument_library_devices_test, every_layer_refuses_a_file_it_cannot_use_before_calling_into_it)
{
    // The folder and the text file in it are deleted when this object goes out of scope at the end
    // of the test, so it has to stay alive through all the rounds.
    QTemporaryDir folder;
    const QString text_file = write_file_that_is_no_library(folder.path(), QStringLiteral("instrument.so"));
    const struct {
        const char* layer;
        const char* other_kind;  // a library of another instrument
        const char* lacking;     // the layer's own library lacking an entry point, or null
        // Opens the layer's device the way its own window does and answers whether an instrument
        // was found. A device that could not be made counts as none found, hence the null checks
        // before the windows are looked at.
        std::function<bool(library_test_engine&)> finds_instrument;
    } layers[] = {
        {"avaspec", "tiny_tec5", "tiny_avaspec_lacking",
         [](library_test_engine& e) {
             e.list.grid_row = 0;
             auto* device = dynamic_cast<avantes_usb2*>(e.list.create_device(QStringLiteral("Avantes USB2")));
             return device && device->the_avantes_spectrometer->spectrometer_ready;
         }},
        {"as5216", "tiny_tec5", "tiny_as5216_lacking",
         [](library_test_engine&) {
             // The window is local, so it is destroyed before the answer is used and before
             // another library is chosen.
             Tavsmain_hv_5216_multi window;
             window.show();
             QTest::mouseClick(window.btnCommunication, Qt::LeftButton);
             return window.hardware_present;
         }},
        {"as161", "tiny_tec5", nullptr,
         [](library_test_engine& e) {
             e.list.grid_row = 0;
             auto* device = dynamic_cast<avantes_vis*>(e.list.create_device(QStringLiteral("Avantes Vis")));
             return device && device->the_avantes_spectrometer->the_parameters->hardware_check;
         }},
        {"tec5", "tiny_avaspec", "tiny_tec5_lacking",
         [](library_test_engine& e) {
             e.list.grid_row = 0;
             auto* device = dynamic_cast<tec5_USB_single*>(e.list.create_device(QStringLiteral("tec5 USB (single)")));
             return device && device->the_tec5_spectrometer->spectrometer_ready;
         }},
        {"omt", "tiny_tec5", nullptr,
         [](library_test_engine& e) {
             e.list.grid_row = 0;
             auto* device = dynamic_cast<omt_USB_single*>(e.list.create_device(QStringLiteral("omt USB (single)")));
             return device && device->the_omt_spectrometer->hardware_present;
         }},
        {"jeti", "tiny_tec5", nullptr,
         [](library_test_engine& e) {
             provide_jeti_kind();  // the library is bound when the program starts
             e.list.grid_row = 0;
             return e.list.create_device(QStringLiteral("Jeti spectrometer")) != nullptr;
         }},
        {"spec32", "tiny_tec5", nullptr,
         [](library_test_engine& e) {
             e.list.grid_row = 0;
             auto* device = dynamic_cast<eta_spectrometer*>(e.list.create_device(QStringLiteral("Eta-Optik reflectance")));
             return device && device->the_eta_spectrometer->Initialize_spectrometer();
         }},
        {"specdrv", "tiny_tec5", nullptr,
         [](library_test_engine& e) {
             e.list.grid_row = 0;
             auto* device = dynamic_cast<eta_spectrometer*>(e.list.create_device(QStringLiteral("Eta 2005")));
             return device && device->the_eta_spectrometer->Initialize_spectrometer();
         }},
    };
    for (const auto& l : layers) {
        // Two files are tried for each layer and a third where a lacking library is built. The
        // avaspec layer, for example, gets the text file, tiny_tec5 and tiny_avaspec_lacking.
        QStringList files{text_file, instrument_library_file(QLatin1String(l.other_kind))};
        if (l.lacking)
            files << instrument_library_file(QLatin1String(l.lacking));
        for (const QString& file : files) {
            SCOPED_TRACE(std::string(l.layer) + " " + file.toStdString());
            // Made before the layer touches the file and kept until the round ends, so that the
            // library's call counter can still be read after the layer has refused it.
            const held_library held(file);
            scripted_dialogs().clear();
            {
                const instrument_library_setting setting(QLatin1String(l.layer), file);
                // Has to run inside the setting's scope and before the device is made: all layers
                // are reset, and the one under test then finds the file at its next use.
                choose_libraries_again();
                EXPECT_FALSE(l.finds_instrument(engine));
            }
            // The Eta-Optik windows still add messages of their own after the refusal.
            const bool eta = QLatin1String(l.layer).startsWith(QLatin1String("spec"));
            const QStringList said = eta ? scripted_dialogs().messages().filter(file) : scripted_dialogs().messages();
            ASSERT_EQ(said.size(), 1) << scripted_dialogs().messages().join(u'|').toStdString();
            const QString message = said.front();
            // The file appears either in quotes, as in the message about missing entry points, or
            // followed by a colon.
            EXPECT_TRUE(message.contains(QLatin1Char('"') + file + QLatin1Char('"')) || message.contains(file + u':'))
                << message.toStdString();
            // For the text file the expected reason is obtained by loading it once more and taking
            // the loader's own words, which differ between systems. The other phrase also fits
            // messages that go on in the plural, "lacks the entry points".
            EXPECT_TRUE(message.contains(file != text_file ? QStringLiteral("lacks the entry point")
                                                           : maker_library(file).load_error()))
                << message.toStdString();
            EXPECT_TRUE(message.endsWith(another_library_hint())) << message.toStdString();
            // The counter is read for the lacking libraries only. They have nearly all of the
            // layer's entry points, so a layer that bound what it found and started calling would
            // show up here.
            if (file.endsWith(QStringLiteral("_lacking.so"))) {
                EXPECT_EQ(held.calls(), 0);
            }
            // Removes this round's device, so that the next file meets an empty list.
            engine.list.clear();
        }
    }
}

TEST_F(instrument_library_devices_test, a_library_of_another_device_record_size_is_named_and_never_given_our_record)
{
    const QString path = instrument_library_file(QStringLiteral("tiny_avaspec"));
    // Loads the library ahead of the layer and keeps it loaded. When the layer opens the same path
    // it gets this same instance, so the record size set below is in force when the device is
    // made.
    const held_library held(path);
    auto* set_record_size = held.control<void(uint32_t)>("tiny_avaspec_set_record_size");
    ASSERT_NE(set_record_size, nullptr);
    // A longer record than ours: passing ours would let the library write past its end.
    set_record_size(uint32_t(sizeof(DeviceConfigType)) + 64);
    const instrument_library_setting avaspec_file(QStringLiteral("avaspec"), path);
    install_avaspec_library(nullptr);
    auto& device = dynamic_cast<avantes_usb2&>(make_device(QStringLiteral("Avantes USB2")));
    // Taken back before the first assertion that can leave the test early, so that the longer size
    // does not stay behind in the loaded library.
    set_record_size(0);
    // Only messages containing the path are counted, and there must be exactly one, however often
    // a configuration was asked for.
    const QStringList naming = scripted_dialogs().messages().filter(path);
    ASSERT_EQ(naming.size(), 1) << scripted_dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(naming.front(), QStringLiteral("The library \"%1\" answers a device configuration of %2 bytes where this "
                                             "program reads one of %3 bytes: it is of another version. No device "
                                             "configuration is read from it.")
                                  .arg(path)
                                  .arg(sizeof(DeviceConfigType) + 64)
                                  .arg(sizeof(DeviceConfigType)));
    const DeviceConfigType& config = device.the_avantes_spectrometer->my_avantes->records.m_Device[0].config;
    EXPECT_NE(config.m_Detector_NrPixels, 0x5a5a);
}

}  // namespace
