// Angle scans and XRR scans on a real stack: the angle each grid point is computed at, the
// spectral point as fit parameter and in the stream, the axis title, and xrdml files read back.
#include "spectra/angle_scan.h"

#include "foundation/tests/dialog_test_support.h"
#include "layers/layer_controller.h"
#include "objects/fields/range_dialog.h"
#include "spectra/tests/spectrum_fixture.h"
#include "spectra/xrdml_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Adds scans to the spectra list and computes the expected values directly on the layer stack. The
// scans are thus checked against the stack's own calculation at an angle the test states,
// independent of how a scan turns grid positions into angles.
class AngleScan : public spectrum_test {
protected:
    // Relies on a new item being appended: the last spectrum is taken as the one made and must be
    // of the class Kind.
    template <class Kind>
    Kind& new_scan(const char* type_text)
    {
        spectra.new_item(QString::fromLatin1(type_text));
        auto* made = dynamic_cast<Kind*>(spectra.spectrum(spectra.count() - 1));
        EXPECT_NE(made, nullptr);
        return *made;
    }

    // R of the stack (air over glass) at the angle and wavenumber, s-polarized.
    float reflectance_at(float wavenumber, float angle)
    {
        // The layer list and then the wavenumber are prepared before the calculation that uses
        // them.
        EXPECT_TRUE(stack().prepare_layer_list(false));
        stack().prepare_wavenumber(wavenumber, angle);
        // A reflectance lies between 0 and 1, so a result left at -1 cannot pass for a computed
        // one.
        float r = -1.0f, t = -1.0f;
        EXPECT_TRUE(stack().basic_multilayer_calculation(wavenumber, angle, 0, r, t));
        return r;
    }

    // Writes a scan with two position blocks. The 2Theta block comes first with another range, 9
    // to 9.5, so a reader that took the first block instead of looking for the axis would give
    // wrong limits. Each call overwrites the same file, so a returned path must be read before the
    // next call.
    QString xrdml_file(const QByteArray& intensities, const QByteArray& axis = "Omega")
    {
        const QString path = folder.filePath(QStringLiteral("scan.xrdml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<xrdMeasurement><scan><dataPoints>\n"
                   "<positions axis=\"2Theta\" unit=\"deg\"><startPosition>9</startPosition>"
                   "<endPosition>9.5</endPosition></positions>\n<positions axis=\"" +
                   axis +
                   "\" unit=\"deg\">\n<startPosition>0.1</startPosition>\n<endPosition>2.0</endPosition>\n"
                   "</positions>\n<intensities unit=\"counts\">" +
                   intensities + "</intensities>\n</dataPoints></scan></xrdMeasurement>\n");
        return path;
    }

    // Removed with its contents when the fixture is destroyed, after each test.
    QTemporaryDir folder;
};

}  // namespace

TEST_F(AngleScan, EveryPointAtTheAngleOfItsPosition)
{
    auto& scan = new_scan<Tangle_scan>("Angle scan");
    EXPECT_EQ(scan.type_spec.text(), QStringLiteral("Angle scan"));
    EXPECT_EQ(scan.plotpara.x_axis.text, QStringLiteral("Angle"));
    EXPECT_EQ(scan.plotpara.x_axis.unit_str, QStringLiteral("°"));
    // 91 points over 0 to 90 degrees give a step of 1, so the index of a point is its angle.
    scan.set_range(0.0f, 90.0f, 91, spec_unit_type::none);
    // 500 nm, the spectral point a new scan starts with, as a wavenumber: 1e7 / 500 = 20000 per
    // cm.
    const float wavenumber = 1e7f / 500.0f;
    ASSERT_EQ(scan.y_data.size(), 91u);
    for (const int angle : {0, 30, 45, 89})
        EXPECT_EQ(scan.y_data[size_t(angle)], reflectance_at(wavenumber, float(angle))) << angle;
    // At normal incidence from air the reflectance is ((n - 1) / (n + 1))², which is 0.04 for an
    // index of 1.5.
    EXPECT_NEAR(scan.y_data[0], 0.04, 1e-6);

    auto& xrr = new_scan<TXRR>("XRR");
    EXPECT_EQ(xrr.max, 5.0f);
    EXPECT_EQ(xrr.plotpara.y_axis.decimals, -1);
    xrr.set_range(0.0f, 5.0f, 11, spec_unit_type::none);
    // XRR positions are measured from the surface, not from its normal: the step is 0.5, so point
    // 1 is computed at 90 - 0.5 = 89.5 degrees and point 10 at 90 - 5 = 85.
    EXPECT_EQ(xrr.y_data[1], reflectance_at(wavenumber, 89.5f));
    EXPECT_EQ(xrr.y_data[10], reflectance_at(wavenumber, 85.0f));
    EXPECT_TRUE(board_lines().isEmpty());
}

