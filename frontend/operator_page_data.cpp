/*
 * Turns the key lines of a settings file into the parallel arrays of an operator page. Each group
 * goes the same way: its count is read and clamped, its arrays are resized to that count, and one
 * key builder walks the items from 1, storing item n at index n - 1. The file reader loads the
 * lines first and fetches the background picture only after they were applied. Arrays are resized
 * rather than cleared, so results that drawing left in them outlive a reload.
 */
#include "frontend/operator_page_data.h"

#include "coating_line/product_folders.h"
#include "foundation/folders.h"
#include "foundation/key_line_settings.h"
#include "foundation/string_list_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A count of a settings file: negative reads as 0, and no group holds more than this many items
// (the dialog offers 50), so that a damaged count cannot take the memory.
constexpr int32_t most_items = 1000;

// The keys of item n of a group: prefix, number, suffix. The keys are made in one buffer that
// keeps its memory, and an item that no line of the file names takes its defaults without asking
// for its keys: the counts alone may ask for tens of thousands of them.
class item_keys {
public:
    // Only a reference to the index is kept, so the index must outlive this object; read_settings
    // holds both as locals, the index declared first.
    item_keys(const key_line_index& list, const char* prefix) : list_(list), prefix_(QString::fromLatin1(prefix)) {}

    // Has to run before the readers are used for item n, because it sets the key's stem and
    // decides whether they look into the file at all.
    void at(int32_t n)
    {
        key_.resize(0);
        key_.append(prefix_);
        key_.append(QString::number(n));
        // The length is taken before the space, as the suffixes bring their own. The space matters
        // for the lookup below: "Label 1 " does not match the lines of "Label 10", so item 1 is
        // not taken as named because of item 10.
        item_length_ = key_.size();
        // Every suffix starts with a space.
        key_.append(u' ');
        named_ = list_.has_line_starting_with(key_);
    }
    // The result refers to the shared buffer: the next call of key or at changes the text behind
    // it, so use it at once and do not hold two of them.
    const QString& key(const char* suffix)
    {
        key_.resize(item_length_);
        key_.append(QLatin1StringView(suffix));
        return key_;
    }
    QString text(const char* suffix)
    {
        QString value;
        if (named_)
            get_string(list_, key(suffix), value, QString());
        return value;
    }
    int32_t integer(const char* suffix, int32_t default_value)
    {
        int32_t value = default_value;
        if (named_)
            get_integer(list_, key(suffix), value, default_value);
        return value;
    }
    float real(const char* suffix, float default_value)
    {
        float value = default_value;
        if (named_)
            get_single(list_, key(suffix), value, default_value);
        return value;
    }
    // x, y, height and the colour; the digits are the numbers' own.
    text_info placement()
    {
        text_info info;
        info.x = real(" x", 50.0f);
        info.y = real(" y", 50.0f);
        info.height = real(" height", 10.0f);
        info.r = integer(" r", 0);
        info.g = integer(" g", 0);
        info.b = integer(" b", 0);
        return info;
    }
    // The defaults depend on the group: plots pass 20 and 20, spectra 10 and 0. Mind the order,
    // width before height, which is the reverse of the members in spectrum_position.
    spectrum_position rectangle(float default_width, float default_height)
    {
        spectrum_position position;
        position.x = real(" x", 50.0f);
        position.y = real(" y", 50.0f);
        position.width = real(" width", default_width);
        position.height = real(" height", default_height);
        return position;
    }

private:
    const key_line_index& list_;
    QString prefix_;
    QString key_;
    // Length of prefix and number without the space, 7 for "Label 3"; key cuts the buffer back to
    // it before adding a suffix.
    qsizetype item_length_ = 0;
    // False until at has found a line for the item; while it is false the readers return their
    // defaults.
    bool named_ = false;
};

int32_t read_count(const key_line_index& list, const char* key)
{
    int32_t count = 0;
    get_integer(list, QString::fromLatin1(key), count, 0);
    // A count of -5 gives 0 and one of 5000 gives 1000, so the conversion to size_t in size_all
    // never sees a negative number.
    return std::clamp(count, 0, most_items);
}

