// The six operator pages: their settings read per product, drawn into the pictures of the tabs
// "Operator 1" to "Operator 6" (and of the separate display windows), and clicks that zoom their
// history and profile plots.

#include "coating_line/line_image.h"
#include "coating_line/operator_vocabulary.h"
#include "coating_line/product_folders.h"
#include "foundation/number_text.h"
#include "foundation/shown_number.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "frontend/operator_history_plot.h"
#include "frontend/operator_number_layouts.h"
#include "frontend/operator_page_clicks.h"
#include "frontend/tovra_main.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
namespace operator_pages_unit {

// Pixels of a percentage of a size, rounded halves to even in extended precision; kept far inside
// the integers for percentages no page should hold.
int32_t percent_pixels(int32_t size, float percent)
{
    // For example, 12.5 percent of 1366 pixels is 170.75, which rounds to 171.
    const long double pixels = static_cast<long double>(size) * percent / 100;
    // NaN is replaced before the clamp, since its comparisons are false and std::clamp would pass
    // it through to the rounding.
    return round_to_int32(std::isnan(pixels) ? 0.0L : std::clamp<long double>(pixels, -1e9L, 1e9L));
}

int32_t colour_component(int32_t c)
{
    // Without the limits, the later conversion to uint8_t would wrap: 300 would become 44 instead
    // of 255.
    return std::clamp(c, 0, 255);
}

// Transparent text background, the line height `height` percent of the image height (the height
// carried over from the item before), the item's colour.
void prepare_text(drawing_target& canvas, const text_info& info, int32_t image_height)
{
    canvas.set_background_transparent(true);
    canvas.select_brush(hollow_brush);
    logical_font font = canvas.font();
    // Measured with the font that is selected now, so that its height and its real extent can be
    // set in proportion below.
    const int32_t t0 = canvas.text_extent(QStringLiteral("H")).height();
    // A fresh surface's font has no height of its own: its cell height stands for it.
    const long double h0 = font.height != 0 ? font.height : t0;
    if (t0 > 0) {
        // Scales the font height by wanted over measured text height. With a font height of 20, a
        // measured 25, an image of 800 pixels and 10 percent, this gives 20 * 80 / 25 = 64, at
        // which the text comes out about 80 pixels high.
        const long double height = h0 * image_height * info.height / 100 / t0;
        font.height = round_to_int32(std::isnan(height) ? 0.0L : std::clamp<long double>(height, -100000, 100000));
        canvas.select_font(font);
    }
    canvas.set_text_color(rgb_color(uint8_t(colour_component(info.r)), uint8_t(colour_component(info.g)),
                                    uint8_t(colour_component(info.b))));
}

// Horizontal values are taken from the width and vertical ones from the height. The plot and
// spectrum calls get no rectangle as an argument, so this has to run right before each of them.
void set_pixel_frame(const spectrum_position& r, int32_t width, int32_t height)
{
    pixel_area_scope::set(percent_pixels(width, r.x), percent_pixels(height, r.y), percent_pixels(width, r.width),
                          percent_pixels(height, r.height));
}

}  // namespace operator_pages_unit
}  // namespace

void Tfrontend_tovra::build_operator_images()
{
    // Addresses of the members, so that the loop can store each new image; the order must match
    // that of operator_image.
    line_image** images[] = {&op_image1, &op_image2, &op_Image3, &op_Image4, &op_image5, &op_image6};
    const char* names[] = {"op_image1", "op_image2", "op_Image3", "op_Image4", "op_image5", "op_image6"};
    for (int32_t k = 1; k <= 6; ++k) {
        QWidget* page = operator_pages[k - 1];
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        // The page is the image's parent, so Qt deletes the image together with it.
        auto* image = new line_image(page);
        image->setObjectName(QString::fromLatin1(names[k - 1]));
        layout->addWidget(image);
        // k and image are captured by value because they are locals of the loop and gone by the
        // time a click arrives.
        image->on_mouse_down = [this, k, image](int32_t x, int32_t y) {
            // The factors change first, so the redraw below already shows them. The picture's size
            // is passed because the percentages of the click are formed from it.
            process_operator_image_mousedown(x, y, image->picture.width(), image->picture.height(), k);
            // The clicked page, whichever page a separate window drew last.
            this_operator_page = &operator_page(k);
            show_operator_page(image);
        };
        *images[k - 1] = image;
    }
}

