/*
 * Edits go straight into the fields of the owning Tavantes_parameters window, so the dialog and
 * that window share one set of values and the device sees nothing until OK is confirmed. Showing
 * the dialog fills the controls from those fields and selects channel 0. From then on each
 * finished edit is parsed and stored under the channel whose radio button is checked. OK answered
 * with yes sends the fields to the spectrometer through the as161 calls. OK answered with no, and
 * Cancel, overwrite the fields with what the device reports, which is how edits are undone.
 */
#include "acquire/avs_hardware_dialog.h"

#include "acquire/avantes_parameters.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {
namespace avs_hardware_dialog_unit {

// A pixel number typed into a field, when it is a whole number that fits the 16-bit field.
bool pixel_of(const QLineEdit& field, uint16_t& pixel)
{
    // On failure pixel keeps its old value, so the window's start or stop pixel survives a bad
    // entry; the callers ignore the result for that reason.
    int32_t value = 0;
    if (!Tavantes_parameters::whole_number_of(field, value))
        return false;
    // The check comes before the narrowing cast, which would wrap silently: 65536 would become
    // pixel 0. The accepted range is 0 to 65535, whatever the detector's pixel count.
    if (value < 0 || value > std::numeric_limits<uint16_t>::max()) {
        show_message(QStringLiteral("The pixel number ") + field.text() + QStringLiteral(" is out of range."));
        return false;
    }
    pixel = uint16_t(value);
    return true;
}

}  // namespace avs_hardware_dialog_unit
}  // namespace

