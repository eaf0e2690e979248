// The complex spectrum field of both models: creation, value access and interpolation, the unit
// conversions, the range operations and the range dialog, handing a part to other grids, and the
// stream section.
#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/tests/dialog_test_support.h"
#include "objects/fields/generic_complex_field.h"
#include "objects/fields/range_dialog.h"
#include "objects/tests/field_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace complex_field_test {

using namespace field_test_support;

template <class field>
void fill_complex(field& f, float min, float max, std::vector<float> re, std::vector<float> im,
                  spec_unit_type unit = spec_unit_type::wavenumber)
{
    f.set_range(min, max, static_cast<int32_t>(re.size()), unit);
    f.real_data = std::move(re);
    f.imag_data = std::move(im);
}

// Runs the check on a field of each model.
void for_both_complex_models(const std::function<void(generic_complex_field_impl<Tgeneric_field>&)>& check_form,
                             const std::function<void(generic_complex_field_impl<nv_generic_field>&)>& check_plain)
{
    Tgeneric_complex_field form;
    form.setWindowTitle(QStringLiteral("Silver"));
    check_form(form);
    nv_generic_complex_field plain(QStringLiteral("Silver"));
    check_plain(plain);
}

TEST(complex_field, new_fields_of_both_models)
{
    const Tgeneric_complex_field form;
    EXPECT_EQ(form.type_spec.text(), QStringLiteral("Field of complex numbers"));
    EXPECT_EQ(form.no_points, 20);
    EXPECT_EQ(form.min, 0.0f);
    EXPECT_EQ(form.max, 1.0f);
    EXPECT_EQ(form.spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(form.real_data, std::vector<float>(20, 1.0f));
    EXPECT_EQ(form.imag_data, std::vector<float>(20, 0.0f));
    EXPECT_EQ(form.xval(19), 1.0f);
    for (const int32_t size : {form.x_size, form.real_size, form.imag_size})
        EXPECT_EQ(size, 10);
    for (const int32_t decimals : {form.x_decimals, form.real_decimals, form.imag_decimals})
        EXPECT_EQ(decimals, 5);

    const xy_plotparameter_object& real = form.plotpara_real;
    EXPECT_EQ(real.title, QStringLiteral("Title"));
    EXPECT_EQ(real.frame_mode, 1);
    EXPECT_EQ(real.grid_line_mode, 1);
    EXPECT_EQ(real.pen_data, 4);
    EXPECT_EQ(real.pen_grid, 5);
    EXPECT_EQ(real.x_axis.text, QStringLiteral("x-axis"));
    EXPECT_EQ(real.x_axis.data_max, 2.0f);
    EXPECT_EQ(real.x_axis.tick_length, 1.0f);
    EXPECT_EQ(real.y_axis.data_min, -2.0f);
    EXPECT_EQ(real.y_axis.offset, 35.0f);
    EXPECT_EQ(real.y_axis.len, 150.0f);
    // The imaginary graph is drawn into the real one's frame in pen 2; backups are copies.
    EXPECT_EQ(form.plotpara_imag.frame_mode, 0);
    EXPECT_EQ(form.plotpara_imag.pen_data, 2);
    EXPECT_EQ(form.plotpara_imag.title, QStringLiteral("Title"));
    EXPECT_EQ(form.plotpara_real_bu.pen_data, 4);
    EXPECT_EQ(form.plotpara_imag_bu.pen_data, 2);

    const nv_generic_complex_field plain(QStringLiteral("Silver"));
    EXPECT_EQ(plain.no_points, 20);
    EXPECT_EQ(plain.min, 200.0f);
    EXPECT_EQ(plain.max, 2500.0f);
    EXPECT_EQ(plain.spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(plain.real_data, std::vector<float>(20, 1.0f));
    EXPECT_EQ(plain.imag_data, std::vector<float>(20, 0.0f));
    EXPECT_EQ(plain.plotpara_real.x_axis.decimals, 0);
    EXPECT_EQ(plain.plotpara_real.x_axis.data_min, 200.0f);
    EXPECT_EQ(plain.plotpara_real.x_axis.data_max, 2500.0f);
    EXPECT_EQ(plain.plotpara_real.x_axis.tick_length, 500.0f);
    EXPECT_EQ(plain.plotpara_real.x_axis.unit_str, QStringLiteral("nm"));
    EXPECT_EQ(plain.plotpara_imag.x_axis.unit_str, QStringLiteral("nm"));
    EXPECT_EQ(plain.plotpara_imag.frame_mode, 0);
}

TEST(complex_field, interpolation_extrapolates_one_step_and_holds_the_ends)
{
    nv_generic_complex_field field(QStringLiteral("Field"));
    // Grid 1000, 1100, 1200 (1/cm): real parts 1, 2, 4; imaginary parts 10, 20, 40.
    fill_complex(field, 1000, 1200, {1, 2, 4}, {10, 20, 40});
    struct case_ {
        float wavenumber;
        float re;
        float im;
    };
    const case_ cases[] = {
        {1000, 1, 10},   {1050, 1.5f, 15}, {1150, 3, 30},  {1200, 4, 40},
        {1250, 4, 40},   {5000, 4, 40},    // at and beyond the last point
        {950, 0.5f, 5},                    // half a step below: along the first interval
        {800, 1, 10},                      // two steps below: the first values
    };
    for (const case_& c : cases) {
        float re = -1;
        float im = -1;
        field.interpol(c.wavenumber, re, im);
        EXPECT_FLOAT_EQ(re, c.re) << c.wavenumber;
        EXPECT_FLOAT_EQ(im, c.im) << c.wavenumber;
        float exact_re = -1;
        float exact_im = -1;
        field.calculate_explicitly(c.wavenumber, exact_re, exact_im);
        EXPECT_EQ(exact_re, re);
        EXPECT_EQ(exact_im, im);
    }

    // On a wavelength grid the wavenumber is converted first: 1E7 / 500 nm = 20000 1/cm.
    fill_complex(field, 400, 600, {1, 3, 5}, {0, 1, 2}, spec_unit_type::nanometer);
    float re = 0;
    float im = 0;
    field.interpol(20000, re, im);
    EXPECT_FLOAT_EQ(re, 3);
    EXPECT_FLOAT_EQ(im, 1);
}

// A material with a model computes its value at the wavenumber itself; readers that ask for the
// exact value reach it, readers on the grid keep interpolating.
class model_material final : public nv_generic_complex_field {
public:
    using nv_generic_complex_field::nv_generic_complex_field;
    void calculate_explicitly(float x_user, float& real_part, float& imag_part) const override
    {
        real_part = x_user;
        imag_part = -x_user;
    }
};

TEST(complex_field, materials_override_the_exact_value)
{
    model_material material(QStringLiteral("Model"));
    fill_complex(material, 1000, 2000, {1, 1}, {0, 0});
    const nv_generic_complex_field& as_field = material;
    float re = 0;
    float im = 0;
    as_field.calculate_explicitly(1234, re, im);
    EXPECT_EQ(re, 1234.0f);
    EXPECT_EQ(im, -1234.0f);
    as_field.interpol(1234, re, im);
    EXPECT_EQ(re, 1.0f);
    EXPECT_EQ(im, 0.0f);
}

TEST(complex_field, wavenumbers_of_the_grid_points)
{
    nv_generic_complex_field field(QStringLiteral("Field"));
    fill_complex(field, 400, 800, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, spec_unit_type::nanometer);
    EXPECT_EQ(field.wavenumber_from_point(0), 25000.0f);
    EXPECT_EQ(field.wavenumber_from_point(4), 12500.0f);
    EXPECT_EQ(field.x_from_wavenumber(field.wavenumber_from_point(2)), 600.0f);

    // eV: x 8065 one way, / 8065.452 the other, so the position does not come back.
    fill_complex(field, 1, 3, {0, 0, 0}, {0, 0, 0}, spec_unit_type::electronvolt);
    EXPECT_EQ(field.wavenumber_from_point(1), 16130.0f);
    EXPECT_NE(field.x_from_wavenumber(field.wavenumber_from_point(1)), 2.0f);
    // THz: / 0.02998 one way, x 0.02997925 the other.
    fill_complex(field, 100, 300, {0, 0, 0}, {0, 0, 0}, spec_unit_type::terahertz);
    EXPECT_FLOAT_EQ(field.wavenumber_from_point(1), 200.0f / 0.02998f);
    EXPECT_NE(field.x_from_wavenumber(field.wavenumber_from_point(1)), 200.0f);
    // Unit none and 1/cm leave the position as it is.
    fill_complex(field, 100, 300, {0, 0, 0}, {0, 0, 0}, spec_unit_type::none);
    EXPECT_EQ(field.wavenumber_from_point(2), 300.0f);
}

TEST(complex_field, range_operations_relabel_without_resampling)
{
    for_both_complex_models(
        [](generic_complex_field_impl<Tgeneric_field>& field) {
            fill_complex(field, 0, 2, {1, 2, 3}, {4, 5, 6});
            field.change_no_points(5);
            EXPECT_EQ(field.no_points, 5);
            EXPECT_EQ(field.real_data, (std::vector<float>{1, 2, 3, 0, 0}));
            EXPECT_EQ(field.imag_data, (std::vector<float>{4, 5, 6, 0, 0}));
            field.change_no_points(2);
            EXPECT_EQ(field.real_data, (std::vector<float>{1, 2}));
            EXPECT_EQ(field.imag_data, (std::vector<float>{4, 5}));
            field.change_no_points(-3);
            EXPECT_EQ(field.no_points, 0);
            EXPECT_TRUE(field.real_data.empty() && field.imag_data.empty());
        },
        [](generic_complex_field_impl<nv_generic_field>& field) {
            fill_complex(field, 0, 2, {1, 2, 3}, {4, 5, 6});
            field.set_range(500, 900, 3, spec_unit_type::nanometer);
            EXPECT_EQ(field.min, 500.0f);
            EXPECT_EQ(field.max, 900.0f);
            EXPECT_EQ(field.real_data, (std::vector<float>{1, 2, 3}));
            EXPECT_EQ(field.plotpara_real.x_axis.text, QStringLiteral("Wavelength"));
            EXPECT_EQ(field.plotpara_real.x_axis.unit_str, QStringLiteral("nm"));
            EXPECT_EQ(field.plotpara_imag.x_axis.text, QStringLiteral("x-axis"));
            // Unit none names the axis too, with empty texts.
            field.set_range(1, 2, 3, spec_unit_type::none);
            EXPECT_EQ(field.plotpara_real.x_axis.text, QString());
            EXPECT_EQ(field.plotpara_real.x_axis.unit_str, QString());
            // Without automatic titles the axis keeps its texts.
            skip_automatic_graphics_title_generation = true;
            field.set_range(1, 2, 3, spec_unit_type::micron);
            skip_automatic_graphics_title_generation = false;
            EXPECT_EQ(field.plotpara_real.x_axis.text, QString());
            EXPECT_EQ(field.spectral_unit, spec_unit_type::micron);
        });
}

// Answers the next range dialog with the entries (a null text leaves an entry as it is) and OK
// or Cancel, and keeps which entries were enabled.
struct range_answer {
    QString minimum;
    QString maximum;
    QString points;
    QString unit;
    bool ok = true;
};

struct enabled_entries {
    bool minimum = false;
    bool maximum = false;
    bool points = false;
};

void answer_range(scripted_modal_runner& runner, const range_answer& answer, enabled_entries* enabled = nullptr)
{
    runner.queue([answer, enabled](QDialog& dialog) {
        auto& range = dynamic_cast<Trange_dialog&>(dialog);
        if (enabled)
            *enabled = {range.Minimum_editor->isEnabled(), range.maximum_editor->isEnabled(),
                        range.no_points_editor->isEnabled()};
        if (!answer.minimum.isNull())
            type_into(range.Minimum_editor, answer.minimum);
        if (!answer.maximum.isNull())
            type_into(range.maximum_editor, answer.maximum);
        if (!answer.points.isNull())
            type_into(range.no_points_editor, answer.points);
        if (!answer.unit.isNull())
            range.Unit_editor->setCurrentText(answer.unit);
        click(answer.ok ? range.OK_button : range.Cancel_button);
    });
}

TEST(complex_field, range_dialog_mode_0_applies_valid_entries)
{
    scripted_modal_runner runner;
    nv_generic_complex_field field(QStringLiteral("Field"));
    fill_complex(field, 200, 2500, {1, 2, 3}, {4, 5, 6}, spec_unit_type::nanometer);
    enabled_entries enabled;
    answer_range(runner, {QStringLiteral("1000"), QStringLiteral("4000"), QStringLiteral("5"), QStringLiteral("1/cm")},
                 &enabled);
    ASSERT_TRUE(field.do_range_dialog(0));
    EXPECT_EQ(runner.shown, QStringList{QStringLiteral("Spectral range")});
    EXPECT_TRUE(enabled.minimum && enabled.maximum && enabled.points);
    EXPECT_EQ(field.min, 1000.0f);
    EXPECT_EQ(field.max, 4000.0f);
    EXPECT_EQ(field.no_points, 5);
    EXPECT_EQ(field.real_data, (std::vector<float>{1, 2, 3, 0, 0}));
    EXPECT_EQ(field.spectral_unit, spec_unit_type::wavenumber);
    EXPECT_EQ(field.plotpara_real.x_axis.text, QStringLiteral("Wavenumber"));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST(complex_field, range_dialog_refuses_wrong_entries)
{
    const range_answer wrong[] = {
        {QStringLiteral("abc"), QStringLiteral("800"), QStringLiteral("5"), QStringLiteral("nm")},
        {QStringLiteral("400"), QStringLiteral("8 00"), QStringLiteral("5"), QStringLiteral("nm")},
        {QStringLiteral("400"), QStringLiteral("800"), QStringLiteral("0"), QStringLiteral("nm")},
        {QStringLiteral("400"), QStringLiteral("800"), QStringLiteral("2.5"), QStringLiteral("nm")},
        {QStringLiteral("800"), QStringLiteral("400"), QStringLiteral("5"), QStringLiteral("nm")},
        {QStringLiteral("400"), QStringLiteral("400"), QStringLiteral("5"), QStringLiteral("nm")},
    };
    for (const range_answer& answer : wrong) {
        scripted_dialogs().clear();
        scripted_modal_runner runner;
        Tgeneric_complex_field field;
        answer_range(runner, answer);
        EXPECT_FALSE(field.do_range_dialog(0)) << answer.minimum.toStdString() << " " << answer.points.toStdString();
        ASSERT_EQ(scripted_dialogs().messages().size(), 1);
        EXPECT_TRUE(scripted_dialogs().messages().front().startsWith(QStringLiteral("Error in dialog parameters\r\n\r\n")));
        // Shown again after the refusal (and cancelled there), nothing changed.
        EXPECT_EQ(runner.shown.size(), 2);
        EXPECT_EQ(field.min, 0.0f);
        EXPECT_EQ(field.max, 1.0f);
        EXPECT_EQ(field.no_points, 20);
        EXPECT_EQ(field.spectral_unit, spec_unit_type::nanometer);
    }
    scripted_modal_runner runner;
    Tgeneric_complex_field field;
    answer_range(runner, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("eV"), false});
    EXPECT_FALSE(field.do_range_dialog(0));
    EXPECT_EQ(field.spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(field.no_points, 20);
}

TEST(complex_field, range_dialog_modes_1_and_2_change_only_the_unit)
{
    scripted_modal_runner runner;
    nv_generic_complex_field field(QStringLiteral("Field"));
    fill_complex(field, 400, 800, {1, 2, 3}, {4, 5, 6}, spec_unit_type::nanometer);

    // Mode 1: only the unit box is open; whatever the entries hold, only the unit changes.
    enabled_entries enabled;
    answer_range(runner, {QString(), QString(), QString(), QStringLiteral("micron")}, &enabled);
    ASSERT_TRUE(field.do_range_dialog(1));
    EXPECT_FALSE(enabled.minimum || enabled.maximum || enabled.points);
    EXPECT_EQ(field.spectral_unit, spec_unit_type::micron);
    EXPECT_EQ(field.min, 400.0f);
    EXPECT_EQ(field.max, 800.0f);
    EXPECT_EQ(field.no_points, 3);
    EXPECT_EQ(field.real_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(field.plotpara_real.x_axis.unit_str, QStringLiteral("micron"));

    // Mode 2: the count is open and must be a whole number above 0; the dialog hands it to its
    // caller, do_range_dialog keeps the field's count.
    answer_range(runner, {QString(), QString(), QStringLiteral("9"), QStringLiteral("eV")}, &enabled);
    float test_min = 0;
    float test_max = 0;
    int32_t test_np = 0;
    spec_unit_type test_unit = spec_unit_type::none;
    ASSERT_TRUE(field.plain_range_dialog(2, test_min, test_max, test_np, test_unit));
    EXPECT_FALSE(enabled.minimum || enabled.maximum);
    EXPECT_TRUE(enabled.points);
    EXPECT_EQ(test_np, 9);
    EXPECT_EQ(test_unit, spec_unit_type::electronvolt);

    answer_range(runner, {QString(), QString(), QStringLiteral("9"), QStringLiteral("eV")});
    ASSERT_TRUE(field.do_range_dialog(2));
    EXPECT_EQ(field.no_points, 3);
    EXPECT_EQ(field.spectral_unit, spec_unit_type::electronvolt);

    answer_range(runner, {QString(), QString(), QStringLiteral("0"), QStringLiteral("nm")});
    EXPECT_FALSE(field.do_range_dialog(2));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error in dialog parameters\r\n\r\nNumber of points: \"0\" is no whole "
                                         "number from 1 to 1000000.")});
    EXPECT_EQ(field.spectral_unit, spec_unit_type::electronvolt);
}

TEST(complex_field, fill_field_hands_a_part_to_another_grid)
{
    for_both_complex_models(
        [](generic_complex_field_impl<Tgeneric_field>& field) {
            fill_complex(field, 1000, 3000, {1, 2, 3}, {10, 20, 30});
            std::vector<float> f;
            ASSERT_TRUE(field.fill_field(QStringLiteral(" silver ( REAL PART ) "), 5, 1000, 3000,
                                         spec_unit_type::wavenumber, f));
            EXPECT_EQ(f, (std::vector<float>{1, 1.5f, 2, 2.5f, 3}));
            // Another grid in nm: 5000 nm and 1000 nm are 2000 and 10000 1/cm.
            ASSERT_TRUE(field.fill_field(QStringLiteral("Silver(imaginary part)"), 2, 5000, 1000,
                                         spec_unit_type::nanometer, f));
            EXPECT_EQ(f, (std::vector<float>{20, 30}));
        },
        [](generic_complex_field_impl<nv_generic_field>& field) {
            fill_complex(field, 1000, 3000, {1, 2, 3}, {10, 20, 30});
            std::vector<float> f{7};
            EXPECT_TRUE(field.fill_field(QStringLiteral("SILVER(modulus)"), 3, 1000, 3000, spec_unit_type::wavenumber, f));
            EXPECT_EQ(f, std::vector<float>{7});
            EXPECT_FALSE(field.fill_field(QStringLiteral("Gold(real part)"), 3, 1000, 3000, spec_unit_type::wavenumber, f));
            EXPECT_EQ(f, std::vector<float>{7});
            ASSERT_TRUE(field.fill_field(QStringLiteral("silver(Imaginary Part)"), 1, 2000, 2000,
                                         spec_unit_type::wavenumber, f));
            EXPECT_EQ(f, std::vector<float>{20});
        });
}

// The section behind the field section, as the layout gives it.
QByteArray expected_complex_section(float min, float max,
                                    const std::vector<float>& re, const std::vector<float>& im,
                                    const xy_plotparameter_object& real, const xy_plotparameter_object& imag,
                                    const std::vector<int32_t>& sizes)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write_single(buffer, min);
    write_single(buffer, max);
    for (size_t i = 0; i < re.size(); ++i) {
        write_single(buffer, re[i]);
        write_single(buffer, im[i]);
    }
    real.store_config(buffer);
    imag.store_config(buffer);
    for (const int32_t value : sizes)
        write_int32(buffer, value);
    write_uint8(buffer, 1);
    return buffer.data();
}

