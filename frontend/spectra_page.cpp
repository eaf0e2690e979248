// The Spectra page: the spectra of the measuring heads tiled or one alone, with or without the
// product's display groups, the mouse on the image, the group navigation and the groups' dialog.

#include "coating_line/coating_line_globals.h"
#include "coating_line/line_image.h"
#include "coating_line/product_folders.h"
#include "foundation/file_listing.h"
#include "foundation/modal_dialog.h"
#include "foundation/plot/page_transform.h"
#include "foundation/string_list_file.h"
#include "frontend/spectra_dialog.h"
#include "frontend/positional_settings.h"
#include "frontend/tovra_main.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
namespace spectra_page_unit {

const QString settings_file_name = QStringLiteral("spectra.ini");
const QString high_light = QStringLiteral("high_light");

}  // namespace spectra_page_unit
}  // namespace

void Tfrontend_tovra::build_spectra_page()
{
    auto* layout = new QVBoxLayout(spectra);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    spectra_group_selection_box = new QComboBox(spectra);
    spectra_group_selection_box->setObjectName(QStringLiteral("spectra_group_selection_box"));
    spectra_group_selection_box->setMinimumWidth(200);
    previous_spectra_group = new QPushButton(QStringLiteral("<"), spectra);
    next_spectra_group = new QPushButton(QStringLiteral(">"), spectra);
    bar->addWidget(spectra_group_selection_box);
    bar->addWidget(previous_spectra_group);
    bar->addWidget(next_spectra_group);
    bar->addStretch();
    layout->addLayout(bar);
    spectra_panel = new QWidget(spectra);
    spectra_panel->setObjectName(QStringLiteral("spectra_panel"));
    auto* panel_layout = new QVBoxLayout(spectra_panel);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    spectra_image = new line_image(spectra_panel);
    spectra_image->setObjectName(QStringLiteral("spectra_image"));
    spectra_image->setMouseTracking(true);
    spectra_image->installEventFilter(this);
    panel_layout->addWidget(spectra_image);
    cursor_label = new QLabel(spectra_image);
    cursor_label->setObjectName(QStringLiteral("cursor_label"));
    cursor_label->setAutoFillBackground(true);
    cursor_label->hide();
    layout->addWidget(spectra_panel, 1);
    connect(next_spectra_group, &QPushButton::clicked, this, &Tfrontend_tovra::next_spectra_group_buttonClick);
    connect(previous_spectra_group, &QPushButton::clicked, this,
            &Tfrontend_tovra::previous_spectra_group_buttonClick);
    connect(spectra_group_selection_box, &QComboBox::activated, this, &Tfrontend_tovra::Change_spectra_group);
}

bool Tfrontend_tovra::spectra_image_event(QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (spectra_image->picture.isNull() || spectra_image->width() <= 0 || spectra_image->height() <= 0)
        return true;
    const QPoint p = spectra_image->picture_pixel(mouse->position());
    if (event->type() == QEvent::MouseMove) {
        spectra_imageMouseMove(p.x(), p.y());
    } else {
        // Window managers keep Alt and a click for moving windows: the middle button does the same.
        const bool settings = mouse->modifiers().testFlag(Qt::AltModifier) || mouse->button() == Qt::MiddleButton;
        spectra_imageMouseDown(p.x(), p.y(), settings, mouse->modifiers().testFlag(Qt::ControlModifier));
    }
    return true;
}

// ---- Settings ----

void Tfrontend_tovra::process_spectra_settings(QStringList& list)
{
    using namespace spectra_page_unit;
    spectra_group_selection_box->clear();
    const QString file = product_file(settings_file_name);
    list.clear();
    if (!exist(file) || !load_string_list(file, list)) {
        read_spectra_settings({}, spectra_settings);
        return;
    }
    read_spectra_settings(list, spectra_settings);
    if (spectra_settings.has_groups())
        for (const QString& name : spectra_settings.spectra_group_names)
            spectra_group_selection_box->addItem(name);
    spectra_group_selection_box->setCurrentIndex(spectra_group_selection_box->count() > 0 ? 0 : -1);
    spectra_current_group = 0;
}

// ---- Drawing ----

tile_grid Tfrontend_tovra::spectra_tiles(int32_t n) const
{
    const QImage& picture = spectra_image->picture;
    if (spectra_settings.has_groups())
        return tile_grid(n, picture.width() * 19 / 20, picture.height() * 19 / 20);
    return tile_grid(n, picture.width(), picture.height());
}