// The owner is both the Qt parent, which deletes the dialog, and the store for every edit. The
// texts given to the fields here are placeholders that FormShow replaces each time the dialog is
// shown.
TAVS_HardwareF::TAVS_HardwareF(Tavantes_parameters& owner) : QDialog(&owner), the_main_window(owner)
{
    setWindowTitle(QStringLiteral("Configure Spectrometer"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    auto* hardware = new QWidget(tabs);
    auto* hardware_form = new QFormLayout(hardware);
    detector_field = new QLineEdit(hardware);
    detector_field->setReadOnly(true);
    detector_field->setMaxLength(20);
    EditNrOfChan = new QLineEdit(QStringLiteral("1"), hardware);
    EditNrOfChan->setToolTip(QStringLiteral("Min=1, Max=8"));
    pixels_field = new QLineEdit(QStringLiteral("256"), hardware);
    pixels_field->setReadOnly(true);
    hardware_form->addRow(QStringLiteral("Detector:"), detector_field);
    hardware_form->addRow(QStringLiteral("Number Of Channels:"), EditNrOfChan);
    hardware_form->addRow(QStringLiteral("Number Of Pixels per Channel:"), pixels_field);
    tabs->addTab(hardware, QStringLiteral("Hardware Settings"));

    auto* channels = new QWidget(tabs);
    auto* channel_layout = new QVBoxLayout(channels);
    auto* group = new QGroupBox(QStringLiteral("Spectrometer Channel"), channels);
    auto* group_grid = new QGridLayout(group);
    RadioGroupWLChan = new QButtonGroup(this);
    for (int c = 0; c < as161::max_channels; ++c) {
        auto* button = new QRadioButton(c == 0 ? QStringLiteral("Master") : QStringLiteral("Slave%1").arg(c), group);
        // The button id is the channel index that channel() returns and that indexes XFit, gain,
        // offset, startpix and stoppix. Four buttons go in a row: channel 5 lands in row 1, column
        // 1.
        RadioGroupWLChan->addButton(button, c);
        group_grid->addWidget(button, c / 4, c % 4);
    }
    RadioGroupWLChan->button(0)->setChecked(true);
    channel_layout->addWidget(group);
    auto* channel_form = new QFormLayout;
    channel_layout->addLayout(channel_form);
    EditI = new QLineEdit(channels);
    channel_form->addRow(QStringLiteral("Intercept"), EditI);
    const std::array<QString, 4> coefficient_names{QStringLiteral("First Coefficient"), QStringLiteral("Second Coefficient"),
                                                   QStringLiteral("Third Coefficient"), QStringLiteral("Fourth Coefficient")};
    for (size_t k = 0; k < Editx.size(); ++k) {
        Editx[k] = new QLineEdit(channels);
        channel_form->addRow(coefficient_names[k], Editx[k]);
        // Editx[0] holds coefficient 1, because coefficient 0 is the intercept and has its own
        // field. Hence k + 1 here and coefficient - 1 in EditxExit.
        connect(Editx[k], &QLineEdit::editingFinished, this, [this, k] { EditxExit(int(k + 1)); });
    }
    EditG = new QLineEdit(channels);
    EditG->setToolTip(QStringLiteral("1 to 5"));
    EditO = new QLineEdit(channels);
    EditO->setToolTip(QStringLiteral("-300 to 300"));
    EditSP = new QLineEdit(channels);
    EditEP = new QLineEdit(channels);
    channel_form->addRow(QStringLiteral("Gain"), EditG);
    channel_form->addRow(QStringLiteral("Offset"), EditO);
    channel_form->addRow(QStringLiteral("Start Pixel"), EditSP);
    channel_form->addRow(QStringLiteral("End Pixel"), EditEP);
    tabs->addTab(channels, QStringLiteral("Channel Settings"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TAVS_HardwareF::OKBtnClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &TAVS_HardwareF::CancelBtnClick);
    connect(RadioGroupWLChan, &QButtonGroup::idClicked, this, &TAVS_HardwareF::RadioGroupWLChanClick);
    // editingFinished comes from the user pressing Enter or leaving a field, not from setText.
    // show_channel can therefore fill the fields without its rounded texts being stored back.
    connect(EditNrOfChan, &QLineEdit::editingFinished, this, &TAVS_HardwareF::EditNrOfChanExit);
    connect(EditI, &QLineEdit::editingFinished, this, &TAVS_HardwareF::EditIExit);
    connect(EditG, &QLineEdit::editingFinished, this, &TAVS_HardwareF::EditGExit);
    connect(EditO, &QLineEdit::editingFinished, this, &TAVS_HardwareF::EditOExit);
    connect(EditSP, &QLineEdit::editingFinished, this, &TAVS_HardwareF::EditSPExit);
    connect(EditEP, &QLineEdit::editingFinished, this, &TAVS_HardwareF::EditEPExit);
}

// Builds texts such as 1.23400E-05 from 0.00001234 with precision 6 and 2 exponent digits. The
// exponent always carries a sign and is padded with zeros, and it may grow longer than digits.
QString TAVS_HardwareF::exponent_text(double value, int precision, int digits)
{
    // Infinity and NaN have no mantissa and exponent to split, so the general format handles them.
    if (!std::isfinite(value))
        return float_to_text_general(value, precision);
    // Mantissa and exponent from the rounded scientific form.
    const QString scientific = QString::number(value, 'e', std::max(precision - 1, 0));
    // Splitting the text after rounding keeps both parts consistent: 0.00009999999 with precision
    // 6 rounds to 1.00000e-04, so the exponent becomes -4 although the value itself lies below
    // 1E-4.
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const int exponent = scientific.mid(e + 1).toInt();
    QString text = scientific.left(e) + QLatin1Char('E') + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'));
    return text + QString::number(std::abs(exponent)).rightJustified(digits, QLatin1Char('0'));
}

int TAVS_HardwareF::channel() const
{
    // checkedId is -1 when no button is checked; channel 0 then stands in, so the result can be
    // used as an index.
    return std::max(RadioGroupWLChan->checkedId(), 0);
}

void TAVS_HardwareF::showEvent(QShowEvent* e)
{
    // The fields are filled before the base class handles the event, so the dialog does not appear
    // with the values of its last use.
    FormShow();
    QDialog::showEvent(e);
}

void TAVS_HardwareF::FormShow()
{
    detector_field->setText(the_main_window.detectorname.left(20));
    EditNrOfChan->setText(QString::number(the_main_window.TotalChannels));
    pixels_field->setText(QString::number(the_main_window.TotalPixels));
    // Checking a button from code does not emit idClicked, so show_channel has to be called
    // explicitly afterwards.
    RadioGroupWLChan->button(0)->setChecked(true);
    show_channel();
}

void TAVS_HardwareF::RadioGroupWLChanClick()
{
    // The new button is already checked when idClicked arrives, so channel() gives the channel
    // just chosen.
    show_channel();
}

void TAVS_HardwareF::show_channel()
{
    const Tavantes_parameters& w = the_main_window;
    const size_t c = size_t(channel());
    EditI->setText(float_to_text_fixed(w.XFit[c][0], 7, 3));
    Editx[0]->setText(float_to_text_fixed(w.XFit[c][1], 7, 6));
    // The second to fourth coefficients multiply powers of the pixel number and can be tiny. With
    // 6 fixed decimals 1.2E-7 would show as 0.000000, so they get the exponent form.
    for (size_t k = 2; k <= 4; ++k)
        Editx[k - 1]->setText(exponent_text(w.XFit[c][k], 6, 2));
    EditG->setText(float_to_text_fixed(w.gain[c], 7, 3));
    EditO->setText(float_to_text_fixed(w.offset[c], 7, 3));
    EditSP->setText(QString::number(w.startpix[c]));
    EditEP->setText(QString::number(w.stoppix[c]));
}

void TAVS_HardwareF::EditNrOfChanExit()
{
    int32_t count = 0;
    // Both tests must pass before the window's count changes; otherwise TotalChannels keeps its
    // value and only the text in the field differs.
    if (Tavantes_parameters::whole_number_of(*EditNrOfChan, count) && Tavantes_parameters::channel_count_accepted(count))
        the_main_window.TotalChannels = uint8_t(count);
}

void TAVS_HardwareF::EditIExit()
{
    Tavantes_parameters::StringToFloat(EditI->text(), the_main_window.XFit[size_t(channel())][0]);
}

void TAVS_HardwareF::EditxExit(int coefficient)
{
    Tavantes_parameters::StringToFloat(Editx[size_t(coefficient - 1)]->text(),
                                       the_main_window.XFit[size_t(channel())][size_t(coefficient)]);
}

void TAVS_HardwareF::EditGExit()
{
    Tavantes_parameters::StringToFloat(EditG->text(), the_main_window.gain[size_t(channel())]);
}

void TAVS_HardwareF::EditOExit()
{
    Tavantes_parameters::StringToFloat(EditO->text(), the_main_window.offset[size_t(channel())]);
}

void TAVS_HardwareF::EditSPExit()
{
    avs_hardware_dialog_unit::pixel_of(*EditSP, the_main_window.startpix[size_t(channel())]);
}

void TAVS_HardwareF::EditEPExit()
{
    avs_hardware_dialog_unit::pixel_of(*EditEP, the_main_window.stoppix[size_t(channel())]);
}

void TAVS_HardwareF::OKBtnClick()
{
    // The window's fields already hold the edits at this point, so the answer decides only whether
    // the device follows them or they follow the device.
    const dialog_answer answer =
        dialogs().message_box(QStringLiteral("Write new parameters to EEProm (this may take a minute)? "), QString(),
                              dialog_buttons::yes_no, dialog_icon::question);
    if (answer == dialog_answer::yes)
        write_parameters();
    else
        read_back_parameters();
    // Both answers close the dialog as accepted, so the caller cannot tell from the dialog's
    // result whether anything was written.
    accept();
}

void TAVS_HardwareF::CancelBtnClick()
{
    read_back_parameters();
    reject();
}

void TAVS_HardwareF::write_parameters()
{
    Tavantes_parameters& w = the_main_window;
    // The channel count goes first, then the settings of every channel below that count. Channels
    // from TotalChannels upwards are not written.
    as161::AVS_SetNumChannels(w.TotalChannels, as161::write_password);
    for (uint8_t c = 0; c < w.TotalChannels; ++c) {
        as161::AVS_SetGain(c, w.gain[c], as161::write_password);
        as161::AVS_SetOffset(c, w.offset[c], as161::write_password);
        as161::AVS_SetStartStopPixel(c, w.startpix[c], w.stoppix[c], as161::write_password);
        as161::AVS_SetWLCoef(c, w.XFit[c], as161::write_password);
    }
    // The arrays are sized for the new settings before AVS_GetLambda fills wlarray, and the
    // display is refreshed last, when the wavelengths of all channels in use have been read again.
    w.size_arrays();
    for (uint8_t c = 0; c < w.TotalChannels; ++c)
        as161::AVS_GetLambda(c, w.wlarray[c]);
    w.show_wavelengths();
}

void TAVS_HardwareF::read_back_parameters()
{
    Tavantes_parameters& w = the_main_window;
    as161::AVS_GetNumPixels(w.TotalPixels);
    // Starting from the current count means that a call that leaves the variable alone changes
    // nothing.
    uint8_t channels = w.TotalChannels;
    as161::AVS_GetNumChannels(channels);
    // A count outside 1 to max_channels is dropped, because TotalChannels bounds the loop below,
    // which indexes the per-channel arrays.
    if (channels >= 1 && channels <= as161::max_channels)
        w.TotalChannels = channels;
    for (uint8_t c = 0; c < w.TotalChannels; ++c) {
        as161::AVS_GetGain(c, w.gain[c]);
        as161::AVS_GetOffset(c, w.offset[c]);
        as161::AVS_GetStartStopPixel(c, w.startpix[c], w.stoppix[c]);
        as161::AVS_GetWLCoef(c, w.XFit[c]);
    }
}