operator_page_data& Tfrontend_tovra::operator_page(int32_t k)
{
    operator_page_data* pages[] = {&operator_page_1, &operator_page_2, &operator_page_3,
                                   &operator_page_4, &operator_page_5, &operator_page_6};
    // Numbers outside the range, such as 0 or 7, fall back to page 1, so the reference is valid
    // for any k.
    return k >= 2 && k <= 6 ? *pages[k - 1] : operator_page_1;
}

// The reverse of operator_page. It compares addresses, not contents, and gives 0 for a null
// pointer or a page that is not one of the six members.
int32_t Tfrontend_tovra::operator_page_number(const operator_page_data* page) const
{
    const operator_page_data* pages[] = {&operator_page_1, &operator_page_2, &operator_page_3,
                                         &operator_page_4, &operator_page_5, &operator_page_6};
    for (int32_t k = 1; k <= 6; ++k)
        if (pages[k - 1] == page)
            return k;
    return 0;
}

line_image* Tfrontend_tovra::operator_image(int32_t k) const
{
    line_image* const images[] = {op_image1, op_image2, op_Image3, op_Image4, op_image5, op_image6};
    // Unlike operator_page there is no fallback to page 1: a number out of range gives null, which
    // show_operator_page accepts.
    return k >= 1 && k <= 6 ? images[k - 1] : nullptr;
}

// The list passed in is not used, because the pages have files of their own.
void Tfrontend_tovra::read_operator_page_info(QStringList&)
{
    for (int32_t k = 1; k <= 6; ++k)
        read_operator_page_inifile(product_file(operator_page_settings_file_name(k)),
                                   product_file(operator_page_background_file_name(k)), operator_page(k));
}

// Draws the page that this_operator_page points to, whatever image is passed, so the caller has to
// set that pointer first.
void Tfrontend_tovra::show_operator_page(line_image* this_image)
{
    if (!this_image)
        return;
    this_image->paint(
        [this](drawing_target& canvas, int32_t width, int32_t height) { draw_operator_page(canvas, width, height); });
}

