// The sample index at the end of the sample description, the sample's positions as text, the
// timed series of acquisitions and the wait for a running fit.

#include "engine/keldo_98_main.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "spectra/spectra_list.h"
#include "views/report_w.h"


#include <cmath>

namespace {

// The index is written zero-padded to this width and read back from as many characters at the end
// of the description, so the reading and writing functions must share the value.
constexpr int32_t index_digits = 6;

// Shared by the x, y and z getters, so that the three positions are printed in one format.
QString position_text(float position)
{
    return float_to_text_fixed(position, 8, 2);
}

}  // namespace

int32_t TKELDO_98_main::get_sample_index() const
{
    // Zero also stands for "no readable index", so a caller cannot tell a missing index from index
    // 0.
    if (!merge_sample_name_and_index || sample_description_text.size() < index_digits)
        return 0;
    // The tail "000012" is stripped to "12" and gives 12. The loop keeps the last character, so
    // "000000" ends as "0" and still converts. A tail that does not convert, or is negative, gives
    // 0.
    QString digits = sample_description_text.right(index_digits);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    int32_t index = 0;
    if (!integer_from_string(digits, index) || index < 0)
        return 0;
    return index;
}

QString TKELDO_98_main::sample_name_without_index() const
{
    // Digits are cut from the end until another character, six cuts or an empty text stops the
    // loop: "Glass_000012" becomes "Glass_". The isEmpty test has to stand before back(), which
    // needs at least one character.
    QString name = sample_description_text;
    for (int32_t i = 0; i < index_digits && !name.isEmpty() && name.back() >= QLatin1Char('0') &&
                                name.back() <= QLatin1Char('9');
         ++i)
        name.chop(1);
    return name;
}

void TKELDO_98_main::generate_sample_description(int32_t index)
{
    // The old index is cut off before the new one is appended, otherwise the indices would pile
    // up: "Glass_000012" with index 13 becomes "Glass_000013".
    sample_description_text =
        sample_name_without_index() + QString::number(index).rightJustified(index_digits, QLatin1Char('0'));
}

void TKELDO_98_main::reset_sample_index()
{
    if (merge_sample_name_and_index)
        generate_sample_description(0);
}

void TKELDO_98_main::increase_sample_index()
{
    // The index is read from the description before that text is rewritten: "Glass_000009" gives
    // 9, then "Glass_000010".
    if (merge_sample_name_and_index)
        generate_sample_description(get_sample_index() + 1);
}

void TKELDO_98_main::get_sample_index_from_workbook()
{
    if (!merge_sample_name_and_index)
        return;
    const QString sheet = QStringLiteral("Fit results");
    Treport_window& book = *engine_report_window();
    int32_t index = 0;
    if (book.select_sheet(sheet)) {
        // Walks along the first row to the first empty cell. With columns 1 to 4 filled, col stops
        // at 5 and the index becomes 3. If the sheet cannot be selected, the index stays 0.
        int32_t col = 1;
        while (!book.cell_is_empty(sheet, 1, col))
            ++col;
        index = col - 2;
    }
    generate_sample_description(index);
}

QString TKELDO_98_main::sample_position_x_as_string() const
{
    return position_text(sample_x);
}

QString TKELDO_98_main::sample_position_y_as_string() const
{
    return position_text(sample_y);
}

QString TKELDO_98_main::sample_position_z_as_string() const
{
    return position_text(sample_z);
}

bool TKELDO_98_main::import_measured_sheet_resistance(float)
{
    // The value passed in is ignored; false tells the caller that nothing was imported.
    message_board_message(QStringLiteral("This window models no sheet resistance to take a measured one."));
    return false;
}

void TKELDO_98_main::data_acquisition_default_values()
{
    data_acquisition_series_no_points = 10;
    data_acquisition_series_delay_ms = 2000;
}

