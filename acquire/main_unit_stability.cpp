// Tmain's stability check: every new raw spectrum enters the ring buffer; once the last spectra
// agree within the tolerated deviation their mean replaces raw and is classified as dark,
// background or sample (scanning), or collected as the darkest and brightest spectra (learning).

#include "acquire/main_unit.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {
namespace main_unit_stability {

// The captions double as state: the click handlers and end_continuous_recording compare button
// texts with stop_caption to tell whether a scan or learning is on. A button text set from
// anything but these constants would break those tests.
const QString stop_caption = QStringLiteral("Stop");
const QString scan_caption = QStringLiteral("Scan");
const QString learn_caption = QStringLiteral("Learn");

}  // namespace main_unit_stability
}  // namespace

// Works from dev_min, dev_max, dev_nop and dev_spec, so these must be final before the call;
// load_config therefore calls it only after reading them. The range goes in before the pixel
// ranges and average vectors are set up.
void Tmain::initialize_ring_buffer()
{
    ring_buffer->set_spectral_range(dev_min, dev_max, dev_nop, uint8_t(dev_spec));
    ring_buffer->automatic_pixel_range_selection();
    ring_buffer->set_average_vectors();
    ring_buffer->set_buffer_position(-1);
}

// Expects raw to hold the newest spectrum and may overwrite it with the mean. The flag
// stability_check is not tested here, so the caller decides whether the check runs at all.
void Tmain::do_stability_check_on_new_raw_data(bool& stable)
{
    ring_buffer->absorb_new_data(raw->y_data);
    stable = ring_buffer->spectra_are_stable(stability_check_difference);
    // An unstable round ends here: raw keeps the single new spectrum, and the saved dark and
    // background stay as they were.
    if (!stable) {
        stability_check_classification = stability_class::instable;
        return;
    }
    // The mean replaces raw only when raw already has the buffer's number of points. On a mismatch
    // raw keeps the newest single spectrum, yet the classification below still runs on the buffer.
    if (raw->y_data.size() == size_t(ring_buffer->no_points))
        ring_buffer->export_average(raw->y_data);
    if (learning)
        classify_learned_spectrum();
    else
        classify_stable_spectrum(ring_buffer->is_like_dark(), ring_buffer->is_like_background());
}

// The first stable spectrum of a learning run is taken without comparison and gives later ones
// something to be measured against. From then on a spectrum darker than the saved dark replaces
// it, and one brighter than the saved background replaces that.
void Tmain::classify_learned_spectrum()
{
    if (!learning_first_round) {
        classify_stable_spectrum(ring_buffer->darker_than_dark(), ring_buffer->brighter_than_background());
        return;
    }
    if (dynamic_dark_correction)
        ring_buffer->zero_dark_spectrum();
    else
        save_ring_buffer_dark();
    // Has to follow the dark step above, because the reference may be computed by subtracting the
    // buffer's dark spectrum.
    update_reference_from_ring_buffer();
    learning_first_round = false;
    stability_check_classification = stability_class::background;
}

// A dark or background the buffer has not saved yet matches nothing: the spectrum is a sample
// until one was saved.
void Tmain::classify_stable_spectrum(bool dark_matches, bool background_matches)
{
    // Dark is tested first, so a spectrum that matches both is taken as dark. Each match also
    // saves the spectrum again, so dark and reference follow the latest match. With dynamic dark
    // correction the dark branch is closed and a dark spectrum ends up as background or sample.
    if (!dynamic_dark_correction && !ring_buffer->dark_spectrum_vector.empty() && dark_matches) {
        save_ring_buffer_dark();
        stability_check_classification = stability_class::dark;
    } else if (!ring_buffer->background_spectrum_vector.empty() && background_matches) {
        update_reference_from_ring_buffer();
        stability_check_classification = stability_class::background;
    } else {
        stability_check_classification = stability_class::sample;
    }
}

// Saves in the buffer first, then copies the result into the window's dark field, so that both
// hold the same dark.
void Tmain::save_ring_buffer_dark()
{
    ring_buffer->save_as_dark();
    dark->set_range(ring_buffer->min, ring_buffer->max, ring_buffer->no_points,
                    spec_unit_type(ring_buffer->spectral_unit));
    dark->y_data = ring_buffer->dark_spectrum;
    // Cuts or zero-pads the copy so that it has exactly as many values as the field has points.
    dark->y_data.resize(size_t(dark->no_points));
    dark->redraw();
}

// Computes the reference from the background just saved, so save_as_background has to come first.
void Tmain::update_reference_from_ring_buffer()
{
    ring_buffer->save_as_background();
    ref->set_range(ring_buffer->min, ring_buffer->max, ring_buffer->no_points,
                   spec_unit_type(ring_buffer->spectral_unit));
    // Floating starts at two spectra: a setting of 0 or 1 gives the saved background minus dark,
    // while 2 or more takes the buffer's floating value, from which no dark is subtracted here.
    const bool floating = ring_buffer->floating_background_no_spectra >= 2;
    // The indexing is unchecked: ref->y_data, and without floating both buffer spectra too, must
    // hold at least ref->no_points values.
    for (int32_t i = 0; i < ref->no_points; ++i) {
        const auto at = size_t(i);
        ref->y_data[at] = floating ? ring_buffer->floating_background_pixel_value(i)
                                   : ring_buffer->background_spectrum[at] - ring_buffer->dark_spectrum[at];
    }
    ref->redraw();
}