template <class... Arrays>
void size_all(int32_t count, Arrays&... arrays)
{
    (arrays.resize(size_t(count)), ...);
}

}  // namespace

// A key that is missing resets its setting to the default, even if the page held another value
// before; only the arrays that are resized but not filled here carry values over.
void operator_page_data::read_settings(const QStringList& lines)
{
    const key_line_index list(lines);
    int32_t version = 1;
    get_integer(list, QStringLiteral("Version"), version, 1);

    operator_page_no_labels = read_count(list, "Number of labels");
    size_all(operator_page_no_labels, operator_page_label, operator_page_label_position);
    item_keys label(list, "Label ");
    for (int32_t n = 1; n <= operator_page_no_labels; ++n) {
        label.at(n);
        operator_page_label[size_t(n - 1)] = label.text(" text");
        operator_page_label_position[size_t(n - 1)] = label.placement();
    }

    operator_page_no_numbers = read_count(list, "Number of numbers");
    // The last pane ids are sized with the rest but not read: latest_value receives them during
    // drawing. An added item starts with an empty id.
    size_all(operator_page_no_numbers, operator_page_vn, operator_page_parameter, operator_page_number_position,
             operator_page_number_display_mode, operator_page_number_vn_position_min,
             operator_page_number_vn_position_max, operator_page_number_last_pane_id);
    item_keys number(list, "Number ");
    for (int32_t n = 1; n <= operator_page_no_numbers; ++n) {
        const size_t i = size_t(n - 1);
        number.at(n);
        operator_page_vn[i] = number.text(" VN");
        operator_page_parameter[i] = number.text(" parameter");
        text_info info = number.placement();
        info.digits = number.integer(" digits", 0);
        // Negative digits ask for the decimals that belong to the parameter. A missing key gives 0
        // and therefore means no decimals, not the parameter's own.
        if (info.digits < 0)
            info.digits = get_decimals_from_parameter_name(operator_page_parameter[i]);
        operator_page_number_position[i] = info;
        operator_page_number_display_mode[i] = number.integer(" display mode", 1);
        // "position minimum" wins, and "position" stands in when it is missing or holds
        // no_position. With only "position" at 1200 the minimum becomes 1200 and the maximum stays
        // no_position.
        int32_t minimum = number.integer(" position minimum", no_position);
        if (minimum == no_position)
            minimum = number.integer(" position", no_position);
        operator_page_number_vn_position_min[i] = minimum;
        operator_page_number_vn_position_max[i] = number.integer(" position maximum", no_position);
    }

    operator_page_no_spectra = read_count(list, "Number of spectra");
    size_all(operator_page_no_spectra, operator_page_spectra_vn, operator_page_spectra_name,
             operator_page_spectrum_position);
    item_keys spectrum(list, "Spectrum ");
    for (int32_t n = 1; n <= operator_page_no_spectra; ++n) {
        spectrum.at(n);
        operator_page_spectra_vn[size_t(n - 1)] = spectrum.text(" VN");
        operator_page_spectra_name[size_t(n - 1)] = spectrum.text(" name");
        operator_page_spectrum_position[size_t(n - 1)] = spectrum.rectangle(10.0f, 0.0f);
    }

    operator_page_no_quality_strings = read_count(list, "Number of quality strings");
    size_all(operator_page_no_quality_strings, operator_page_quality_vn, operator_page_quality_position);
    item_keys quality(list, "Quality string ");
    for (int32_t n = 1; n <= operator_page_no_quality_strings; ++n) {
        quality.at(n);
        operator_page_quality_vn[size_t(n - 1)] = quality.text(" VN");
        operator_page_quality_position[size_t(n - 1)] = quality.placement();
    }

    operator_page_no_history_plots = read_count(list, "Number of history plots");
    // Mean, minimum, maximum and amplitude have no keys in the file; they are sized here so that
    // one index serves all arrays of the group.
    size_all(operator_page_no_history_plots, operator_page_history_vn, operator_page_history_parameter,
             operator_page_history_time_interval, operator_page_history_y_factor, operator_page_history_line_mode,
             operator_page_history_scan_position_min, operator_page_history_scan_position_max,
             operator_page_history_position, operator_page_history_mean, operator_page_history_min,
             operator_page_history_max, operator_page_history_amplitude);
    item_keys history(list, "History plot ");
    for (int32_t n = 1; n <= operator_page_no_history_plots; ++n) {
        const size_t i = size_t(n - 1);
        history.at(n);
        operator_page_history_vn[i] = history.text(" VN");
        operator_page_history_parameter[i] = history.text(" parameter");
        operator_page_history_time_interval[i] = history.integer(" time interval", 1);
        operator_page_history_y_factor[i] = history.integer(" scaling factor", 1);
        operator_page_history_line_mode[i] = history.integer(" line mode", 1);
        operator_page_history_position[i] = history.rectangle(20.0f, 20.0f);
        // The same fallback as for the number items, here from "scan position minimum" to "scan
        // position".
        int32_t minimum = history.integer(" scan position minimum", no_position);
        if (minimum == no_position)
            minimum = history.integer(" scan position", no_position);
        operator_page_history_scan_position_min[i] = minimum;
        operator_page_history_scan_position_max[i] = history.integer(" scan position maximum", no_position);
    }

    operator_page_no_profiles = read_count(list, "Number of profile plots");
    size_all(operator_page_no_profiles, operator_page_profile_vn, operator_page_profile_parameter,
             operator_page_profile_display_mode, operator_page_profile_y_factor, operator_page_profile_line_mode,
             operator_page_profile_position_min, operator_page_profile_position_max, operator_page_profile_position,
             operator_page_profile_mean, operator_page_profile_min, operator_page_profile_max,
             operator_page_profile_amplitude);
    item_keys profile(list, "Profile plot ");
    for (int32_t n = 1; n <= operator_page_no_profiles; ++n) {
        const size_t i = size_t(n - 1);
        profile.at(n);
        operator_page_profile_vn[i] = profile.text(" VN");
        operator_page_profile_parameter[i] = profile.text(" parameter");
        operator_page_profile_display_mode[i] = profile.integer(" display mode", 1);
        operator_page_profile_y_factor[i] = profile.integer(" scaling factor", 1);
        operator_page_profile_line_mode[i] = profile.integer(" line mode", 1);
        operator_page_profile_position[i] = profile.rectangle(20.0f, 20.0f);
        // Unlike the history positions, missing limits become the real range 0 to 3500 and not
        // no_position, so there is no single-position key to fall back on.
        operator_page_profile_position_min[i] = profile.integer(" position min", 0);
        operator_page_profile_position_max[i] = profile.integer(" position max", 3500);
    }
}

