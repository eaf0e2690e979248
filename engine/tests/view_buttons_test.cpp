// The picture buttons and the video view on a page of the engine main window: the buttons' words
// run right after each click, the automation button switches the timer, the paging buttons turn
// the pages, and a video's name follows the configuration file.
#include "engine/tests/engine_window_fixture.h"
#include "engine/tests/main_view_probe.h"

#include "views/media_player.h"
#include "views/video_view.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QMouseEvent>

namespace {

// Keeps the file name it is given; plays nothing.
struct silent_player final : media_player {
    QString name;
    void set_display(QWidget*) override {}
    void set_display_rect(const QRect&) override {}
    void set_file_name(const QString& file_name) override { name = file_name; }
    QString file_name() const override { return name; }
    void open() override {}
    void close() override {}
    void play() override {}
    void set_visible(bool) override {}
    int32_t height() const override { return 0; }
    void set_bar_geometry(QWidget*, const QRect&) override {}
};

class view_buttons_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        // Replaces the window made by the base set-up with one that counts acquisitions and
        // starts. FormCreate has to run again, since this is a new object.
        window = std::make_unique<counting_window>();
        window->FormCreate();
        // Pages measure 10000 units each way, so on this picture one pixel is 10 units across and
        // 20 down. A press at x = 450 lands at 4500.
        window->Image1->resize(1000, 500);
        set_pixel_factors(1000, 500);
        // Drops whatever creating the window put into the script, so a test sees only its own
        // dialogs.
        scripted_dialogs().clear();
    }

    // The cast holds only while the window is the one made in SetUp.
    counting_window& w() { return static_cast<counting_window&>(*window); }

    TView_list& add_page()
    {
        auto page = std::make_unique<TView_list>();
        page->the_boss = window.get();
        // Taken before the pointer is moved into the list. The page itself stays where it is, so
        // the reference remains good.
        TView_list& made = *page;
        window->views->the_list.push_back(std::move(page));
        // Rows count from 1, so the first page is the current one again after each added page.
        window->views->grid_row = 1;
        return made;
    }
    // An element of the type on the page, covering the part of the page from left to right.
    static generic_view& add_button(TView_list& page, const char* type, int32_t from, int32_t to)
    {
        generic_view* made = page.create_element(QString::fromLatin1(type));
        EXPECT_NE(made, nullptr) << type;
        made->left = from;
        made->width = to - from;
        made->top = 0;
        made->height = 10000;
        return *made;
    }
    void press(int x)
    {
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(x, 10), QPointF(x, 10), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        window->Image1MouseDown(down);
        // Press and release are at the same point, which makes a click. The release lists no
        // button as held, as Qt does once the only one is up.
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(x, 10), QPointF(x, 10), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        window->Image1MouseUp(up);
    }
};

TEST_F(view_buttons_test, each_button_click_runs_its_word_before_the_next_click)
{
    TView_list& page = add_page();
    add_button(page, "Acquire button", 0, 5000);
    add_button(page, "Start button", 5000, 10000);
    press(100);
    EXPECT_EQ(w().acquisitions, 1);
    EXPECT_EQ(w().global_starts, 0);
    // Pixel 900 is 9000 units, inside the start button's 5000 to 10000, while pixel 100 is 1000
    // and hits the acquire button.
    press(900);
    press(100);
    EXPECT_EQ(w().acquisitions, 2);
    EXPECT_EQ(w().global_starts, 1);
    // A word left here would run again with a later click.
    EXPECT_TRUE(window->view_command.isEmpty());
}

TEST_F(view_buttons_test, the_automation_and_paging_buttons_call_the_window)
{
    TView_list& page = add_page();
    // The second page gives the paging button somewhere to go.
    add_page();
    add_button(page, "Automation button", 0, 3000);
    add_button(page, "Next view button", 3000, 6000);
    press(100);
    EXPECT_TRUE(window->automation_timer_is_on());
    automation_time = 4321;
    EXPECT_EQ(window->automation_clock(), 4321);
    press(100);
    EXPECT_FALSE(window->automation_timer_is_on());
    // The time is kept outside the window, so it would otherwise carry over into later tests.
    automation_time = 0;
    EXPECT_EQ(window->views->grid_row, 1);
    press(450);
    EXPECT_EQ(window->views->grid_row, 2);
}

TEST_F(view_buttons_test, a_video_name_follows_the_configuration_file)
{
    // The player has to be in place before the edit, which hands it the file name.
    window->video_player = std::make_unique<silent_player>();
    window->OpenDialog1.file_name = path(QStringLiteral("line.kq2"));
    TView_list& page = add_page();
    auto& video = dynamic_cast<video_view&>(add_button(page, "Video view", 0, 5000));
    // The whole path is in capitals, so its folder matches the configuration's folder only when
    // case is ignored. The view then stores the bare name CLIP.MP4, and the player gets that name
    // joined to the folder as the configuration file spells it.
    scripted_dialogs().queue_file(path(QStringLiteral("clip.mp4")).toUpper());
    video.edit();
    EXPECT_EQ(video.source_file, QStringLiteral("CLIP.MP4"));
    EXPECT_EQ(window->the_player().file_name(), path(QStringLiteral("CLIP.MP4")));
    EXPECT_EQ(window->page_panel(), window->Image1);
}

}  // namespace
