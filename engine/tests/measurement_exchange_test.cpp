/*
 * Checks the engine window's exchange of measured and simulated spectra with files, and the
 * replacement of a correction spectrum by given values. A test calls the window and then looks at
 * two places: the fixture's folder, where an export must leave a file or nothing, and the
 * spectra's own data arrays, which an import or a correction must change or leave alone. Refused
 * calls are made next to accepted ones, so that a refusal is seen against unchanged files or
 * values.
 */
#include "engine/tests/engine_window_fixture.h"

#include "objects/y_field.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

namespace {

// The demonstration model: spectra "R" and "T" with measured data.
class measurement_exchange_test : public engine_window_test {
protected:
    void SetUp() override
    {
        // This override replaces the base fixture's SetUp, so the base has to be called, and
        // first: the next lines already use window.
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        window->update_data();
    }
    // Counts from 0, whereas the export calls count from 1: "T" is spectrum(1) here and number 2
    // for export_measurement.
    TSpectrum_simulation& spectrum(int32_t index) { return *window->the_spectra->spectrum(index); }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(measurement_exchange_test, exports_by_number_or_exact_caption_in_the_three_formats)
{
    const QString base = path(QStringLiteral("m"));
    // The names are given without extension; the format number adds it: 1 gives .std, 2 gives .xy
    // and 4 gives .spc.
    window->export_measurement_by_name(QStringLiteral("R"), base, 1);
    window->export_measurement_by_name(QStringLiteral("R"), base, 2);
    window->export_measurement(2, base + QStringLiteral("T"), 4);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("m.std"), QStringLiteral("m.xy"), QStringLiteral("mT.spc")}));

    // Nothing for format 3, a caption in another letter case, or a number outside the list.
    window->export_measurement_by_name(QStringLiteral("R"), path(QStringLiteral("n")), 3);
    window->export_measurement_by_name(QStringLiteral("r"), path(QStringLiteral("n")), 1);
    // With two spectra the valid numbers are 1 and 2, so 0 and 3 test both edges.
    window->export_measurement(0, path(QStringLiteral("n")), 1);
    window->export_measurement(3, path(QStringLiteral("n")), 1);
    window->export_simulated_spectrum(3, path(QStringLiteral("n")), 2);
    EXPECT_EQ(files().size(), 3);

    // The simulated spectrum, not the measured one; the _2 form keeps the name as given.
    window->export_simulated_spectrum_by_name(QStringLiteral("T"), path(QStringLiteral("s")), 2);
    window->export_simulated_spectrum_by_name_2(QStringLiteral("T"), path(QStringLiteral("given.txt")), 2);
    window->export_simulated_spectrum(1, path(QStringLiteral("r")), 1);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("s.xy"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("r.std"))));
    EXPECT_EQ(file_bytes(path(QStringLiteral("given.txt"))), file_bytes(path(QStringLiteral("s.xy"))));
    EXPECT_NE(file_bytes(path(QStringLiteral("s.xy"))), file_bytes(path(QStringLiteral("mT.xy"))));
    EXPECT_FALSE(window->export_reflectance(path(QStringLiteral("x")), 2));
    EXPECT_FALSE(window->export_transmittance(path(QStringLiteral("x")), 2));
}

TEST_F(measurement_exchange_test, imports_by_caption_and_corrects_only_what_was_read)
{
    TSpectrum_simulation& t = spectrum(1);
    // A copy, because the fill and the import below write into the same vector.
    const std::vector<float> measured = t.experiment->y_data;
    window->export_measurement_by_name(QStringLiteral("T"), path(QStringLiteral("t")), 2);
    // Overwrites the data in memory, so that the comparison below depends on what the import reads
    // back.
    std::fill(t.experiment->y_data.begin(), t.experiment->y_data.end(), 0.5f);
    window->import_measurement_by_name(QStringLiteral("T"), path(QStringLiteral("t.xy")), 2);
    ASSERT_EQ(t.experiment->y_data.size(), measured.size());
    for (size_t i = 0; i < measured.size(); ++i)
        EXPECT_NEAR(t.experiment->y_data[i], measured[i], 1e-4f) << i;

    // A read that fails leaves the data as they were, not divided once more.
    t.divide_by_100 = true;
    // Taken after the flag is set and compared exactly below: one more division would turn 0.5
    // into 0.005.
    const std::vector<float> kept = t.experiment->y_data;
    // Two ways to fail: an existing file with the format number 99, then a file that does not
    // exist.
    window->import_measurement_by_name(QStringLiteral("T"), path(QStringLiteral("t.xy")), 99);
    window->import_opus_partial(QStringLiteral("T"), path(QStringLiteral("missing.0")), 4000, 5000);
    EXPECT_EQ(t.experiment->y_data, kept);
}

TEST_F(measurement_exchange_test, a_correction_spectrum_with_too_few_values_is_refused)
{
    nv_y_field& correction = *spectrum(0).reference_field;
    const std::vector<float> kept = correction.y_data;
    const int32_t kept_points = correction.no_points;
    // Four points announced but three values given, then no points at all, then a caption with a
    // trailing blank, which is not "R".
    EXPECT_FALSE(window->set_correction_by_name(QStringLiteral("R"), 4, 400.0f, 700.0f, {1.0f, 2.0f, 3.0f}));
    EXPECT_FALSE(window->set_correction_by_name(QStringLiteral("R"), 0, 400.0f, 700.0f, {}));
    EXPECT_FALSE(window->set_correction_by_name(QStringLiteral("R "), 1, 400.0f, 700.0f, {1.0f}));
    EXPECT_EQ(correction.y_data, kept);
    EXPECT_EQ(correction.no_points, kept_points);

    // More values than points are accepted: the first three are taken and the surplus 7.0 is
    // dropped.
    EXPECT_TRUE(window->set_correction_by_name(QStringLiteral("R"), 3, 400.0f, 700.0f, {0.9f, 0.95f, 1.0f, 7.0f}));
    EXPECT_EQ(correction.no_points, 3);
    EXPECT_EQ(correction.min, 400.0f);
    EXPECT_EQ(correction.max, 700.0f);
    EXPECT_EQ(correction.y_data, (std::vector<float>{0.9f, 0.95f, 1.0f}));
}

}  // namespace