// ---- Scan and learn ----

void Tmain::set_scan_learn_state(bool scanning, bool learn)
{
    using namespace main_unit_stability;
    // Three combinations are in use. Scanning alone puts Stop on the scan button and disables the
    // learn button; learning puts Stop on the learn button and leaves the scan button usable,
    // where a click moves on to scanning; false, false restores both captions.
    scan_button->setText(scanning && !learn ? stop_caption : scan_caption);
    learn_button->setText(learn ? stop_caption : learn_caption);
    learn_button->setEnabled(!scanning || learn);
    scan_button->setEnabled(true);
    // Ending a scan also switches the stability check off, even if it had been turned on from the
    // menu before.
    stability_check = scanning;
    learning = learn;
    // Arms the first round again, so each learning run starts from its own first stable spectrum
    // and not from what an earlier run saved.
    if (learn)
        learning_first_round = true;
    update_stability_check_settings();
}

void Tmain::start_scan()
{
    start_external_scan();
    start_continuous_recording();
}

// Sets only the state and starts no recording; start_scan builds on it and adds the recording.
void Tmain::start_external_scan()
{
    set_scan_learn_state(true, false);
}

void Tmain::stop_scan()
{
    stop_continuous_recording();
    set_scan_learn_state(false, false);
}

void Tmain::start_learn()
{
    set_scan_learn_state(true, true);
    start_continuous_recording();
}

// Starts no recording, but sets up the ring buffer before learning is switched on.
void Tmain::start_external_learn()
{
    initialize_ring_buffer();
    set_scan_learn_state(true, true);
}

// Stopping a scan clears the learning state too, so both share one path.
void Tmain::stop_learn()
{
    stop_scan();
}

// Stop on either button means a scan or learning is running, whose state must be reset along with
// the recording. Otherwise only the recording is stopped.
void Tmain::end_continuous_recording()
{
    using namespace main_unit_stability;
    if (scan_button->text() == stop_caption || learn_button->text() == stop_caption)
        stop_scan();
    else
        stop_continuous_recording();
}

void Tmain::scan_buttonClick()
{
    if (scan_button->text() == main_unit_stability::stop_caption)
        stop_scan();
    else
        start_scan();
}

void Tmain::learn_buttonClick()
{
    if (learn_button->text() == main_unit_stability::stop_caption)
        stop_learn();
    else
        start_learn();
}

// The buffer is set up afresh only on switching on, so spectra from before the pause do not count
// towards stability.
void Tmain::toggle_stability_check()
{
    stability_check = !stability_check;
    if (stability_check)
        initialize_ring_buffer();
    update_stability_check_settings();
}

void Tmain::update_stability_check_settings()
{
    // setChecked does not emit triggered, so bringing the menu item in line here does not call
    // toggle_stability_check again. The item and the label must exist by now, also when
    // load_config calls this.
    stability_active_item->setChecked(stability_check);
    stability_check_label->setText(stability_check ? QStringLiteral("Stability check on")
                                                   : QStringLiteral("Stability check off"));
}

// Takes a plain number, so a value outside the four classes is possible and shows as dashes.
QString Tmain::stability_check_status(int32_t classification)
{
    switch (classification) {
    case stability_class::sample:
        return QStringLiteral("Sample spectrum");
    case stability_class::background:
        return QStringLiteral("Background spectrum");
    case stability_class::dark:
        return QStringLiteral("Dark spectrum");
    case stability_class::instable:
        return QStringLiteral("... instable ...");
    default:
        return QStringLiteral("---");
    }
}

// ---- The ring buffer's dialogs ----

void Tmain::buffer_size_dialog()
{
    ring_buffer->buffer_size_dialog();
    // Runs whether or not the dialog changed anything, so the buffer is always set up for its
    // current size.
    initialize_ring_buffer();
}

void Tmain::tolerated_deviation_dialog()
{
    ring_buffer->tolerated_deviation_dialog();
}

void Tmain::floating_background_dialog()
{
    ring_buffer->floating_background_dialog();
    initialize_ring_buffer();
}

// Must run before anything that calls update_stability_check_settings, since stability_active_item
// is assigned here. The submenu belongs to the options menu.
void Tmain::build_stability_menu(QMenu& options)
{
    QMenu& menu = *options.addMenu(QStringLiteral("Stability check"));
    stability_active_item = menu.addAction(QStringLiteral("Active"));
    stability_active_item->setCheckable(true);
    connect(stability_active_item, &QAction::triggered, this, [this] { toggle_stability_check(); });
    connect(menu.addAction(QStringLiteral("Number of required stable spectra")), &QAction::triggered, this,
            [this] { buffer_size_dialog(); });
    connect(menu.addAction(QStringLiteral("Tolerated deviation percentage")), &QAction::triggered, this,
            [this] { tolerated_deviation_dialog(); });
    connect(menu.addAction(QStringLiteral("Show pixel ranges")), &QAction::triggered, this,
            [this] { ring_buffer->show_pixel_ranges(); });
    connect(menu.addAction(QStringLiteral("Show average vectors")), &QAction::triggered, this,
            [this] { ring_buffer->show_average_vectors(); });
    connect(menu.addAction(QStringLiteral("Set number of floating background spectra")), &QAction::triggered, this,
            [this] { floating_background_dialog(); });
    // Offered without an action: shown, never enabled.
    menu.addAction(QStringLiteral("Learn"))->setEnabled(false);
}
