/*
 * Gives access by channel to a set of Tmain windows, each holding the settings, spectra and checks
 * of one channel. Channel and number arrive as text in the settings calls and as integers in the
 * acquisition calls, and both forms end in the same lookup by number. The setters and getters
 * share two helpers that take a pointer to the Tmain field concerned. A channel without a window
 * is not an error: setters and commands do nothing, getters return 0 and the checks return -1.
 */
#include "acquire/channel_window_spectrometer.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/tree_node_window.h"

#include <QTreeWidgetItem>

// Blanks around the number are ignored, so " 3 " finds channel 3. Text that is not an integer
// gives nullptr, which the callers treat like a channel that does not exist.
Tmain* channel_window_spectrometer::channel_window(const QString& channel) const
{
    int32_t number = 0;
    return integer_from_string(channel.trimmed(), number) ? channel_window(number) : nullptr;
}

void channel_window_spectrometer::create_treeview_item_with_channels(QTreeWidgetItem* parent_node, int32_t channels)
{
    if (!use_treeview || !parent_node || !parent_node->treeWidget())
        return;
    // The base call comes first because the channel nodes are hung below my_tree_node. Channels
    // are numbered from 1 here, not from 0, and the tree item owns the nodes added to it.
    nv_generic_keldo_object::create_treeview_item(parent_node);
    for (int32_t channel = 1; channel <= channels; ++channel) {
        auto* node = new QTreeWidgetItem(my_tree_node, QStringList{name_of_spectrum(channel)});
        set_tree_node_window(*node, channel_window(channel));
    }
}

// Accepts every text and stores whatever single_from_string_nan makes of it. The bool result is
// what set_window_field tests before it changes a window.
bool channel_window_spectrometer::window_setting(const QString& number, float& value) const
{
    value = single_from_string_nan(number.trimmed());
    return true;
}

// Needs a window whose raw spectrum exists, since the pointer is not checked. The values pair up
// by index with raw_positions as long as y_data holds no_points entries.
QVariantList channel_window_spectrometer::raw_values(const Tmain& window)
{
    QVariantList values;
    for (float value : window.raw->y_data)
        values.append(QVariant(value));
    return values;
}

QVariantList channel_window_spectrometer::raw_positions(const Tmain& window)
{
    const Tgeneric_y_field& raw = *window.raw;
    QVariantList positions;
    // The points are spread evenly with both ends included: min 400, max 800 and 5 points give
    // 400, 500, 600, 700 and 800. A single point sits at min, which avoids dividing by zero, and
    // no points give an empty list.
    for (int32_t i = 0; i < raw.no_points; ++i)
        positions.append(QVariant(raw.no_points > 1 ? raw.min + (raw.max - raw.min) * float(i) / float(raw.no_points - 1)
                                                    : raw.min));
    return positions;
}

void channel_window_spectrometer::set_window_field(const QString& channel, const QString& number,
                                                   float Tmain::*field)
{
    float value = 0.0f;
    // The window is looked up first, so the number is not even parsed for an unknown channel. The
    // field changes only when both steps succeed.
    if (Tmain* window = channel_window(channel); window && window_setting(number, value))
        window->*field = value;
}

float channel_window_spectrometer::window_field(const QString& channel, float Tmain::*field) const
{
    // A result of 0 can mean a missing window as well as a stored 0; the caller has to know that
    // the channel exists.
    const Tmain* window = channel_window(channel);
    return window ? window->*field : 0.0f;
}

void channel_window_spectrometer::set_tolerated_minimum_dark_average(const QString& channel, const QString& number)
{
    // A new per-channel float setting needs only a pair like this one, naming its Tmain field;
    // lookup and parsing stay in the helpers.
    set_window_field(channel, number, &Tmain::tolerated_dark_average_minimum);
}
void channel_window_spectrometer::set_tolerated_maximum_dark_average(const QString& channel, const QString& number)
{
    set_window_field(channel, number, &Tmain::tolerated_dark_average_maximum);
}
float channel_window_spectrometer::get_tolerated_minimum_dark_average(const QString& channel)
{
    return window_field(channel, &Tmain::tolerated_dark_average_minimum);
}
float channel_window_spectrometer::get_tolerated_maximum_dark_average(const QString& channel)
{
    return window_field(channel, &Tmain::tolerated_dark_average_maximum);
}
void channel_window_spectrometer::set_tolerated_minimum_background_average(const QString& channel,
                                                                           const QString& number)
{
    set_window_field(channel, number, &Tmain::tolerated_background_average_minimum);
}
void channel_window_spectrometer::set_tolerated_maximum_background_average(const QString& channel,
                                                                           const QString& number)
{
    set_window_field(channel, number, &Tmain::tolerated_background_average_maximum);
}
float channel_window_spectrometer::get_tolerated_minimum_background_average(const QString& channel)
{
    return window_field(channel, &Tmain::tolerated_background_average_minimum);
}
float channel_window_spectrometer::get_tolerated_maximum_background_average(const QString& channel)
{
    return window_field(channel, &Tmain::tolerated_background_average_maximum);
}
void channel_window_spectrometer::set_check_range_minimum(const QString& channel, const QString& number)
{
    // Minimum and maximum are set independently and are not compared, so the order of the two
    // calls does not matter.
    set_window_field(channel, number, &Tmain::check_range_minimum);
}
void channel_window_spectrometer::set_check_range_maximum(const QString& channel, const QString& number)
{
    set_window_field(channel, number, &Tmain::check_range_maximum);
}
float channel_window_spectrometer::get_check_range_minimum(const QString& channel)
{
    return window_field(channel, &Tmain::check_range_minimum);
}
float channel_window_spectrometer::get_check_range_maximum(const QString& channel)
{
    return window_field(channel, &Tmain::check_range_maximum);
}
void channel_window_spectrometer::set_overload_threshold(const QString& channel, const QString& number)
{
    set_window_field(channel, number, &Tmain::overload_threshold);
}
float channel_window_spectrometer::get_overload_threshold(const QString& channel)
{
    return window_field(channel, &Tmain::overload_threshold);
}

void channel_window_spectrometer::acquire_dark_by_channel(int32_t channel)
{
    // The lookup runs anew on every call and no window pointer is kept between calls.
    if (Tmain* window = channel_window(channel))
        window->acquire_dark();
}

void channel_window_spectrometer::acquire_background_by_channel(int32_t channel)
{
    if (Tmain* window = channel_window(channel))
        window->acquire_background();
}

void channel_window_spectrometer::acquire_sample_by_channel(int32_t channel)
{
    if (Tmain* window = channel_window(channel))
        window->acquire_sample();
}

int32_t channel_window_spectrometer::dark_signal_check(int32_t channel)
{
    Tmain* window = channel_window(channel);
    // -1 marks a missing window; any other result is the window's own and is passed on unchanged.
    return window ? window->dark_signal_check() : -1;
}

int32_t channel_window_spectrometer::background_signal_check(int32_t channel)
{
    Tmain* window = channel_window(channel);
    return window ? window->background_signal_check() : -1;
}

int32_t channel_window_spectrometer::raw_signal_check(int32_t channel)
{
    Tmain* window = channel_window(channel);
    // The cast brings the window's result to the int32_t that the sibling checks return, so that
    // -1 can stand beside it.
    return window ? int32_t(window->raw_signal_check()) : -1;
}

void channel_window_spectrometer::sample_logging_on(int32_t channel)
{
    if (Tmain* window = channel_window(channel))
        window->sample_logging_on();
}

void channel_window_spectrometer::sample_logging_off(int32_t channel)
{
    if (Tmain* window = channel_window(channel))
        window->sample_logging_off();
}
