/*
 * Turns an element's frame into the pixel rectangle its picture is drawn into, and keeps the
 * picture's source name, content and aspect ratio in the stream. The derived kind supplies the
 * picture's own reading, writing and size; the order of the parts around it is fixed here. The
 * ratio and its flag are optional in the stream and are derived from the loaded picture when
 * absent. The file helpers ask for a name in the pictures folder and report failures by message.
 */
#include "views/picture_element.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"

#include <QSaveFile>

namespace {
namespace picture_element_unit {

constexpr int source_name_bytes = 256;
// One byte less than the field, so that a written name is always followed by at least one zero
// byte.
constexpr qsizetype longest_source_name = source_name_bytes - 1;

int32_t pixel(int64_t page_value, float factor)
{
    // The product is formed in long double, so a large page value is not first rounded to float
    // precision.
    return round_to_int32(static_cast<long double>(page_value) * factor);
}

QString pictures_folder_pattern(const QString& pattern)
{
    return executable_directory() + QStringLiteral("pictures/") + pattern;
}

}  // namespace picture_element_unit
}  // namespace

device_rect frame_in_pixels(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    using namespace picture_element_unit;
    // Each edge is rounded by itself, so two frames sharing an edge meet on the same pixel. At a
    // factor of 0.25, edges 501 and 1003 become 125 and 251, a width of 126, although 502 × 0.25
    // alone is 125.5.
    return {pixel(left, pixel_factor_x), pixel(top, pixel_factor_y), pixel(right, pixel_factor_x),
            pixel(bottom, pixel_factor_y)};
}

void fit_to_aspect_ratio(device_rect& box, float ratio)
{
    // The subtraction is done in long double because the distance between two int32 edges can
    // exceed int32.
    const long double box_width = static_cast<long double>(box.right) - box.left;
    const long double box_height = static_cast<long double>(box.bottom) - box.top;
    const long double r = box_width > 0 ? box_height / box_width : 1.0L;
    // The box is taller than the picture, so the width stays and the height shrinks. A box 200
    // wide and 300 high with ratio 0.5 gets height 100; the gap of 200 moves the top down by 100.
    if (r > ratio) {
        const std::optional<int32_t> h = int32_nearest(box_width * ratio);
        if (!h)
            return;
        const int64_t gap = int64_t(box.bottom) - box.top - *h;
        box.top = static_cast<int32_t>(box.top + gap / 2);
        box.bottom = static_cast<int32_t>(int64_t(box.top) + *h);
    } else {
        // The box is too wide or fits already, so the height stays. A box 400 wide and 100 high
        // with ratio 0.5 gets width 200 and its left edge moves by 100. With an odd gap of 101 the
        // left edge moves by 50 and the right side takes the remaining pixel.
        const std::optional<int32_t> w = int32_nearest(box_height / ratio);
        if (!w)
            return;
        const int64_t gap = int64_t(box.right) - box.left - *w;
        box.left = static_cast<int32_t>(box.left + gap / 2);
        box.right = static_cast<int32_t>(int64_t(box.left) + *w);
    }
}

float picture_ratio(long double picture_width, long double picture_height)
{
    return picture_width <= 0 ? 1.0f : static_cast<float>(picture_height / picture_width);
}

void write_source_name(QIODevice& stream, const QString& name)
{
    using namespace picture_element_unit;
    QByteArray bytes(source_name_bytes, '\0');
    // The loop stops before the last byte, which stays zero. Characters up to U+00FF come back
    // unchanged from read_source_name; for others only the low byte is kept.
    for (qsizetype k = 0; k < name.size() && k < longest_source_name; ++k)
        bytes[k] = static_cast<char>(name[k].unicode() & 0xFF);
    write_bytes(stream, bytes.constData(), bytes.size());
}

QString read_source_name(QIODevice& stream)
{
    using namespace picture_element_unit;
    QByteArray bytes(source_name_bytes, '\0');
    read_bytes(stream, bytes.data(), bytes.size());
    // A field without a zero byte is taken at its full 256 characters.
    const qsizetype end = bytes.indexOf('\0');
    return QString::fromLatin1(bytes.constData(), end < 0 ? bytes.size() : end);
}

void say_picture_not_opened(const QString& file_name)
{
    show_message(QStringLiteral("Error: ") + file_name + QStringLiteral(" could not be opened!"));
}

void picture_element::set_source_file(const QString& name)
{
    // Cutting here keeps the name in memory no longer than the stream can hold.
    source_file = name.left(picture_element_unit::longest_source_name);
}

void picture_element::store_config(QIODevice& stream)
{
    generic_view::store_config(stream);
    write_source_name(stream, source_file);
    store_picture(stream);
    // The test comes after the picture, as in load_config; the limit differs by kind, so each kind
    // answers ratio_generation for itself.
    if (generation_above(program_object_version, ratio_generation())) {
        write_single(stream, image_ratio);
        write_bool(stream, keep_aspect_ratio);
    }
}

void picture_element::load_config(QIODevice& stream)
{
    generic_view::load_config(stream);
    source_file = read_source_name(stream);
    load_picture_from_stream(stream);
    if (generation_above(file_object_version, ratio_generation())) {
        image_ratio = read_single(stream);
        keep_aspect_ratio = read_bool(stream);
    } else {
        // The picture must be loaded by now, since its size supplies the missing ratio.
        const QSizeF picture = picture_size();
        image_ratio = picture_ratio(picture.width(), picture.height());
        keep_aspect_ratio = false;
    }
}

QString picture_element::column_name(int32_t column)
{
    return column == 6 ? source_file : generic_view::column_name(column);
}

bool picture_element::execute_command(const QString& the_command)
{
    // The base has the first say, and only a command it does not take is compared with "paste", in
    // exactly this spelling.
    if (generic_view::execute_command(the_command))
        return true;
    if (the_command != QStringLiteral("paste"))
        return false;
    paste_action(0, 0);
    return true;
}

device_rect picture_element::picture_rect() const
{
    // The sums are formed in 64 bits, so a frame near the int32 limit does not overflow before it
    // is scaled.
    device_rect box = frame_in_pixels(left, top, int64_t(left) + width, int64_t(top) + height);
    if (keep_aspect_ratio)
        fit_to_aspect_ratio(box, image_ratio);
    return box;
}

void picture_element::ask_keep_aspect_ratio(const QString& caption)
{
    keep_aspect_ratio = dialogs().message_box(QStringLiteral("Keep aspect ratio?"), caption, dialog_buttons::yes_no,
                                              dialog_icon::question) == dialog_answer::yes;
}

QString picture_element::choose_picture_file(const QString& pattern)
{
    int filter_index = 1;
    return dialogs().open_file_name(QString(), picture_element_unit::pictures_folder_pattern(pattern), QString(),
                                    filter_index);
}

void picture_element::export_to_chosen_file(const QString& pattern, const QByteArray& bytes)
{
    int filter_index = 1;
    const QString chosen =
        dialogs().save_file_name(QString(), picture_element_unit::pictures_folder_pattern(pattern), QString(), filter_index);
    // A cancelled dialog ends quietly, without a message.
    if (chosen.isEmpty())
        return;
    QSaveFile file(local_path(chosen));
    // QSaveFile writes to a temporary file and replaces the chosen one only on commit, so a failed
    // open, a short write or a failed commit leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        show_message(QStringLiteral("Error: ") + chosen + QStringLiteral(" could not be written!"));
}
