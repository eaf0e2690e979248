/*
 * Shows a video file in an element's frame through a media player that belongs to the owner
 * window. The element owns only the widget the picture appears in and the file name, which is kept
 * relative to the configuration file's folder where possible. Loading and editing resolve that
 * name and pass it to the player; drawing places the picture and the control bar on the page panel
 * and starts playing. Without a suitable owner, the name is still stored and loaded but nothing
 * plays.
 */
#include "views/video_view.h"

#include "foundation/byte_stream.h"
#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"
#include "views/media_player.h"
#include "views/view_owner.h"

#include <QWidget>
#include <QtEndian>

#include <algorithm>

namespace {
namespace video_view_unit {

// Length of the name field in the stream, in 16-bit units including at least one closing zero; the
// field takes 512 bytes.
constexpr int name_units = 256;

// The folder part of a file name with its trailing separator; empty when it has none.
QString folder_of(const QString& file_name)
{
    // The last separator of any kind wins: "C:\data\clip.avi" gives "C:\data\". With none, each
    // search returns -1 and left(0) is empty.
    const qsizetype end = std::max({file_name.lastIndexOf(u'/'), file_name.lastIndexOf(u'\\'),
                                    file_name.lastIndexOf(u':')});
    return file_name.left(end + 1);
}

int32_t pixel(long double page_value, float factor)
{
    return round_to_int32(page_value * factor);
}

}  // namespace video_view_unit
}  // namespace

// The screen widget starts without a parent and hidden, because the owner is not known yet; edit()
// or draw() attaches it later.
video_view::video_view() : the_screen(new QWidget)
{
    set_kind("Video view", "No file selected", 100, 100, 5000, 5000);
    the_screen->hide();
}

video_view::~video_view()
{
    // The player belongs to the owner and lives on, so it must let go of the screen widget before
    // that is deleted.
    if (view_video_owner* owner = video_owner()) {
        media_player& player = owner->the_player();
        player.set_visible(false);
        player.close();
        player.set_display(nullptr);
    }
    delete the_screen.data();
}

view_video_owner* video_view::video_owner() const
{
    return engine_window_of(the_boss) ? dynamic_cast<view_video_owner*>(the_boss) : nullptr;
}

// A name with a colon anywhere, or with a leading slash or backslash, is used as it stands.
// Otherwise the configuration's folder is put in front: "clip.avi" with "/data/run.cfg" gives
// "/data/clip.avi".
QString video_view::player_file_name(const QString& stored, const QString& configuration_file)
{
    if (stored.contains(u':') || stored.startsWith(u'/') || stored.startsWith(u'\\'))
        return stored;
    return video_view_unit::folder_of(configuration_file) + stored;
}

void video_view::store_config(QIODevice& stream)
{
    using namespace video_view_unit;
    generic_view::store_config(stream);
    QByteArray units(2 * name_units, '\0');
    // Stops after 255 units, so the last one stays zero and load_config finds an end. The field
    // has a fixed size whatever the name's length.
    for (qsizetype k = 0; k < source_file.size() && k < name_units - 1; ++k)
        qToLittleEndian<uint16_t>(source_file[k].unicode(), units.data() + 2 * k);
    write_bytes(stream, units.constData(), units.size());
}

void video_view::load_config(QIODevice& stream)
{
    using namespace video_view_unit;
    generic_view::load_config(stream);
    QByteArray units(2 * name_units, '\0');
    read_bytes(stream, units.data(), units.size());
    source_file.clear();
    // Takes units up to the first zero; a field without one ends after 256.
    for (int k = 0; k < name_units; ++k) {
        const uint16_t unit = qFromLittleEndian<uint16_t>(units.constData() + 2 * k);
        if (unit == 0)
            break;
        source_file += QChar(unit);
    }
    if (view_video_owner* owner = video_owner())
        owner->the_player().set_file_name(player_file_name(source_file, owner->configuration_file_name()));
}

void video_view::edit()
{
    int filter_index = 1;
    const QString chosen = dialogs().open_file_name(QString(), QString(), QString(), filter_index);
    // A cancelled dialog leaves the file name and the player untouched.
    if (chosen.isEmpty())
        return;
    view_video_owner* owner = video_owner();
    if (!owner) {
        show_message(QStringLiteral("Error creting video player!"));
        return;
    }
    media_player& player = owner->the_player();
    the_screen->setParent(the_boss);
    player.set_display(the_screen);
    const QString folder = video_view_unit::folder_of(owner->configuration_file_name());
    QString name = chosen;
    // Letter case is ignored: with the folder "C:\data\", choosing "c:\DATA\clip.avi" leaves
    // "clip.avi". A relative name keeps working when the folder moves together with its
    // configuration.
    if (name.toUpper().startsWith(folder.toUpper()))
        name.remove(0, folder.size());
    // Cut to what store_config can write, so the name in use is the one that will be loaded again.
    source_file = name.left(video_view_unit::name_units - 1);
    player.set_visible(true);
    player.set_file_name(player_file_name(source_file, owner->configuration_file_name()));
    player.open();
}

void video_view::draw(drawing_target&)
{
    using namespace video_view_unit;
    if (!visible)
        return;
    view_video_owner* owner = video_owner();
    if (the_screen->parentWidget())
        the_screen->show();
    if (!owner)
        return;
    media_player& player = owner->the_player();
    QWidget* panel = owner->page_panel();
    if (the_screen->parentWidget() != panel)
        the_screen->setParent(panel);
    // The control bar must fit inside the frame too, so the picture gives up the bar's height and
    // a gap of 2. A frame 500 pixels high with a bar of 28 leaves 470; the bar starts at 472 and
    // ends at 500.
    const QRect screen(pixel(left, pixel_factor_x), pixel(top, pixel_factor_y), pixel(width, pixel_factor_x),
                       static_cast<int32_t>(int64_t(pixel(height, pixel_factor_y)) - player.height() - 2));
    the_screen->setGeometry(screen);
    // Needed after the change of parent above, since QWidget::setParent hides the widget.
    the_screen->show();
    player.set_display(the_screen);
    // The bar is centred below the picture: for a width of 500 it is indented by 50 and 400 wide.
    const auto bar_left = static_cast<int32_t>(int64_t(screen.left()) + screen.width() / 10);
    const auto bar_top = static_cast<int32_t>(int64_t(screen.top()) + screen.height() + 2);
    const auto bar_width = static_cast<int32_t>(int64_t(screen.width()) * 8 / 10);
    player.set_bar_geometry(panel, QRect(bar_left, bar_top, bar_width, player.height()));
    player.set_visible(true);
    player.open();
    // rect() starts at (0, 0), as the player draws inside the screen widget and not in panel
    // coordinates.
    player.set_display_rect(the_screen->rect());
    player.play();
}

QString video_view::column_name(int32_t column)
{
    // Shows the name as stored, which may be relative, and not the path given to the player.
    return column == 6 ? source_file : generic_view::column_name(column);
}
