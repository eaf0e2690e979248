/*
 * Runs the MiniScan device kinds against a scripted serial line and compares the bytes sent, the
 * message boxes shown and the values stored. The first fixture registers the kinds and an answer
 * to the wake-up byte; a test adds its own answers, makes a device and calls acquire. A second
 * fixture builds on it for the customer variant, which combines three measurements and a mirror
 * spectrum into a transmittance. Sent lines and messages collect during a test, so a later step
 * either clears them first or expects the earlier entries too.
 */
#include "acquire/miniscan_devices.h"
#include "acquire/tests/serial_line_fixture.h"
#include "platform/serial/serial_port.h"

#include <QBuffer>

#include <cmath>

namespace {

const QByteArray wake_up("\xAA");
const QByteArray measure_command("\x01\x40\x45\x86");

// A data block: two characters, then 31 fields of 7 characters in percent.
QByteArray block(const std::function<float(int)>& percent)
{
    QByteArray text("#1");
    // Left padding keeps the fields at fixed offsets: 10 percent becomes two blanks and 10.00. The
    // whole block has 2 + 31 * 7 = 219 characters. Longer text is not cut, so a value of 10000 or
    // more would shift the fields behind it.
    for (int i = 0; i < 31; ++i)
        text += QByteArray::number(double(percent(i)), 'f', 2).rightJustified(7, ' ');
    return text;
}

class miniscan_test : public serial_line_test {
protected:
    miniscan_test()
    {
        provide_miniscan_kinds();
        // The instrument acknowledges the wake-up byte by echoing it. This one registration also
        // serves the repeated wake-ups of the customer procedure.
        answer(wake_up, wake_up);
    }

    template <class Device>
    Device& made(const QString& kind)
    {
        auto& device = add<Device>(kind, QStringLiteral("scan"));
        device.the_spectrometer->serial_port.SetTimeout(1000);
        return device;
    }
    static QString prompt()
    {
        return QStringLiteral("Prepare the MiniScan spectrometer for the measurement!\n\r\n\rWhen ready, press OK!");
    }
};

TEST_F(miniscan_test, a_measurement_wakes_the_instrument_and_reads_31_values_in_percent)
{
    // The four characters behind the block must not disturb the values; fields counted from the
    // end of the reply would come out wrong.
    answer(measure_command, block([](int i) { return 10.0f + float(i); }) + "rest");
    auto& device = made<miniscan_spectrometer>(QStringLiteral("MiniScan"));
    EXPECT_EQ(device.name_of_spectrum(1), QStringLiteral("Acquired spectrum"));
    EXPECT_EQ(device.window().windowTitle(), QStringLiteral("scan"));
    EXPECT_TRUE(device.acquire());
    EXPECT_EQ(lines(), (QList<QByteArray>{wake_up, measure_command}));
    EXPECT_EQ(messages(), QStringList{prompt()});
    float first = 0.0f;
    float last = 0.0f;
    int32_t points = 0;
    spec_unit_type unit = spec_unit_type::none;
    std::vector<float> values;
    device.export_spectrum(first, last, points, unit, values, 1);
    EXPECT_EQ(first, 400.0f);
    EXPECT_EQ(last, 700.0f);
    EXPECT_EQ(points, 31);
    EXPECT_EQ(unit, spec_unit_type::nanometer);
    ASSERT_EQ(values.size(), 31u);
    for (int i = 0; i < 31; ++i)
        EXPECT_FLOAT_EQ(values[size_t(i)], (10.0f + float(i)) / 100.0f) << i;
}

// A field that does not convert keeps its old value, and a single such field makes acquire answer
// false. The values 0.25 and 0.5 are exact in binary, so counting by equality separates kept
// points from changed ones.
TEST_F(miniscan_test, replies_that_do_not_convert_keep_what_they_cannot_give)
{
    struct reply_case {
        const char* what;
        QByteArray reply;
        // Points that change to 0.5 (all others stay at 0.25).
        int changed;
    };
    QByteArray one_bad = block([](int) { return 50.0f; });
    // Offset 2 + 7 * 4 = 30 is the start of the fifth field. The replacement is again 7 characters
    // long, so the 26 fields behind it stay in place.
    one_bad.replace(2 + 7 * 4, 7, "  x.yz ");
    // The first two replies have the full 219 characters, so they fail by content and not by
    // length. The only blank of the first lies at offset 210, inside the second to last field.
    const reply_case cases[] = {
        {"only blank near the end", QByteArray(210, 'X') + " 12345678", 0},
        {"no blank at all", QByteArray(219, 'X'), 0},
        {"one field is no number", one_bad, 30},
    };
    auto& device = made<miniscan_spectrometer>(QStringLiteral("MiniScan"));
    Tminiscan_data& window = *device.the_spectrometer;
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.what);
        // This also drops the wake-up answer of the fixture, which is why it is registered again
        // for each case.
        forget_answers();
        answer(wake_up, wake_up);
        answer(measure_command, c.reply);
        std::fill(window.y_data.begin(), window.y_data.end(), 0.25f);
        scripted_dialogs().clear();
        EXPECT_FALSE(device.acquire());
        EXPECT_EQ(messages(), (QStringList{prompt(), QStringLiteral("Error converting MiniScan output!")}));
        EXPECT_EQ(std::count(window.y_data.begin(), window.y_data.end(), 0.5f), c.changed);
        EXPECT_EQ(std::count(window.y_data.begin(), window.y_data.end(), 0.25f), 31 - c.changed);
    }
}