TEST_F(AngleScan, TheDeviationAndTheTitleOfACombiningFormula)
{
    auto& scan = new_scan<Tangle_scan>("Angle scan");
    scan.set_range(0.0f, 60.0f, 4, spec_unit_type::none);
    // The measurement gets the scan's own grid and values, so the deviation must be exactly 0.
    scan.experiment->set_range(0.0f, 60.0f, 4, spec_unit_type::none);
    scan.experiment->y_data = scan.y_data;
    scan.recalc();
    EXPECT_EQ(scan.fit_deviation, 0.0f);
    scan.set_formula(QStringLiteral("Y+MEASUREMENT"));
    // Repeated on purpose: each pass must apply the formula to a freshly computed curve. Applied
    // to its own last result, it would add the measurement again every time, and the value would
    // not stay at twice the measurement.
    for (int k = 0; k < 3; ++k)
        scan.recalc();
    EXPECT_EQ(scan.plotpara.y_axis.text, QStringLiteral("Modified Reflectance"));
    EXPECT_FLOAT_EQ(scan.y_data[2], 2 * scan.experiment->y_data[2]);
    // The difference from the measurement is the measurement itself.
    double sum = 0;
    for (const float measured : scan.experiment->y_data)
        sum += double(measured) * measured;
    // The deviation is the mean of the squared differences, hence the division by the four points.
    EXPECT_NEAR(scan.fit_deviation, sum / 4, 1e-7);
}

TEST_F(AngleScan, TheSpectralPointAsFitParameterAndInTheStream)
{
    auto& scan = new_scan<Tangle_scan>("Angle scan");
    scan.spectral_point = 633.0f;
    // In an angle scan parameter 1 is the spectral point, and its name follows the unit.
    EXPECT_EQ(scan.name_of_fit_parameter(1), QStringLiteral("Wavelength [nm]"));
    int32_t decimals = 0;
    float value = 0.0f;
    scan.get_fit_parameter(1, decimals, value);
    EXPECT_EQ(value, 633.0f);
    EXPECT_EQ(decimals, 4);
    EXPECT_EQ(scan.no_of_fit_parameters(), 8);
    // Number 8 is within the count but holds nothing here: the write is dropped, it reads as 0 and
    // its name is the placeholder.
    scan.set_fit_parameter(8, 5.0f);
    scan.get_fit_parameter(8, decimals, value);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(scan.name_of_fit_parameter(8), QStringLiteral("Noname"));
    scan.set_fit_parameter(1, 2.0f);
    // Changing the unit does not convert the number, so the 2 set as a wavelength now counts as 2
    // eV.
    scan.spectral_point_unit = spec_unit_type::electronvolt;
    EXPECT_EQ(scan.name_of_fit_parameter(1), QStringLiteral("Energy [eV]"));

    const field_test_support::generation_guard restore_generations;
    const QByteArray bytes = stored(scan, current_program_object_version);
    // The stream ends with the spectral point as a little-endian float, 2.0 being 00 00 00 40, and
    // one byte for the unit.
    EXPECT_EQ(bytes.right(5), QByteArray("\x00\x00\x00\x40\x02", 5));
    // An XRR scan reads what an angle scan stored, so both kinds must keep one stream layout.
    auto& copy = new_scan<TXRR>("XRR");
    EXPECT_EQ(load(copy, bytes, current_program_object_version), 0);
    EXPECT_EQ(copy.spectral_point, 2.0f);
    EXPECT_EQ(copy.spectral_point_unit, spec_unit_type::electronvolt);
}

