/*
 * Takes one 31-point reflectance spectrum from a MiniScan on a serial line and shows it in its
 * window. acquire_data prompts the user, then measure runs the exchange on the port and gives the
 * reply to convert_reply, which cuts it into fixed-width fields and passes each value to a
 * callback. The callback decides where values go, so a derived window can reuse measure for arrays
 * of its own.
 */
#include "acquire/miniscan_keldo.h"

#include "acquire/plot_axis.h"
#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

Tminiscan_data::Tminiscan_data(QWidget* owner) : Tgeneric_y_field(owner)
{
    setWindowTitle(QStringLiteral("MiniScan spectrometer"));
    set_up_miniscan_plot(*this, QStringLiteral("MiniScan spectrum"), QStringLiteral("Spectrum"));
    Import1->menuAction()->setVisible(false);
    Range1->setVisible(false);
    Importxy1->setVisible(false);
    Importxyfromlefttoright1->setVisible(false);
    Connectionparameters1 = MainMenu1->addAction(QStringLiteral("Connection parameters"));
    connect(Connectionparameters1, &QAction::triggered, this, [this] { Connectionparameters1Click(); });
    serial_port.SetTimeout(10000);
    serial_port.SetBaud(9600);
    serial_port.SetPort(1);
    serial_port.boolShowErrors = true;
}

void Tminiscan_data::set_up_miniscan_plot(Tgeneric_y_field& window, const QString& title, const QString& y_text)
{
    window.set_range(first_wavelength, last_wavelength, points, spec_unit_type::nanometer);
    xy_plotparameter_object& plot = window.plotpara;
    plot.title = title;
    plot.frame_mode = 3;
    plot.grid_line_mode = 1;
    plot.pen_grid = 1;
    plot.pen_data = 2;
    set_axis(plot.x_axis, QStringLiteral("Wavelength"), QStringLiteral("nm"), first_wavelength, last_wavelength, 50, 0);
    set_axis(plot.y_axis, y_text, QString(), 0, 1, 0.2f, 1);
}

bool Tminiscan_data::acquire_data()
{
    show_message(QStringLiteral("Prepare the MiniScan spectrometer for the measurement!\n\r\n\rWhen ready, press OK!"));
    keep_miniscan_range();
    // Values go straight into y_data as fractions, 45 percent as 0.45, so points converted before
    // a failure stay there; the redraw follows in either case.
    const bool measured = measure([this](int32_t i, float percent) { y_data[size_t(i)] = percent / 100.0f; });
    redraw();
    return measured;
}

void Tminiscan_data::keep_miniscan_range()
{
    if (no_points != points || min != first_wavelength || max != last_wavelength ||
        spectral_unit != spec_unit_type::nanometer)
        set_range(first_wavelength, last_wavelength, points, spec_unit_type::nanometer);
}

void Tminiscan_data::Connectionparameters1Click()
{
    serial_port.Pick_port_only();
}

bool Tminiscan_data::measure(const std::function<void(int32_t, float)>& take)
{
    if (!serial_port.Open()) {
        show_message(QStringLiteral("Error! Serial port cannot be opened."));
        return false;
    }
    serial_port.Write(QString(QChar(0xAA)));
    serial_port.Read_miniscan_ok();
    // fromLatin1 turns each byte into the character of the same code, which keeps 0x86 a single
    // character; as UTF-8 it would not survive.
    serial_port.Write(QString::fromLatin1("\x01\x40\x45\x86", 4));
    const QString reply = serial_port.Read_miniscan_data();
    if (convert_reply(reply, take))
        return true;
    show_message(QStringLiteral("Error converting MiniScan output!"));
    return false;
}

bool Tminiscan_data::convert_reply(const QString& reply, const std::function<void(int32_t, float)>& take)
{
    const qsizetype blank = reply.indexOf(u' ');
    if (blank < 0)
        return false;
    // The blank itself belongs to the first field. Field i covers characters 7i to 7i + 6, so
    // point 10 (500 nm) is read from 70 to 76; at least 217 characters are needed and a longer
    // tail is ignored.
    const QString fields = reply.mid(blank);
    if (fields.size() < points * field_width)
        return false;
    // A bad field does not end the loop: later points are still handed over, and only the result
    // tells that one is missing.
    bool complete = true;
    for (int32_t i = 0; i < points; ++i) {
        float percent = 0.0f;
        if (number_from_string(fields.mid(i * field_width, field_width), percent))
            take(i, percent);
        else
            complete = false;
    }
    return complete;
}

void Tminiscan_data::store_config(QIODevice& stream)
{
    Tgeneric_y_field::store_config(stream);
    // Only the port number is kept, as the constructor fixes baud rate and timeout. load_config
    // must read in this same order, base part first.
    write_int32(stream, serial_port.nPort);
}

void Tminiscan_data::load_config(QIODevice& stream)
{
    Tgeneric_y_field::load_config(stream);
    serial_port.SetPort(read_int32(stream));
}