// Without answers, the wake-up byte and the measurement command each end in a pair of timeout
// messages. The conversion then fails and leaves the old spectrum untouched.
TEST_F(miniscan_test, a_silent_instrument_times_out_and_a_missing_port_is_refused)
{
    forget_answers();
    auto& device = made<miniscan_spectrometer>(QStringLiteral("MiniScan"));
    Tminiscan_data& window = *device.the_spectrometer;
    std::fill(window.y_data.begin(), window.y_data.end(), 0.25f);
    EXPECT_FALSE(device.acquire());
    const QString timeout = QStringLiteral("Timeout of serial port");
    const QString waiting = QStringLiteral("Timeout waiting for response.");
    EXPECT_EQ(messages(), (QStringList{prompt(), timeout, waiting, timeout, waiting,
                                       QStringLiteral("Error converting MiniScan output!")}));
    EXPECT_EQ(window.y_data, std::vector<float>(31, 0.25f));

    // The port stays open after a measurement, so another number reopens it at once.
    scripted_dialogs().clear();
    window.serial_port.SetPort(2);
    const QString refusal = QStringLiteral("Error opening COM2: ") + serial_port::unmapped_message(QStringLiteral("COM2"));
    EXPECT_EQ(messages(), QStringList{refusal});
    EXPECT_FALSE(device.acquire());
    // The messages were not cleared after SetPort, so its refusal comes first. Then acquire
    // prompts, tries the port again and gives up with a message of its own.
    EXPECT_EQ(messages(),
              (QStringList{refusal, prompt(), refusal, QStringLiteral("Error! Serial port cannot be opened.")}));
}

TEST_F(miniscan_test, the_port_number_follows_the_spectrum_in_the_stream)
{
    auto& from = made<miniscan_spectrometer>(QStringLiteral("MiniScan"));
    auto& to = made<miniscan_spectrometer>(QStringLiteral("MiniScan"));
    from.the_spectrometer->serial_port.nPort = 4;
    from.the_spectrometer->y_data[3] = 0.75f;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    from.store_config(buffer);
    // The port number ends the stream as four bytes, lowest first. The explicit length is needed
    // because the literal contains zero bytes, at which the constructor would otherwise stop.
    EXPECT_EQ(buffer.data().right(4), QByteArray("\x04\0\0\0", 4));
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    to.load_config(buffer);
    EXPECT_TRUE(buffer.atEnd());
    EXPECT_EQ(to.the_spectrometer->serial_port.nPort, 4);
    EXPECT_EQ(to.the_spectrometer->y_data[3], 0.75f);
}

// Adds the customer variant. Its mirror spectrum rs starts at 0.9 everywhere, because the
// procedure refuses to measure if it finds a zero there.
class miniscan_customer_test : public miniscan_test {
protected:
    miniscan_customer_test() : device(made<miniscan_spectrometer_c1>(QStringLiteral("MiniScan (customer 1)")))
    {
        Tgeneric_y_field& mirror = *window.rs;
        std::fill(mirror.y_data.begin(), mirror.y_data.end(), 0.9f);
    }

    QString box(const QString& text) const { return QStringLiteral("scan\n\r\n\r") + text; }
    QString prompt_box(const QString& step) const
    {
        return box(QStringLiteral("MiniScan vorbereiten für Reflexionsmessung von der ") + step + QStringLiteral("!\n\rWeiter mit OK."));
    }

    // Must be declared before window: members are initialized in this order, and window is taken
    // from device.
    miniscan_spectrometer_c1& device;
    Tminiscan_special1& window = device.customer_window();
};

