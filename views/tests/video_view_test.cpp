// Video views: the stream's UTF-16 name, names relative to the configuration's folder, the panel
// and control bar placed at drawing, the owner check and the player let go at the end. The media
// player is a recorder of its calls: no video is played.
#include "views/tests/view_runtime_fixture.h"

#include "foundation/object_generation.h"
#include "views/media_player.h"
#include "views/video_view.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

struct player_recorder : media_player {
    QStringList calls;
    QString name;
    QWidget* display = nullptr;
    QRect bar;
    QWidget* bar_parent = nullptr;

    void set_display(QWidget* shown_in) override
    {
        display = shown_in;
        calls << (shown_in ? QStringLiteral("display") : QStringLiteral("no display"));
    }
    void set_display_rect(const QRect& rect) override
    {
        calls << QStringLiteral("display rect %1 %2 %3 %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    }
    void set_file_name(const QString& file_name) override
    {
        name = file_name;
        calls << QStringLiteral("file ") + file_name;
    }
    QString file_name() const override { return name; }
    void open() override { calls << QStringLiteral("open"); }
    void close() override { calls << QStringLiteral("close"); }
    void play() override { calls << QStringLiteral("play"); }
    void set_visible(bool visible) override { calls << (visible ? QStringLiteral("show") : QStringLiteral("hide")); }
    int32_t height() const override { return 20; }
    void set_bar_geometry(QWidget* parent, const QRect& geometry) override
    {
        bar_parent = parent;
        bar = geometry;
        calls << QStringLiteral("bar");
    }
};

struct video_window : engine_window, view_video_owner {
    player_recorder player;
    QWidget panel{this};
    QString configuration = QStringLiteral("/data/Configs/line.kq2");
    media_player& the_player() override { return player; }
    QWidget* page_panel() override { return &panel; }
    QString configuration_file_name() const override { return configuration; }
};

class video_views : public view_runtime {
protected:
    video_window window;
};

TEST_F(video_views, the_stream_holds_the_name_in_512_bytes_and_hands_it_to_the_player)
{
    video_view video;
    EXPECT_EQ(video.type_spec.text(), QStringLiteral("Video view"));
    EXPECT_EQ(video.object_name, QStringLiteral("No file selected"));
    EXPECT_EQ(QRect(video.left, video.top, video.width, video.height), QRect(100, 100, 5000, 5000));
    video.source_file = QStringLiteral("clips/\u20acuro.mp4");
    const QByteArray bytes = stored_bytes(video);
    generic_view plain;
    plain.object_name = video.object_name;
    set_frame(plain, 100, 100, 5000, 5000);
    ASSERT_EQ(bytes.size(), stored_bytes(plain).size() + 512);
    const QByteArray units = bytes.right(512);
    EXPECT_EQ(units.left(2), QByteArray("c\0", 2));
    EXPECT_EQ(qFromLittleEndian<uint16_t>(units.constData() + 12), 0x20ACu);
    EXPECT_EQ(units.mid(2 * 14), QByteArray(512 - 28, '\0'));

    // Read by the engine main window: the player takes the name, relative to the configuration.
    video_view back;
    back.the_boss = &window;
    load_bytes(back, bytes, program_object_version);
    EXPECT_EQ(back.source_file, video.source_file);
    EXPECT_EQ(back.column_name(6), video.source_file);
    EXPECT_EQ(window.player.calls, QStringList{"file /data/Configs/clips/\u20acuro.mp4"});

    // A longer name keeps 255 units; another owner leaves the player alone.
    video.source_file = QString(300, QLatin1Char('v'));
    video_view other;
    window.player.calls.clear();
    load_bytes(other, stored_bytes(video), program_object_version);
    EXPECT_EQ(other.source_file, QString(255, QLatin1Char('v')));
    EXPECT_TRUE(window.player.calls.isEmpty());
}

TEST_F(video_views, a_chosen_video_below_the_configuration_folder_is_stored_relative)
{
    struct choice_case {
        const char* configuration;
        const char* chosen;
        const char* stored;
        const char* played;
    };
    for (const choice_case& c : {
             // Any letter case: the configuration's folder is taken off.
             choice_case{"/data/Configs/line.kq2", "/DATA/configs/clips/run.mp4", "clips/run.mp4",
                         "/data/Configs/clips/run.mp4"},
             choice_case{"/data/Configs/line.kq2", "/elsewhere/run.mp4", "/elsewhere/run.mp4", "/elsewhere/run.mp4"},
             // A name with a drive is used as it is.
             choice_case{"/data/Configs/line.kq2", "C:\\videos\\run.mp4", "C:\\videos\\run.mp4", "C:\\videos\\run.mp4"},
             choice_case{"C:\\Configs\\line.kq2", "c:\\configs\\run.mp4", "run.mp4", "C:\\Configs\\run.mp4"},
         }) {
        SCOPED_TRACE(c.chosen);
        window.configuration = QString::fromLatin1(c.configuration);
        window.player.calls.clear();
        video_view video;
        video.the_boss = &window;
        scripted_dialogs().queue_file(QString::fromLatin1(c.chosen));
        video.edit();
        EXPECT_EQ(video.source_file, QString::fromLatin1(c.stored));
        EXPECT_EQ(window.player.name, QString::fromLatin1(c.played));
        EXPECT_EQ(video.the_screen->parentWidget(), &window);
        EXPECT_EQ(window.player.display, video.the_screen.data());
        EXPECT_EQ(window.player.calls,
                  (QStringList{"display", "show", "file " + QString::fromLatin1(c.played), "open"}));
        window.player.calls.clear();
    }

    // Stored as a bare name, the video is found again beside the configuration after both moved.
    video_view moved;
    moved.source_file = QStringLiteral("run.mp4");
    const QByteArray bytes = stored_bytes(moved);
    window.configuration = QStringLiteral("/new/place/line.kq2");
    video_view found;
    found.the_boss = &window;
    load_bytes(found, bytes, program_object_version);
    EXPECT_EQ(window.player.name, QStringLiteral("/new/place/run.mp4"));

    // Cancelled: nothing; another owner: the message.
    video_view refused;
    scripted_dialogs().queue_cancel();
    refused.edit();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    scripted_dialogs().queue_file(QStringLiteral("/clip.mp4"));
    refused.edit();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error creting video player!"});
    EXPECT_TRUE(refused.source_file.isEmpty());
}

TEST_F(video_views, drawing_places_the_panel_and_bar_and_plays)
{
    window.panel.resize(1000, 1000);
    auto video = std::make_unique<video_view>();
    video->the_boss = &window;
    set_frame(*video, 1000, 1000, 5000, 5000);
    window.player.calls.clear();
    EXPECT_TRUE(drawn(*video).empty());
    // Factors 0.1: the panel 500 wide and 500 - 20 - 2 high; the bar below it on the middle 80 %.
    EXPECT_EQ(video->the_screen->parentWidget(), &window.panel);
    EXPECT_EQ(video->the_screen->geometry(), QRect(100, 100, 500, 478));
    EXPECT_EQ(window.player.bar_parent, &window.panel);
    EXPECT_EQ(window.player.bar, QRect(150, 580, 400, 20));
    EXPECT_EQ(window.player.calls, (QStringList{"display", "bar", "show", "open", "display rect 0 0 500 478", "play"}));

    // Every drawing plays again; nothing while invisible.
    window.player.calls.clear();
    drawn(*video);
    EXPECT_EQ(window.player.calls.count(QStringLiteral("play")), 1);
    window.player.calls.clear();
    video->visible = false;
    drawn(*video);
    EXPECT_TRUE(window.player.calls.isEmpty());

    // At the end the player is hidden, closed and loses its display; the panel goes.
    const QPointer<QWidget> screen = video->the_screen;
    video.reset();
    EXPECT_EQ(window.player.calls, (QStringList{"hide", "close", "no display"}));
    EXPECT_TRUE(screen.isNull());

    // Another owner: no player, and a panel without a window stays hidden.
    window.player.calls.clear();
    QWidget other;
    video_view foreign;
    foreign.the_boss = &other;
    drawn(foreign);
    EXPECT_FALSE(foreign.the_screen->isVisible());
    EXPECT_TRUE(window.player.calls.isEmpty());
}

}  // namespace

namespace {

TEST(program_media_player, its_bar_and_display_follow_the_windows_given_without_playing)
{
    const std::unique_ptr<media_player> player = make_media_player();
    player->set_file_name(QStringLiteral("/videos/clip.mp4"));
    EXPECT_EQ(player->file_name(), QStringLiteral("/videos/clip.mp4"));
    EXPECT_GT(player->height(), 0);
    QWidget page;
    QWidget display(&page);
    player->set_bar_geometry(&page, QRect(10, 200, 300, player->height()));
    player->set_display(&display);
    player->set_display_rect(QRect(0, 0, 120, 90));
    player->set_visible(true);
    const QList<QWidget*> bars = page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(bars.size(), 2);
    const QWidget* bar = bars[0] == &display ? bars[1] : bars[0];
    EXPECT_EQ(bar->geometry(), QRect(10, 200, 300, player->height()));
    const QList<QWidget*> shown = display.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->geometry(), QRect(0, 0, 120, 90));
    player->set_display(nullptr);
    EXPECT_TRUE(display.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
}

}  // namespace