void Tfrontend_tovra::show_spectra()
{
    spectra_image->paint([this](drawing_target& canvas, int32_t width, int32_t height) {
        const plot_target_scope area(canvas);
        if (!spectra_settings.has_groups()) {
            const int32_t n = show_spectra_mode == 1 ? the_coating_line->no_spectra() : 1;
            if (show_spectra_mode == 1 && n >= 1) {
                const tile_grid tiles = spectra_tiles(n);
                for (int32_t t = 0; t < n; ++t) {
                    pixel_area_scope::set(tiles.left(t), tiles.top(t), tiles.tile_width, tiles.tile_height);
                    the_coating_line->display_spectrum(t + 1, canvas);
                }
            } else if (show_spectra_mode == 2) {
                pixel_area_scope::set(0, 0, width, height);
                the_coating_line->display_spectrum(selected_spectrum, canvas);
            }
            return;
        }
        const int32_t g = spectra_current_group;
        const color_ref background = g >= 0 && size_t(g) < spectra_settings.spectra_bk_color.size()
                                         ? spectra_settings.spectra_bk_color[size_t(g)]
                                         : rgb_color(255, 255, 255);
        canvas.select_pen({ps_solid, 0, 0, background});
        canvas.select_brush({false, background});
        canvas.rectangle(0, 0, width, height);
        canvas.select_pen(stock_black_pen);
        canvas.select_brush(hollow_brush);
        const int32_t n = spectra_settings.channels(g);
        const auto draw_channel = [&](int32_t c) {
            const size_t group = size_t(g);
            the_coating_line->display_spectrum_by_name(spectra_settings.spectra_vn[group][size_t(c)],
                                                       spectra_settings.spectra_name[group][size_t(c)],
                                                       spectra_settings.spectra_display_mode[group][size_t(c)], canvas);
        };
        if (show_spectra_mode == 1 && n >= 1) {
            const tile_grid tiles = spectra_tiles(n);
            for (int32_t t = 0; t < n; ++t) {
                pixel_area_scope::set(tiles.left(t), tiles.top(t), tiles.tile_width, tiles.tile_height);
                draw_channel(t);
            }
        } else if (show_spectra_mode == 2 && selected_spectrum >= 1 && selected_spectrum <= n) {
            pixel_area_scope::set(0, 0, width, height);
            draw_channel(selected_spectrum - 1);
        }
    });
}

// ---- Mouse ----

void Tfrontend_tovra::spectra_imageMouseDown(int32_t x, int32_t y, bool settings, bool toggle)
{
    const bool groups = spectra_settings.has_groups();
    const int32_t g = spectra_current_group;
    const auto open_settings = [&](int32_t number) {
        if (groups) {
            if (number >= 1 && number <= spectra_settings.channels(g))
                the_coating_line->edit_graphics_by_name(spectra_settings.spectra_vn[size_t(g)][size_t(number - 1)],
                                                        spectra_settings.spectra_name[size_t(g)][size_t(number - 1)]);
        } else {
            the_coating_line->edit_graphics(number);
        }
    };
    if (show_spectra_mode == 1) {
        const int32_t n = groups ? spectra_settings.channels(g) : the_coating_line->no_spectra();
        if (n >= 1) {
            const int32_t t = spectra_tiles(n).tile_at(x, y);
            if (t >= 0 && t < n) {
                selected_spectrum = t + 1;
                if (settings) {
                    open_settings(selected_spectrum);
                    show_spectra();
                }
            }
        }
    } else if (settings) {
        open_settings(selected_spectrum);
        show_spectra();
    }
    if (toggle) {
        increase_show_spectra_mode();
        show_spectra();
    }
}

void Tfrontend_tovra::spectra_imageMouseMove(int32_t x, int32_t y)
{
    using namespace spectra_page_unit;
    const QImage& picture = spectra_image->picture;
    const pixel_area_scope area;
    const auto ask = [&](int32_t number, int32_t& px, int32_t& py) -> QString {
        if (!spectra_settings.has_groups())
            return the_coating_line->get_cursor_text_spectrum_by_index(number, 0, cursor_mode, px, py);
        const auto g = size_t(spectra_current_group);
        const auto c = size_t(number - 1);
        return the_coating_line->get_cursor_text_spectrum_by_name(spectra_settings.spectra_vn[g][c],
                                                                  spectra_settings.spectra_name[g][c],
                                                                  spectra_settings.spectra_display_mode[g][c],
                                                                  cursor_mode, px, py);
    };
    const auto answer = [&](const QString& text, int32_t px, int32_t py) {
        if (text == high_light)
            show_high_light();
        else
            show_cursor(text, px, py);
    };
    const bool groups = spectra_settings.has_groups();
    const int32_t n = groups ? spectra_settings.channels(spectra_current_group) : the_coating_line->no_spectra();
    if (show_spectra_mode == 1) {
        if (n < 1)
            return;
        const tile_grid tiles = spectra_tiles(n);
        for (int32_t t = 0; t < n; ++t) {
            pixel_area_scope::set(tiles.left(t), tiles.top(t), tiles.tile_width, tiles.tile_height);
            int32_t px = x;
            int32_t py = y;
            const QString text = ask(t + 1, px, py);
            if (!text.isEmpty()) {
                answer(text, px, py);
                return;
            }
        }
        if (groups)
            hide_cursor();
        return;
    }
    if (selected_spectrum < 1 || selected_spectrum > n)
        return;
    pixel_area_scope::set(0, 0, picture.width(), picture.height());
    int32_t px = x;
    int32_t py = y;
    const QString text = ask(selected_spectrum, px, py);
    if (!text.isEmpty())
        answer(text, px, py);
    else if (groups)
        hide_cursor();
}

