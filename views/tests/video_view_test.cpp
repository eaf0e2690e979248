// Video views: the stream's UTF-16 name, names relative to the configuration's folder, the panel
// and control bar placed at drawing, the owner check and the player let go at the end, with a
// recorder of the player's calls; and the program's player playing a real video file.
#include "views/tests/view_runtime_fixture.h"

#include "foundation/object_generation.h"
#include "views/media_player.h"
#include "views/video_view.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <vector>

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

// A motion-JPEG AVI file of frames of one colour each: the RIFF lists of a one-stream file with
// its index, as a camera or a screen recorder writes them.
class mjpeg_avi {
public:
    mjpeg_avi(int32_t width, int32_t height, int32_t frames_per_second)
        : width_(width), height_(height), rate_(frames_per_second) {}

    void add_frame(const QColor& colour)
    {
        QImage image(width_, height_, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 95);
        frames_.push_back(jpeg);
    }

    QByteArray bytes() const
    {
        QByteArray movi("movi");
        QByteArray index;
        for (const QByteArray& frame : frames_) {
            index += "00dc" + le(0x10) + le(int32_t(movi.size())) + le(int32_t(frame.size()));
            movi += chunk("00dc", frame);
        }
        const int32_t count = int32_t(frames_.size());
        const int32_t largest = int32_t(std::max_element(frames_.begin(), frames_.end(), [](const auto& a, const auto& b) {
                                            return a.size() < b.size();
                                        })->size());
        const QByteArray main_header = le(1000000 / rate_) + le(largest * rate_) + le(0) + le(0x10) + le(count) + le(0) +
                                       le(1) + le(largest) + le(width_) + le(height_) + QByteArray(16, 0);
        const QByteArray stream_header = QByteArray("vidsMJPG") + le(0) + le(0) + le(0) + le(1) + le(rate_) + le(0) +
                                         le(count) + le(largest) + le(-1) + le(0) + le16(0) + le16(0) + le16(width_) +
                                         le16(height_);
        const QByteArray stream_format = le(40) + le(width_) + le(height_) + le16(1) + le16(24) + QByteArray("MJPG") +
                                         le(width_ * height_ * 3) + QByteArray(16, 0);
        const QByteArray header_list =
            list("hdrl", chunk("avih", main_header) + list("strl", chunk("strh", stream_header) + chunk("strf", stream_format)));
        return chunk("RIFF", "AVI " + header_list + chunk("LIST", movi) + chunk("idx1", index));
    }

private:
    static QByteArray le(int32_t value)
    {
        QByteArray bytes(4, 0);
        qToLittleEndian<qint32>(value, bytes.data());
        return bytes;
    }
    static QByteArray le16(int32_t value)
    {
        QByteArray bytes(2, 0);
        qToLittleEndian<qint16>(qint16(value), bytes.data());
        return bytes;
    }
    static QByteArray chunk(const char* id, const QByteArray& content)
    {
        QByteArray bytes = QByteArray(id) + le(int32_t(content.size())) + content;
        if (content.size() % 2 != 0)
            bytes += '\0';
        return bytes;
    }
    static QByteArray list(const char* type, const QByteArray& content) { return chunk("LIST", type + content); }

    int32_t width_, height_, rate_;
    std::vector<QByteArray> frames_;
};

// The program's player shows a real file's frames in the display window it is given: the media
// backend demultiplexes and decodes the file, and the frames are painted where the display shows.
TEST(program_media_player, plays_a_video_file_into_its_display)
{
    mjpeg_avi video(64, 48, 10);
    for (int32_t k = 0; k < 20; ++k)
        video.add_frame(QColor(200, 30, 30));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("red.avi"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(video.bytes()), video.bytes().size());
    out.close();

    QWidget page;
    page.resize(200, 150);
    QWidget display(&page);
    display.setGeometry(0, 0, 160, 120);
    const std::unique_ptr<media_player> player = make_media_player();
    player->set_display(&display);
    player->set_display_rect(QRect(0, 0, 160, 120));
    const auto centre = [&display] { return display.grab().toImage().pixelColor(80, 60); };
    // Black until the first frame comes.
    EXPECT_EQ(centre(), QColor(Qt::black));
    player->set_file_name(file);
    player->open();
    player->play();
    // A watchdog only: the backend starts its pipeline in its own time on a busy machine.
    const QDeadlineTimer deadline(60000);
    while (centre() == QColor(Qt::black) && !deadline.hasExpired())
        QTest::qWait(20);
    // The colour as the decoder gives it back: JPEG and the video range change it by some steps.
    const QColor shown = centre();
    EXPECT_NEAR(shown.red(), 200, 25) << "no frames of the video reached its display";
    EXPECT_NEAR(shown.green(), 30, 25);
    EXPECT_NEAR(shown.blue(), 30, 25);
    // The frame fills the display with its aspect kept (4:3 in 4:3): its corners are red too.
    const QImage picture = display.grab().toImage();
    EXPECT_NEAR(picture.pixelColor(2, 2).red(), 200, 25);
    EXPECT_NEAR(picture.pixelColor(157, 117).red(), 200, 25);
    player->close();
    player->set_display(nullptr);
}

}  // namespace