TEST(complex_field, a_field_of_no_points_streams_to_the_layout_and_reads_back_empty)
{
    generation_guard restore;
    const float generation = current_program_object_version;
    Tgeneric_complex_field field;
    field.change_no_points(0);
    field.min = 400;
    field.max = 800;
    field.imag_decimals = -1;
    const QByteArray bytes = stored(field, generation);
    const QByteArray section = expected_complex_section(400, 800, {}, {}, field.plotpara_real,
                                                        field.plotpara_imag, {10, 5, 10, 5, 10, -1});
    ASSERT_GT(bytes.size(), section.size());
    EXPECT_EQ(bytes.right(section.size()), section);
    // The field section before it: 0 points, 4 reserved bytes, zoom_x, unit nm, weight 1, end byte.
    QByteArray field_section;
    {
        QBuffer buffer(&field_section);
        buffer.open(QIODevice::WriteOnly);
        write_int32(buffer, 0);
        write_int32(buffer, 0);
        write_bool(buffer, true);
        write_uint8(buffer, 1);
        write_single(buffer, 1.0f);
        write_uint8(buffer, 1);
    }
    EXPECT_EQ(bytes.chopped(section.size()).right(field_section.size()), field_section);
    // 8 bytes of range, two plot-parameter sections, 24 bytes of sizes and decimals, the end byte.
    QBuffer para;
    para.open(QIODevice::WriteOnly);
    field.plotpara_real.store_config(para);
    EXPECT_EQ(section.size(), 8 + 2 * para.data().size() + 24 + 1);

    Tgeneric_complex_field read;
    EXPECT_EQ(load(read, bytes, generation), 0);
    EXPECT_EQ(read.no_points, 0);
    EXPECT_TRUE(read.real_data.empty() && read.imag_data.empty());
    EXPECT_EQ(read.min, 400.0f);
    EXPECT_EQ(read.imag_decimals, -1);
}