void Tfrontend_tovra::show_cursor(const QString& text, int32_t x, int32_t y)
{
    cursor_label->setText(text);
    cursor_label->adjustSize();
    const QFontMetrics metrics(cursor_label->font());
    // Picture pixels back to the widget's.
    const QImage& picture = spectra_image->picture;
    const int wx = picture.width() > 0 ? x * spectra_image->width() / picture.width() : x;
    const int wy = picture.height() > 0 ? y * spectra_image->height() / picture.height() : y;
    cursor_label->move(wx - metrics.horizontalAdvance(text), wy - metrics.height());
    cursor_label->show();
}

void Tfrontend_tovra::show_high_light()
{
    show_spectra();
}

void Tfrontend_tovra::hide_cursor()
{
    cursor_label->hide();
}

void Tfrontend_tovra::increase_show_spectra_mode()
{
    show_spectra_mode = show_spectra_mode == 1 ? 2 : 1;
    const bool tiles = show_spectra_mode == 1;
    spectra_group_selection_box->setEnabled(tiles);
    next_spectra_group->setEnabled(tiles);
    previous_spectra_group->setEnabled(tiles);
}

// ---- Groups ----

void Tfrontend_tovra::next_spectra_group_buttonClick()
{
    if (spectra_current_group + 1 < spectra_settings.spectra_no_groups)
        ++spectra_current_group;
    spectra_group_selection_box->setCurrentIndex(spectra_current_group);
    show_spectra();
}

void Tfrontend_tovra::previous_spectra_group_buttonClick()
{
    if (spectra_current_group > 0)
        --spectra_current_group;
    spectra_group_selection_box->setCurrentIndex(spectra_current_group);
    show_spectra();
}

void Tfrontend_tovra::Change_spectra_group(int index)
{
    spectra_current_group = std::max(0, std::min(index, spectra_settings.spectra_no_groups - 1));
    show_spectra();
}

// ---- Dialog ----

void Tfrontend_tovra::copy_values_to_dialog(Tspectra_dialog& dialog) const
{
    const int32_t groups = std::max(spectra_settings.spectra_no_groups, 0);
    for (int32_t g = 0; g < groups; ++g) {
        const auto group = size_t(g);
        const int row = g * dialog.group_rows;
        if (group < dialog.group_color.size())
            dialog.group_color[group] = spectra_settings.spectra_bk_color[group];
        dialog.set_text(row, 0, spectra_settings.spectra_group_names[group]);
        for (int32_t c = 0; c < spectra_settings.channels(g); ++c) {
            const int column = c + 2;
            dialog.set_text(row + 1, column, spectra_settings.spectra_vn[group][size_t(c)]);
            dialog.set_text(row + 2, column, spectra_settings.spectra_name[group][size_t(c)]);
            dialog.set_text(row + 3, column, QString::number(spectra_settings.spectra_display_mode[group][size_t(c)]));
        }
    }
}

void Tfrontend_tovra::process_dialog_results(const Tspectra_dialog& dialog)
{
    using namespace spectra_page_unit;
    std::vector<spectra_group_texts> groups;
    for (int32_t g = 0; g < dialog.no_groups(); ++g) {
        const int row = g * dialog.group_rows;
        spectra_group_texts group;
        group.name = dialog.text_at(row, 0);
        group.color = size_t(g) < dialog.group_color.size() ? dialog.group_color[size_t(g)] : rgb_color(255, 255, 255);
        for (int32_t c = 0; c < dialog.no_channels(g + 1); ++c)
            group.channels.push_back({dialog.text_at(row + 1, c + 2), dialog.text_at(row + 2, c + 2),
                                      dialog.text_at(row + 3, c + 2)});
        groups.push_back(std::move(group));
    }
    save_display_settings(settings_file_name, spectra_settings_lines(groups));
}

void Tfrontend_tovra::Spectra1Click()
{
    Tspectra_dialog dialog(this);
    copy_values_to_dialog(dialog);
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    process_dialog_results(dialog);
    load_product_settings();
}