QString operator_page_settings_file_name(int32_t page)
{
    if (page == 1)
        return QStringLiteral("operator_page.ini");
    if (page >= 2 && page <= 6)
        return QStringLiteral("operator_page_%1.ini").arg(page);
    // The empty name is the sign for "no such page"; clone_operator_page tests for it before it
    // builds a path.
    return {};
}

QString operator_page_background_file_name(int32_t page)
{
    if (page == 1)
        return QStringLiteral("operator_page_background.emf");
    if (page >= 2 && page <= 6)
        return QStringLiteral("operator_page_background_%1.emf").arg(page);
    return {};
}

void read_operator_page_inifile(const QString& file_name, const QString& background_file_name,
                                operator_page_data& page)
{
    if (!QFileInfo::exists(local_path(file_name)))
        return;
    QStringList list;
    // The lines go into a local list first, so a file that exists but cannot be loaded leaves the
    // page unchanged as well.
    if (!load_string_list(file_name, list))
        return;
    page.read_settings(list);
    read_background_emf_file(background_file_name, page);
}

void read_background_emf_file(const QString& file_name, operator_page_data& page)
{
    QFile file(local_path(file_name));
    // Existence has to be tested before the size: QFile reports a size of 0 for a missing file
    // too, and that would clear the picture instead of keeping it.
    if (!file.exists())
        return;
    if (file.size() == 0) {
        page.operator_page_background.clear();
        return;
    }
    // If the file cannot be opened, the previous picture stays.
    if (file.open(QIODevice::ReadOnly))
        page.operator_page_background.bytes = file.readAll();
}