// Items are drawn in a fixed order, background first and spectra last, so later groups cover
// earlier ones where they overlap. The page is not const because drawing number items updates
// their last pane ids.
void Tfrontend_tovra::draw_operator_page(drawing_target& canvas, int32_t width, int32_t height)
{
    using namespace operator_pages_unit;
    operator_page_data& page = *this_operator_page;
    if (!page.operator_page_background.empty()) {
        const QWidget* client = centralWidget();
        page.operator_page_background.draw(canvas, {0, 0, client->width(), client->height()});
    }

    for (int32_t i = 0; i < page.operator_page_no_labels; ++i) {
        const text_info& info = page.operator_page_label_position[size_t(i)];
        prepare_text(canvas, info, height);
        canvas.text_out(percent_pixels(width, info.x), percent_pixels(height, info.y),
                        page.operator_page_label[size_t(i)]);
    }

    for (int32_t i = 0; i < page.operator_page_no_numbers; ++i) {
        const size_t n = size_t(i);
        const QString& parameter = page.operator_page_parameter[n];
        // An item whose parameter the coating line does not know is left out completely; "---" is
        // only for known parameters without a value.
        if (!the_coating_line->is_parameter(parameter))
            continue;
        number_item_values item;
        item.info = page.operator_page_number_position[n];
        prepare_text(canvas, item.info, height);
        const QString position = position_info_string_from_positions(page.operator_page_number_vn_position_min[n],
                                                                      page.operator_page_number_vn_position_max[n]);
        // Receives the value and the page's stored pane id by reference, so the pane id may be
        // copied into the item only after this call.
        item.found = latest_value(parameter, page.operator_page_vn[n], position, item.value,
                                  page.operator_page_number_last_pane_id[n]);
        item.value_string = item.found ? single_to_shown_string(item.value, 10, item.info.digits).trimmed()
                                       : QStringLiteral("---");
        item.name = translate_this(parameter);
        item.target = the_coating_line->parameter_value_target_by_name(parameter);
        item.pane_id = page.operator_page_number_last_pane_id[n];
        item.width = width;
        item.height = height;
        draw_number_layout(canvas, page.operator_page_number_display_mode[n], item);
    }

    poi_tovra_results& results = store.poi_results;
    for (int32_t i = 0; i < page.operator_page_no_quality_strings; ++i) {
        const text_info& info = page.operator_page_quality_position[size_t(i)];
        prepare_text(canvas, info, height);
        const QString& vn = page.operator_page_quality_vn[size_t(i)];
        // Limits the search to the end of the list: were the depth 100, 500 results would be
        // searched from index 499 down to 400. The lower limit of 0 covers lists shorter than the
        // depth.
        const int32_t oldest_searched = std::max(0, results.no_results() - latest_value_search_depth);
        // Going backwards, the first match is the one with the highest index, and only that one is
        // written. Without a match the item stays blank.
        for (int32_t r = results.no_results() - 1; r >= oldest_searched; --r)
            if (results.results[size_t(r)]->vn == vn) {
                canvas.text_out(percent_pixels(width, info.x), percent_pixels(height, info.y),
                                results.results[size_t(r)]->quality_string);
                break;
            }
    }

    for (int32_t i = 0; i < page.operator_page_no_history_plots; ++i) {
        set_pixel_frame(page.operator_page_history_position[size_t(i)], width, height);
        // The plot routines count their items from 1, hence i + 1 with a loop from 0.
        operator_page_history_plot(i + 1, canvas);
    }
    for (int32_t i = 0; i < page.operator_page_no_profiles; ++i) {
        set_pixel_frame(page.operator_page_profile_position[size_t(i)], width, height);
        operator_page_profile_plot(i + 1, canvas);
    }
    for (int32_t i = 0; i < page.operator_page_no_spectra; ++i) {
        set_pixel_frame(page.operator_page_spectrum_position[size_t(i)], width, height);
        // Selected anew for each spectrum, so that the pen does not depend on what was drawn
        // before.
        canvas.select_pen(stock_black_pen);
        the_coating_line->display_spectrum_by_name(page.operator_page_spectra_vn[size_t(i)],
                                                   page.operator_page_spectra_name[size_t(i)], 0, canvas);
    }
}

void Tfrontend_tovra::operator_page_history_plot(int32_t i, drawing_target& canvas)
{
    draw_operator_history_plot(canvas, *this_operator_page, i, history_display_sources());
}

bool Tfrontend_tovra::latest_value(const QString& the_parameter, const QString& the_vn, const QString& position_info,
                                   float& the_value, QString& the_pane_id)
{
    // The leading :: is needed: without it the name would find this member function and not the
    // free one that searches the results.
    return ::latest_value(store.poi_results,
                          {global_profile_averaging, global_profile_averaging_min, global_profile_averaging_max},
                          the_parameter, the_vn, position_info, the_value, the_pane_id);
}

void Tfrontend_tovra::process_operator_image_mousedown(int32_t x, int32_t y, int32_t width, int32_t height,
                                                       int32_t this_operator_display)
{
    // A picture without a size would make the divisions below divide by zero.
    if (width <= 0 || height <= 0)
        return;
    operator_page_data& page = operator_page(this_operator_display);
    // Pixels become percent of the picture, the unit of the rectangles: x = 480 in a width of 960
    // gives 50.
    const long double xp = 100.0L * x / width;
    const long double yp = 100.0L * y / height;
    // There is no early exit, so a click where plots overlap changes the factor of each of them.
    // For a plot with top 50 and height 20, a click at 55 percent lies a quarter down, in the
    // upper half, and turns a factor of 1 into 2.
    for (int32_t i = 0; i < page.operator_page_no_history_plots; ++i)
        apply_plot_click(page.operator_page_history_position[size_t(i)], xp, yp,
                         page.operator_page_history_y_factor[size_t(i)]);
    for (int32_t i = 0; i < page.operator_page_no_profiles; ++i)
        apply_plot_click(page.operator_page_profile_position[size_t(i)], xp, yp,
                         page.operator_page_profile_y_factor[size_t(i)]);
}