void TKELDO_98_main::data_acquisition_edit_no_points()
{
    const QString caption = QStringLiteral("Data acquisition series");
    QString entry = QString::number(data_acquisition_series_no_points);
    // Asks again until the entry is a whole number of at least 1. A rejected text stays in entry
    // and is offered again; cancelling ends the loop and leaves the old number.
    while (dialogs().input_box(caption, QStringLiteral("Enter number of measurements: "), entry)) {
        int32_t count = 0;
        if (integer_from_string(entry.trimmed(), count) && count >= 1) {
            data_acquisition_series_no_points = count;
            return;
        }
        show_message(QStringLiteral("Error! ") + entry +
                     QStringLiteral(" could not be converted to a number of measurements. Try again!"));
    }
}

void TKELDO_98_main::data_acquisition_edit_delay()
{
    const QString caption = QStringLiteral("Data acquisition series");
    QString entry = single_to_string(float(data_acquisition_series_delay_ms / 1000.0), 6, 3);
    while (dialogs().input_box(caption, QStringLiteral("Set delay in seconds: "), entry)) {
        float seconds = 0.0f;
        // The field is in milliseconds but the user types seconds: 0.25 is stored as 250. The
        // upper limit is tested before the cast, because a double outside the int32 range must not
        // be converted.
        if (number_from_string(entry.trimmed(), seconds) && seconds >= 0.0f &&
            double(seconds) * 1000.0 <= double(INT32_MAX)) {
            data_acquisition_series_delay_ms = int32_t(std::nearbyint(double(seconds) * 1000.0));
            return;
        }
        show_message(QStringLiteral("Error! ") + entry + QStringLiteral(" could not be converted to a delay. Try again!"));
    }
}

void TKELDO_98_main::data_acquisition_do_it()
{
    // The devices measure into the spectra, and the waits between the measurements let the user
    // reach both.
    running_work series(QStringLiteral("the data acquisition series"));
    for (int32_t i = 0; i < the_spectra->count(); ++i)
        series.hold(the_spectra->item(i));
    const auto show_status = [this, &series](const QString& text) {
        set_view_label(QStringLiteral("status"), text);
        update_data();
        update_plot();
        handle_pending_events(series);
    };
    // Read once, so the length of a running series is fixed; the delay is read again before each
    // wait.
    const int32_t count = data_acquisition_series_no_points;
    for (int32_t i = 1; i <= count; ++i) {
        // Taken before the measurement, so the delay runs from start to start: after 700 ms of
        // work, a delay of 2000 ms leaves 1300 ms to wait. Work longer than the delay means no
        // wait.
        const int64_t started = my_gettickcount();
        const QString description = sample_description_text;
        sample_description_text = description + QLatin1Char('.') + QString::number(i);
        show_status(QStringLiteral("Measuring - ") + sample_description_text);
        // A sample without new spectra, or whose spectra were not saved, gets no results column,
        // and the series ends there.
        if (!acquire_new_spectra()) {
            show_message(QStringLiteral("Data acquisition stopped at sample ") + sample_description_text + u'.');
            // Removes the ".1", ".2" suffix on this exit as well, since break skips the reset at
            // the end of the loop body.
            sample_description_text = description;
            break;
        }
        update_data();
        update_plot();
        handle_pending_events(series);
        export_data_acquisition_results_to_workbook(2);
        if (i < count) {
            show_status(QStringLiteral("Waiting for next measurement ..."));
            const int64_t left = int64_t(data_acquisition_series_delay_ms) - (my_gettickcount() - started);
            if (left > 0)
                Delay(int32_t(left), series);
        }
        sample_description_text = description;
    }
    show_status(QStringLiteral("Idle ..."));
}

void TKELDO_98_main::continue_if_fit_stopped(float seconds)
{
    const int64_t started = my_gettickcount();
    // The flag is tested only every 500 ms, so a limit of 1.2 seconds ends after about 1.5. A NaN
    // limit makes the comparison false and returns at once.
    while (global_fitting && double(my_gettickcount() - started) < double(seconds) * 1000.0)
        Delay(500);
}