TEST(complex_field, stream_round_trip_in_both_models_keeps_the_backups)
{
    generation_guard restore;
    for (const float generation : {3.0f, 3.18f, current_program_object_version}) {
        for_both_complex_models(
            [generation](generic_complex_field_impl<Tgeneric_field>& field) {
                fill_complex(field, 1, 3, {1.5f, -2, 3}, {0.25f, 0, -7}, spec_unit_type::electronvolt);
                field.plotpara_imag.frame_mode = 10;
                field.plotpara_real.y_axis.data_max = 99;
                field.real_size = 14;
                const QByteArray bytes = stored(field, generation);

                Tgeneric_complex_field read;
                EXPECT_EQ(load(read, bytes, generation), 0) << generation;
                EXPECT_EQ(read.no_points, 3);
                EXPECT_EQ(read.min, 1.0f);
                EXPECT_EQ(read.max, 3.0f);
                EXPECT_EQ(read.spectral_unit, spec_unit_type::electronvolt);
                EXPECT_EQ(read.real_data, field.real_data);
                EXPECT_EQ(read.imag_data, field.imag_data);
                EXPECT_EQ(read.plotpara_imag.frame_mode, 10);
                EXPECT_EQ(read.plotpara_real.y_axis.data_max, 99.0f);
                EXPECT_EQ(read.real_size, 14);
                // Loading leaves the backups as they were.
                EXPECT_EQ(read.plotpara_imag_bu.frame_mode, 0);
                EXPECT_EQ(read.plotpara_real_bu.y_axis.data_max, 2.0f);
            },
            [generation](generic_complex_field_impl<nv_generic_field>& field) {
                fill_complex(field, 500, 900, {1, 2}, {3, 4}, spec_unit_type::nanometer);
                field.x_decimals = 2;
                const QByteArray bytes = stored(field, generation);
                nv_generic_complex_field read(QStringLiteral("Other"));
                EXPECT_EQ(load(read, bytes, generation), 0) << generation;
                EXPECT_EQ(read.object_name, QStringLiteral("Silver"));
                EXPECT_EQ(read.real_data, (std::vector<float>{1, 2}));
                EXPECT_EQ(read.imag_data, (std::vector<float>{3, 4}));
                EXPECT_EQ(read.x_decimals, 2);
                EXPECT_EQ(read.plotpara_real.x_axis.unit_str, QStringLiteral("nm"));
            });
    }
}

TEST(complex_field, a_count_the_stream_cannot_hold_is_refused_before_sizing)
{
    generation_guard restore;
    const float generation = current_program_object_version;
    nv_generic_complex_field field(QStringLiteral("Field"));
    fill_complex(field, 0, 1, {1, 2}, {3, 4});
    QByteArray bytes = stored(field, generation);
    // Cut the stream inside the values: the stored count of 2 points needs 16 bytes, 4 are left.
    const QByteArray section = expected_complex_section(0, 1, field.real_data, field.imag_data, field.plotpara_real,
                                                        field.plotpara_imag, {10, 5, 10, 5, 10, 5});
    ASSERT_EQ(bytes.right(section.size()), section);
    bytes.truncate(bytes.size() - section.size() + 8 + 4);
    nv_generic_complex_field read(QStringLiteral("Read"));
    EXPECT_THROW(load(read, bytes, generation), stream_read_error);
    EXPECT_EQ(read.no_points, 20);
    EXPECT_EQ(read.real_data.size(), 20u);
}

}  // namespace complex_field_test
