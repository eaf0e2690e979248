/*
 * Checks how one window joins the spectra of two devices at a transition wavelength, and how it
 * stores that choice. Each device returns a constant level, 1 or 2, so every joined value shows
 * which device it came from. The window reads the transition from its edit field when it records,
 * asks both devices for their values and fills y_data. Devices are stored as positions in the
 * device list, so a window needs its list before it loads a configuration.
 */
#include "acquire/tests/acquire_fixture.h"

#include "acquire/double_spectrometer.h"
#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QLineEdit>
#include <QToolButton>

namespace {

// A device whose last spectrum is a constant level; it counts its acquisitions and edits.
class level_device : public generic_spectrometer {
public:
    float level = 0.0f;
    int acquisitions = 0;
    int edits = 0;
    // The position asked for is ignored: the level alone tells the devices apart.
    float get_value(float) override { return level; }
    bool acquire() override
    {
        ++acquisitions;
        return true;
    }
    void edit() override { ++edits; }
};

class double_spectrometer_test : public acquire_test {
protected:
    double_spectrometer_test()
    {
        scripted_dialogs().clear();
        low.level = 1;
        high.level = 2;
        window.the_spectrometer_list = &list;
        // 400 to 900 nm in 6 points: 400, 500, ..., 900.
        window.set_range(400, 900, 6, spec_unit_type::nanometer);
        window.take_window_range_as_device_range();
    }

    // Returns a value only so that it can initialise a member and thereby run before the devices
    // are made.
    static bool provide_level_kind()
    {
        device_kind_row row;
        row.kind_names = {QStringLiteral("level device")};
        row.class_name = QStringLiteral("level_device");
        row.make = [] { return std::make_unique<level_device>(); };
        device_kind_table().push_back(row);
        return true;
    }

    // Members are initialised in the order they are declared, so this must stay above low and
    // high: add needs the kind in the table.
    bool level_kind = provide_level_kind();
    level_device& low = add<level_device>(QStringLiteral("level device"), QStringLiteral("Vis"));
    level_device& high = add<level_device>(QStringLiteral("level device"), QStringLiteral("NIR"));
    // Declared after the devices and destroyed before the base class part with the list, so the
    // window never outlives what it points to.
    Tdouble_spectrometer window;

    std::vector<float> joined_at(const QString& transition_text)
    {
        // The field is filled without any editing event; record_data has to read the text itself.
        window.transition_edit->setText(transition_text);
        window.record_data();
        return window.y_data;
    }
};

TEST_F(double_spectrometer_test, points_at_or_above_the_transition_come_from_spectrometer_2)
{
    EXPECT_EQ(window.transition, 800.0f);
    EXPECT_EQ(window.transition_edit->text(), QStringLiteral("800.00"));
    window.set_s_low(&low);
    window.set_s_high(&high);
    window.set_s_high(&engine.main_window);  // not a device: ignored
    EXPECT_EQ(window.spectrometer_1_button->text(), QStringLiteral("Vis"));
    EXPECT_EQ(window.spectrometer_2_button->text(), QStringLiteral("NIR"));
    // The points are 400, 500, ..., 900 nm. At 600 the first two come from spectrometer 1, and the
    // third, exactly on the transition, already from spectrometer 2. A transition outside the
    // range, 100 or 1000, gives one device all six points.
    EXPECT_EQ(joined_at(QStringLiteral("600")), std::vector<float>({1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(joined_at(QStringLiteral("100")), std::vector<float>(6, 2));
    EXPECT_EQ(joined_at(QStringLiteral("1000")), std::vector<float>(6, 1));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // Not a number: a transition of 0 and the message, so all from spectrometer 2.
    EXPECT_EQ(joined_at(QStringLiteral("8OO")), std::vector<float>(6, 2));
    EXPECT_EQ(window.transition_edit->text(), QStringLiteral("0.00"));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error in computing the position of the spectral transition of the two "
                                         "spectrometers!\n\rCheck the following expression: 8OO")});

    // 400, 500 and 600 lie below 700 and give three values of 1. The button acquires once with
    // each device before joining.
    window.transition_edit->setText(QStringLiteral("700"));
    window.acquire_button->click();
    EXPECT_EQ(low.acquisitions, 1);
    EXPECT_EQ(high.acquisitions, 1);
    EXPECT_EQ(window.y_data, std::vector<float>({1, 1, 1, 2, 2, 2}));
}

TEST_F(double_spectrometer_test, without_both_devices_nothing_is_joined_and_the_buttons_say_so)
{
    // 7 is no device's level, so finding it again proves that nothing was written.
    std::fill(window.y_data.begin(), window.y_data.end(), 7.0f);
    window.set_s_low(&low);
    window.record_data();
    EXPECT_EQ(window.y_data, std::vector<float>(6, 7.0f));
    window.spectrometer_1_button->click();
    window.spectrometer_2_button->click();
    EXPECT_EQ(low.edits, 1);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("No spectrometer assigned at the moment!")});
}

TEST_F(double_spectrometer_test, positions_are_stored_and_assigned_again)
{
    // Only the second device is set, and to the first of the list, so the two stored positions
    // differ: -1 for none and 0.
    window.set_s_high(&low);
    window.transition_edit->setText(QStringLiteral("650.5"));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    window.store_config(buffer);
    const QByteArray bytes = buffer.data();
    ASSERT_GE(bytes.size(), 12);
    QBuffer tail;
    // The configuration ends with three values of four bytes each: the transition, then the
    // positions of spectrometers 1 and 2.
    tail.setData(bytes.right(12));
    tail.open(QIODevice::ReadOnly);
    EXPECT_EQ(read_single(tail), 650.5f);
    EXPECT_EQ(read_int32(tail), -1);
    EXPECT_EQ(read_int32(tail), 0);

    buffer.seek(0);
    // Shared state that tells the loading code which version the bytes have, so it is set before
    // load_config.
    file_object_version = program_object_version;
    Tdouble_spectrometer read;
    read.the_spectrometer_list = &list;
    read.load_config(buffer);
    // Loading has to use up exactly what was stored; otherwise whatever follows in a configuration
    // would be read from the wrong place.
    EXPECT_EQ(buffer.pos(), buffer.size());
    EXPECT_EQ(read.transition_edit->text(), QStringLiteral("650.50"));
    EXPECT_EQ(read.s_low, nullptr);
    EXPECT_EQ(read.s_high, &low);

    // A stored position beyond the list assigns nothing.
    QByteArray beyond = bytes;
    QBuffer patch(&beyond);
    patch.open(QIODevice::ReadWrite);
    // The last four bytes are the position of spectrometer 2. The list holds two devices, so 5
    // lies beyond its end.
    patch.seek(beyond.size() - 4);
    write_int32(patch, 5);
    patch.seek(0);
    Tdouble_spectrometer other;
    other.the_spectrometer_list = &list;
    other.load_config(patch);
    EXPECT_EQ(other.s_high, nullptr);
}

}  // namespace