TEST_F(AngleScan, XrdmlScansNormalisedByTheirLargestIntensity)
{
    auto& xrr = new_scan<TXRR>("XRR");
    // The largest intensity is 400, so 100, 400 and 200 become 0.25, 1 and 0.5; the limits come
    // from the Omega block.
    xrr.import_data_reading_xrdml_file(xrdml_file("100 400 200"));
    EXPECT_EQ(xrr.experiment->min, 0.1f);
    EXPECT_EQ(xrr.experiment->max, 2.0f);
    EXPECT_EQ(xrr.experiment->spectral_unit, spec_unit_type::none);
    EXPECT_EQ(xrr.experiment->y_data, (std::vector<float>{0.25f, 1.0f, 0.5f}));

    // Files that change nothing: another axis, an intensity that is no integer, all intensities 0.
    const std::vector<float> before = xrr.experiment->y_data;
    xrr.import_data_reading_xrdml_file(xrdml_file("100 400 200", "Phi"));
    xrr.import_data_reading_xrdml_file(xrdml_file("100 4.5 200"));
    // The double blank leaves an empty entry between the numbers, which is no integer either.
    xrr.import_data_reading_xrdml_file(xrdml_file("100  400"));
    // The three refusals above are silent; only the file without a positive intensity, which would
    // mean dividing by 0, brings a message.
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    xrr.import_data_reading_xrdml_file(xrdml_file("0 0 0"));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error: The xrdml file holds no intensity above 0 - nothing imported!")});
    EXPECT_EQ(xrr.experiment->y_data, before);
    EXPECT_EQ(xrr.experiment->min, 0.1f);
    // Without an end position the text yields no scan.
    EXPECT_FALSE(xrdml_scan_of_text(QStringLiteral("<positions axis=\"Omega\"><startPosition>1</startPosition>")));
}

TEST_F(AngleScan, TheRangeMenuEditsTheSpectralPointThenTheAngles)
{
    auto& scan = new_scan<Tangle_scan>("Angle scan");
    scripted_modal_runner runner;
    QString point_shown;
    // The answers are queued before the call, because Range1Click returns only after both dialogs
    // are closed. They are used in order, the spectral point first and the angles second.
    runner.queue([&](QDialog& dialog) {
        auto& range = dynamic_cast<Trange_dialog&>(dialog);
        point_shown = range.Minimum_editor->text().trimmed() + u' ' + range.Unit_editor->currentText();
        type_into(range.Minimum_editor, QStringLiteral("2"));
        range.Unit_editor->setCurrentText(QStringLiteral("eV"));
        click(range.OK_button);
    });
    runner.queue([](QDialog& dialog) {
        auto& range = dynamic_cast<Trange_dialog&>(dialog);
        type_into(range.Minimum_editor, QStringLiteral("10"));
        type_into(range.maximum_editor, QStringLiteral("70"));
        type_into(range.no_points_editor, QStringLiteral("7"));
        click(range.OK_button);
    });
    scan.Range1Click();
    EXPECT_EQ(runner.shown, (QStringList{QStringLiteral("Spectral point"), QStringLiteral("Angle range")}));
    EXPECT_EQ(point_shown, QStringLiteral("500.00 nm"));
    EXPECT_EQ(scan.spectral_point, 2.0f);
    EXPECT_EQ(scan.spectral_point_unit, spec_unit_type::electronvolt);
    EXPECT_EQ(scan.spectral_unit, spec_unit_type::none);
    EXPECT_EQ(scan.min, 10.0f);
    EXPECT_EQ(scan.max, 70.0f);
    ASSERT_EQ(scan.y_data.size(), 7u);
    // Seven points from 10 to 70 have a step of 10, so point 1 is at 20 degrees; the factor 8065
    // turns 2 eV into a wavenumber.
    EXPECT_EQ(scan.y_data[1], reflectance_at(2.0f * 8065.0f, 20.0f));
}

TEST_F(AngleScan, TheXrrImportDialogOffersXrdmlFilesForOneCall)
{
    auto& xrr = new_scan<TXRR>("XRR");
    // The same limits and number of points as the file's scan, so each measured value falls on a
    // grid point.
    xrr.set_range(0.1f, 2.0f, 3, spec_unit_type::none);
    const QString filters = xrr.experiment->import_dialog.filter;
    // The filter string alternates descriptions and patterns, so half its parts is the number of
    // filters. The xrdml filter is expected behind them, counted from 1: four parts are two
    // filters, and xrdml is the third.
    const int xrdml_filter = int(filters.split(u'|').size() / 2) + 1;
    scripted_dialogs().queue_file(xrdml_file("100 400 200"), xrdml_filter);
    xrr.Import1Click();
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].kind, QStringLiteral("open"));
    EXPECT_EQ(xrr.experiment->y_data, (std::vector<float>{0.25f, 1.0f, 0.5f}));
    // The added filter must be gone again after the call, or every import would append another.
    EXPECT_EQ(xrr.experiment->import_dialog.filter, filters);
    // The measured scan is compared at the angles of the grid.
    const float measured[] = {0.25f, 1.0f, 0.5f};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(xrr.difference_data[i], xrr.y_data[i] - measured[i], 1e-6);
}