// Answers to the same command are used in the order of registration: film side, film side with the
// mirror behind it, glass side.
TEST_F(miniscan_customer_test, three_measurements_give_rf_t_and_rg)
{
    answer(measure_command, block([](int) { return 10.0f; }));
    answer(measure_command, block([](int i) { return i == 5 ? 5.0f : 30.0f; }));
    answer(measure_command, block([](int) { return 20.0f; }));
    EXPECT_EQ(device.name_of_spectrum(2), QStringLiteral("T"));
    EXPECT_TRUE(device.acquire());
    EXPECT_EQ(messages(),
              (QStringList{prompt_box(QStringLiteral("Filmseite ohne hinterlegten Spiegel")),
                           prompt_box(QStringLiteral("Filmseite mit hinterlegtem Spiegel")),
                           prompt_box(QStringLiteral("Glasseite ohne hinterlegten Spiegel")),
                           box(QStringLiteral("Warnung! Die Transmission ist nicht bei allen Wellenlängen berechenbar "
                                              "und wurde dort auf 0 gesetzt."))}));
    EXPECT_EQ(lines().size(), 6);
    // T is the root of (mirror measurement - Rf) * (1 - mirror * Rg) / mirror, here sqrt(0.2 *
    // 0.82 / 0.9), about 0.427. At point 5 the first factor is 0.05 - 0.1, which would put a
    // negative number under the root, so 0 is stored there and a warning follows.
    const float expected = std::sqrt((0.3f - 0.1f) * (1.0f - 0.9f * 0.2f) / 0.9f);
    for (int32_t recording = 1; recording <= 3; ++recording) {
        float first = 0.0f;
        float last = 0.0f;
        int32_t points = 0;
        spec_unit_type unit = spec_unit_type::none;
        std::vector<float> values;
        device.export_spectrum(first, last, points, unit, values, recording);
        ASSERT_EQ(values.size(), 31u);
        const float at_0 = recording == 1 ? 0.1f : recording == 2 ? expected : 0.2f;
        EXPECT_FLOAT_EQ(values[0], at_0) << recording;
        // The mirror measurement lies below the film side at 450 nm: no transmittance there.
        EXPECT_EQ(values[5], recording == 2 ? 0.0f : at_0) << recording;
    }
    EXPECT_FALSE(std::isnan(window.t[5]));
}

// The mirror spectrum is checked before any prompt or command, since T divides by it; one zero
// among the 31 points is enough.
TEST_F(miniscan_customer_test, a_bad_mirror_spectrum_or_a_failed_step_ends_the_procedure)
{
    window.rs->y_data[10] = 0.0f;
    EXPECT_FALSE(device.acquire());
    EXPECT_EQ(messages(), QStringList{box(QStringLiteral(
                              "Warnung! Spektrum des hinterlegten Spiegels ist nicht korrekt.\n\rEs erfolgte keine Messung!"))});
    EXPECT_TRUE(lines().isEmpty());

    window.rs->y_data[10] = 0.9f;
    window.rf.fill(0.125f);
    answer(measure_command, block([](int) { return 10.0f; }));
    answer(measure_command, QByteArray(219, 'X'));
    scripted_dialogs().clear();
    EXPECT_FALSE(device.acquire());
    const QStringList shown = messages();
    // Two prompts, the conversion error and the warning that names the failed step: the glass side
    // is no longer asked for.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.at(2), QStringLiteral("Error converting MiniScan output!"));
    EXPECT_EQ(shown.at(3), box(QStringLiteral("Warnung! Messung von der Filmseite mit hinterlegtem Spiegel nicht erfolgreich.")));
    EXPECT_FLOAT_EQ(window.rf[0], 0.1f);
    EXPECT_EQ(window.r_mirror[0], 0.0f);
}

TEST_F(miniscan_customer_test, the_stream_holds_the_mirror_and_four_arrays_and_saving_names_each_step)
{
    window.rf.fill(0.1f);
    window.r_mirror.fill(0.2f);
    window.rg.fill(0.3f);
    window.t.fill(0.4f);
    window.rs->y_data[0] = 0.5f;
    auto& copy = made<miniscan_spectrometer_c1>(QStringLiteral("MiniScan (customer 1)"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    device.store_config(buffer);
    const QByteArray bytes = buffer.data();
    // The array t comes last in the stream, 31 floats of 4 bytes. fromRawData does not copy, so
    // window.t must stay unchanged during the comparison.
    EXPECT_EQ(bytes.right(124), QByteArray::fromRawData(reinterpret_cast<const char*>(window.t.data()), 124));
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    copy.load_config(buffer);
    EXPECT_TRUE(buffer.atEnd());
    Tminiscan_special1& loaded = copy.customer_window();
    EXPECT_EQ(loaded.rf, window.rf);
    EXPECT_EQ(loaded.r_mirror, window.r_mirror);
    EXPECT_EQ(loaded.rg, window.rg);
    EXPECT_EQ(loaded.t, window.t);
    EXPECT_EQ(loaded.rs->y_data[0], 0.5f);

    device.save_spectrum();
    ASSERT_EQ(scripted_dialogs().log.size(), 3u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("scan: Save Rf"));
    EXPECT_EQ(scripted_dialogs().log[1].caption, QStringLiteral("scan: Save T"));
    EXPECT_EQ(scripted_dialogs().log[2].caption, QStringLiteral("scan: Save Rg"));
    EXPECT_EQ(window.y_data, std::vector<float>(31, 0.3f));
}

}  // namespace
