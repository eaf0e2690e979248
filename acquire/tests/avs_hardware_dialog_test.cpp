// The AS161 hardware dialog: the display formats, edits stored at once, writing after the
// confirmation, reading back on Cancel and No, and the refused channel counts.

#include "acquire/avs_hardware_dialog.h"
#include "acquire/tests/as161_fixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>

namespace {

// Runs the dialog through the parameter window that owns it. The exit handlers are called
// directly, as setText() moves no focus and would not trigger them.
class avs_hardware_dialog_test : public as161_test {
protected:
    // Channels count from 0 and serve as button ids. The handler is called explicitly because
    // setChecked() emits no clicked().
    void choose_channel(TAVS_HardwareF& dialog, int channel)
    {
        dialog.RadioGroupWLChan->button(channel)->setChecked(true);
        dialog.RadioGroupWLChanClick();
    }
};

TEST_F(avs_hardware_dialog_test, a_channel_is_shown_in_the_display_formats)
{
    // The simulated EEPROM is filled before the window is constructed, since construction already
    // reads from the device.
    device->eeprom.channels = 2;
    device->eeprom.channel[1].coefficients = {350.0f, 0.5f, 1.5e-5f, -2e-9f, 0.0f};
    device->eeprom.channel[1].gain = 2.0f;
    device->eeprom.channel[1].offset = -12.5f;
    device->eeprom.channel[1].start_pixel = 3;
    Tavantes_parameters window;
    TAVS_HardwareF& dialog = *window.my_hardware_access;
    dialog.FormShow();
    EXPECT_EQ(dialog.detector_field->text(), QStringLiteral("SONY ILX511"));
    EXPECT_EQ(dialog.EditNrOfChan->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.pixels_field->text(), QStringLiteral("1024"));
    choose_channel(dialog, 1);
    // Coefficient 0 goes to EditI with three decimals and coefficient 1 to Editx[0] with six. The
    // higher ones use exponent form with five decimals, so that values as small as -2e-9 do not
    // show as zero.
    EXPECT_EQ(dialog.EditI->text(), QStringLiteral("350.000"));
    EXPECT_EQ(dialog.Editx[0]->text(), QStringLiteral("0.500000"));
    EXPECT_EQ(dialog.Editx[1]->text(), QStringLiteral("1.50000E-05"));
    EXPECT_EQ(dialog.Editx[2]->text(), QStringLiteral("-2.00000E-09"));
    EXPECT_EQ(dialog.Editx[3]->text(), QStringLiteral("0.00000E+00"));
    EXPECT_EQ(dialog.EditG->text(), QStringLiteral("2.000"));
    EXPECT_EQ(dialog.EditO->text(), QStringLiteral("-12.500"));
    EXPECT_EQ(dialog.EditSP->text(), QStringLiteral("3"));
    // The end pixel was not set above; with 1024 pixels the last index is 1023.
    EXPECT_EQ(dialog.EditEP->text(), QStringLiteral("1023"));
}

TEST_F(avs_hardware_dialog_test, cancel_and_no_read_the_device_values_back)
{
    device->eeprom.channel[0].gain = 2.0f;
    Tavantes_parameters window;
    TAVS_HardwareF& dialog = *window.my_hardware_access;
    // The first pass leaves by Cancel, the second by answering No after OK. The second starts from
    // the values the first has restored, so a faulty restore would show there as well.
    for (bool by_no : {false, true}) {
        dialog.FormShow();
        // A decimal comma is accepted: "3,25" is stored as 3.25 as soon as the field is left,
        // before anything is confirmed.
        dialog.EditG->setText(QStringLiteral("3,25"));
        dialog.EditGExit();
        EXPECT_EQ(window.gain[0], 3.25f);
        dialog.EditNrOfChan->setText(QStringLiteral("2"));
        dialog.EditNrOfChanExit();
        EXPECT_EQ(window.TotalChannels, 2);
        device->call_log.clear();
        if (by_no) {
            // The answer has to be queued before OKBtnClick(), which asks its question during the
            // call.
            scripted_dialogs().queue_button(dialog_answer::no);
            dialog.OKBtnClick();
        } else {
            dialog.CancelBtnClick();
        }
        EXPECT_EQ(window.gain[0], 2.0f);
        EXPECT_EQ(window.TotalChannels, 1);
        // Dropping the edits means reading the device again, starting with the pixel count, and
        // writing nothing to it.
        EXPECT_TRUE(device->call_log.filter(QStringLiteral("AVS_Set")).isEmpty());
        EXPECT_EQ(device->call_log.first(), QStringLiteral("AVS_GetNumPixels()"));
    }
}

TEST_F(avs_hardware_dialog_test, yes_writes_exactly_the_chosen_channels_and_empties_the_slave_fields_beyond)
{
    device->eeprom.channels = 3;
    Tavantes_parameters window;
    TAVS_HardwareF& dialog = *window.my_hardware_access;
    // With three channels this slave field is filled from the start, so finding it empty at the
    // end proves that it was cleared.
    EXPECT_FALSE(window.edtSwav[1]->text().isEmpty());
    dialog.FormShow();
    dialog.EditNrOfChan->setText(QStringLiteral("2"));
    dialog.EditNrOfChanExit();
    // The edits that follow go to the selected channel, so channel 1 has to be chosen first;
    // otherwise they would change channel 0.
    choose_channel(dialog, 1);
    dialog.EditSP->setText(QStringLiteral("5"));
    dialog.EditSPExit();
    dialog.EditG->setText(QStringLiteral("1.5"));
    dialog.EditGExit();
    dialog.EditI->setText(QStringLiteral("300"));
    dialog.EditIExit();
    device->call_log.clear();
    scripted_dialogs().queue_button(dialog_answer::yes);
    dialog.OKBtnClick();
    EXPECT_EQ(scripted_dialogs().log.back().text,
              QStringLiteral("Write new parameters to EEProm (this may take a minute)? "));
    // The whole list is compared, order included. The channel count is written first, then gain,
    // offset, pixel range and coefficients of each channel. Channel 0 is written although it was
    // not edited, and channel 2 is left out because the count is now 2. The wavelengths are read
    // back last.
    EXPECT_EQ(device->call_log, (QStringList{
                                    QStringLiteral("AVS_SetNumChannels(2)"),
                                    QStringLiteral("AVS_SetGain(0, 1)"),
                                    QStringLiteral("AVS_SetOffset(0, 0)"),
                                    QStringLiteral("AVS_SetStartStopPixel(0, 0, 1023)"),
                                    QStringLiteral("AVS_SetWLCoef(0, 350, 0.5, 0, 0, 0)"),
                                    QStringLiteral("AVS_SetGain(1, 1.5)"),
                                    QStringLiteral("AVS_SetOffset(1, 0)"),
                                    QStringLiteral("AVS_SetStartStopPixel(1, 5, 1023)"),
                                    QStringLiteral("AVS_SetWLCoef(1, 300, 0.5, 0, 0, 0)"),
                                    QStringLiteral("AVS_GetLambda(0)"),
                                    QStringLiteral("AVS_GetLambda(1)"),
                                }));
    EXPECT_EQ(device->eeprom.channels, 2);
    EXPECT_EQ(device->eeprom.channel[1].start_pixel, 5);
    // The new range is written, not selected for the scans.
    EXPECT_EQ(device->eeprom.channel[1].selected_start, 0);
    EXPECT_EQ(window.wlarray.size(), 2u);
    EXPECT_EQ(window.edtSwav[0]->text(), QStringLiteral("400.00"));
    // Two channels leave one slave, so only entry 0 keeps its text; entry 1 was filled while there
    // were three.
    for (size_t k = 1; k < window.edtSwav.size(); ++k)
        EXPECT_TRUE(window.edtSwav[k]->text().isEmpty()) << k;
}

TEST_F(avs_hardware_dialog_test, counts_outside_one_to_eight_and_texts_that_are_no_number_change_nothing)
{
    Tavantes_parameters window;
    TAVS_HardwareF& dialog = *window.my_hardware_access;
    dialog.FormShow();
    // 0 and 9 lie just outside the allowed range, and "two" is no number. Each one raises a
    // message and the stored count stays at 1.
    for (const char* text : {"9", "0", "two"}) {
        dialog.EditNrOfChan->setText(QString::fromLatin1(text));
        dialog.EditNrOfChanExit();
        EXPECT_EQ(window.TotalChannels, 1) << text;
    }
    EXPECT_EQ(scripted_dialogs().messages().size(), 3);
    // 70000 is far beyond the last pixel, 1023, and does not fit into 16 unsigned bits either; the
    // start pixel must stay 0.
    dialog.EditSP->setText(QStringLiteral("70000"));
    dialog.EditSPExit();
    dialog.EditO->setText(QStringLiteral("1.2.3"));
    dialog.EditOExit();
    EXPECT_EQ(window.startpix[0], 0);
    EXPECT_EQ(window.offset[0], 0.0f);
    EXPECT_EQ(scripted_dialogs().messages().last(), QStringLiteral("1.2.3 is not a valid value.  "));
}

}  // namespace
