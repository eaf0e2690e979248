#include "acquire/tests/acquire_fixture.h"

#include "acquire/file_import_raw_data.h"
#include "acquire/file_import_spectrometer.h"
#include "acquire/file_scan_spectrometer.h"
#include "acquire/hand_over_folder.h"
#include "foundation/object_generation.h"
#include "objects/fields/generic_y_field.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

void write_xy_file(const QString& path, float level)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < 4; ++i)
        file.write(QStringLiteral("%1 %2\n").arg(500 + 100 * i).arg(level).toUtf8());
}

class file_devices_test : public acquire_test {
protected:
    file_devices_test()
    {
        scripted_dialogs().clear();
        ticks.source().moved = [this] {
            elapsed += int32_t(ticks.source().now - counted);
            counted = ticks.source().now;
            ++sleeps;
            if (arrival_ms >= 0 && elapsed > arrival_ms && !QFile::exists(arriving))
                arrive();
        };
    }

    const manual_ticks ticks;
    uint32_t counted = 0;
    QTemporaryDir folder;
    QString arriving = folder.path() + QStringLiteral("/new.txt");
    int32_t elapsed = 0;
    int32_t sleeps = 0;
    int32_t arrival_ms = -1;
    std::function<void()> arrive = [this] { write_xy_file(arriving, 0.25f); };
};

TEST_F(file_devices_test, a_new_file_import_device_and_its_import)
{
    auto& device = add<file_import_spectrometer>(QStringLiteral("File import"), QStringLiteral("Import"));
    float first = 0;
    float last = 0;
    int32_t points = 0;
    spec_unit_type unit = spec_unit_type::none;
    std::vector<float> data;
    device.export_spectrum(first, last, points, unit, data, 1);
    EXPECT_EQ(first, 200.0f);
    EXPECT_EQ(last, 2500.0f);
    EXPECT_EQ(points, 100);
    EXPECT_EQ(unit, spec_unit_type::nanometer);
    EXPECT_EQ(data.size(), 100u);
    EXPECT_EQ(device.name_of_spectrum(1), QStringLiteral("Imported spectrum"));
    EXPECT_EQ(device.no_spectra, 1);

    const QString file = folder.path() + QStringLiteral("/measured.txt");
    write_xy_file(file, 0.5f);
    device.the_data_field->import_dialog.file_name = file;
    device.the_data_field->import_dialog.filter_index = 2;
    device.acquire();
    EXPECT_EQ(device.the_data_field->no_points, 4);
    EXPECT_NEAR(device.get_value(1e7f / 600.0f), 0.5f, 1e-6f);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    device.store_config(buffer);
    buffer.seek(0);
    file_object_version = program_object_version;
    file_import_spectrometer read;
    read.load_config(buffer);
    EXPECT_EQ(buffer.pos(), buffer.size());
    EXPECT_EQ(read.name(), QStringLiteral("Import"));
    EXPECT_EQ(read.the_data_field->import_dialog.file_name, file);
    EXPECT_EQ(read.the_data_field->import_dialog.filter_index, 2);
    EXPECT_EQ(read.the_data_field->y_data, device.the_data_field->y_data);
}

TEST_F(file_devices_test, kill_all_empties_the_folder_and_imports_only_the_xy_format)
{
    auto& device = add<kill_all_and_get_next_file>(QStringLiteral("Kill all and get next file"), QStringLiteral("Next"));
    EXPECT_EQ(device.type_spec.text(), QStringLiteral("Kill all and get next file"));
    for (const char* name : {"a.txt", "b.dat", "c"})
        write_xy_file(folder.path() + QLatin1Char('/') + QLatin1String(name), 1);
    device.the_data_field->import_dialog.file_name = folder.path() + QStringLiteral("/a.txt");
    device.the_data_field->import_dialog.filter_index = 2;
    arrival_ms = 2500;
    device.acquire();
    EXPECT_EQ(sleeps, 3);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("new.txt")});
    EXPECT_EQ(device.the_data_field->no_points, 4);
    EXPECT_EQ(device.the_data_field->y_data.front(), 0.25f);
    EXPECT_EQ(device.the_filter_index, 2);

    // The standard format: the file is found, not imported.
    QFile::remove(arriving);
    device.the_data_field->set_range(200, 2500, 100, spec_unit_type::nanometer);
    device.the_data_field->import_dialog.filter_index = 1;
    elapsed = 0;
    sleeps = 0;
    device.acquire();
    EXPECT_EQ(sleeps, 3);
    EXPECT_TRUE(QFile::exists(arriving));
    EXPECT_EQ(device.the_data_field->no_points, 100);

    // No file chosen names no folder: refused, nothing deleted, no wait.
    device.the_data_field->import_dialog.file_name.clear();
    sleeps = 0;
    device.acquire();
    EXPECT_EQ(sleeps, 0);
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
}

TEST_F(file_devices_test, kill_all_keeps_the_spectrum_when_the_next_file_is_refused)
{
    auto& device = add<kill_all_and_get_next_file>(QStringLiteral("Kill all and get next file"), QStringLiteral("Next"));
    Tgeneric_y_field& spectrum = *device.the_data_field;
    spectrum.set_range(400, 700, 4, spec_unit_type::nanometer);
    spectrum.y_data = {1, 2, 3, 4};
    spectrum.comment = QStringLiteral("last measurement");
    spectrum.import_dialog.file_name = folder.path() + QStringLiteral("/a.txt");
    spectrum.import_dialog.filter_index = 2;
    arrive = [this] {
        QFile file(arriving);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no numbers here\n");
    };
    arrival_ms = 500;
    device.acquire();
    ASSERT_TRUE(QFile::exists(arriving));
    // The reader says why, once; the spectrum is the last one, whole.
    EXPECT_EQ(scripted_dialogs().messages().size(), 1) << scripted_dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(spectrum.min, 400.0f);
    EXPECT_EQ(spectrum.max, 700.0f);
    EXPECT_EQ(spectrum.no_points, 4);
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(spectrum.comment, QStringLiteral("last measurement"));
}

TEST_F(file_devices_test, file_scan_wraps_the_raw_data_window_and_renames_it)
{
    auto& device = add<file_scan_spectrometer>(QStringLiteral("File scan"), QStringLiteral("Scan"));
    EXPECT_EQ(device.the_spectrometer->windowTitle(), QStringLiteral("Scan"));
    list.gridSetEditText(1, 1, QStringLiteral("Renamed"));
    EXPECT_EQ(device.name(), QStringLiteral("Renamed"));
    EXPECT_EQ(device.the_spectrometer->windowTitle(), QStringLiteral("Renamed"));
    EXPECT_EQ(device.name_of_spectrum(1), QStringLiteral("Reflectance"));
    EXPECT_EQ(device.get_subobject(), device.the_spectrometer.get());

    device.the_spectrometer->the_path = folder.path() + QStringLiteral("/");
    device.the_spectrometer->the_filter_index = 2;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    device.store_config(buffer);
    buffer.seek(0);
    file_object_version = program_object_version;
    file_scan_spectrometer read;
    read.load_config(buffer);
    EXPECT_EQ(buffer.pos(), buffer.size());
    EXPECT_EQ(read.the_spectrometer->the_path, device.the_spectrometer->the_path);
    EXPECT_TRUE(read.the_spectrometer->spectrometer_ready);
}

}  // namespace
