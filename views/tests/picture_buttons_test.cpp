// Picture buttons: each button's type, name, frame and click, the presentation control's fifths,
// the owner check, the picture files of the "pictures" folder, and the automation button's stream,
// text and dialogs.
#include "views/tests/red_metafile.h"
#include "views/tests/view_runtime_fixture.h"

#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "views/picture_buttons.h"
#include "views/view_button_owner.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

// The engine main window as the buttons see it, noting what they ask of it.
struct button_window : engine_window, view_button_owner {
    // Every acting override appends one entry, in call order, so a test can compare the whole list
    // and also catch missing, doubled or extra calls. The two queries, automation_timer_is_on and
    // automation_clock, leave no entry.
    QStringList calls;
    bool timer_on = false;
    int32_t clock = 0;
    // The prefix keeps a command text apart from the fixed entries of the other methods: "command
    // Variation" came through here, while "next view" came from show_next_view.
    void set_view_command(const QString& command) override { calls << QStringLiteral("command ") + command; }
    void toggle_automation_timer() override
    {
        timer_on = !timer_on;
        calls << QStringLiteral("toggle");
    }
    bool automation_timer_is_on() const override { return timer_on; }
    void show_next_view() override { calls << QStringLiteral("next view"); }
    void show_previous_view() override { calls << QStringLiteral("previous view"); }
    // In milliseconds, as the clock text test formats it with ms_to_hour_minute_second_string.
    int32_t automation_clock() const override { return clock; }
};

// A window that offers the button services but is no engine main window.
struct other_window : QWidget, view_button_owner {
    QStringList calls;
    void set_view_command(const QString& command) override { calls << command; }
    void toggle_automation_timer() override { calls << QStringLiteral("toggle"); }
    bool automation_timer_is_on() const override { return false; }
    void show_next_view() override { calls << QStringLiteral("next view"); }
    void show_previous_view() override { calls << QStringLiteral("previous view"); }
    int32_t automation_clock() const override { return 0; }
};

// Gives each test a page owned by a button_window and lets it put picture files beside the
// executable. Whatever it wrote is deleted again in TearDown, because the buttons look in that
// folder when they are constructed and a left-over file would change what later tests see.
class picture_buttons : public view_runtime {
protected:
    void SetUp() override
    {
        view_runtime::SetUp();
        // Must come before a test creates elements: those made by the page reach this window
        // without having their own owner set.
        page.the_boss = &window;
    }
    void TearDown() override
    {
        // The files go first, since rmdir removes only an empty folder. A folder that was there
        // before the test stays, because made_folder is then false.
        for (const QString& file : written_pictures)
            QFile::remove(file);
        if (made_folder)
            QDir().rmdir(pictures_folder());
        view_runtime::TearDown();
    }

    // The two parts are joined without a separator, so executable_directory() has to end in one.
    static QString pictures_folder() { return executable_directory() + QStringLiteral("pictures"); }
    // A picture file of the program's "pictures" folder, removed after the test.
    void write_picture(const QString& name, const QByteArray& bytes)
    {
        // Set only when the folder is missing. A second picture in the same test finds it present
        // and leaves the flag true, so TearDown still removes the folder.
        if (!QDir(pictures_folder()).exists())
            made_folder = QDir().mkpath(pictures_folder());
        const QString file_name = pictures_folder() + u'/' + name;
        QFile file(file_name);
        // On failure this leaves only the helper, not the calling test, and the name is not put on
        // the list of files to remove.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are complete on disk once the local QFile is destroyed at the end of this
        // function, so a button built after the call reads the whole picture.
        file.write(bytes);
        written_pictures << file_name;
    }

    button_window window;
    QStringList written_pictures;
    bool made_folder = false;
};

TEST_F(picture_buttons, each_button_has_its_frame_and_names_and_acts_on_every_call)
{
    // One row per button: the type text given to create_element and expected back, the default
    // name, the default frame in page units, and the exact log entry a click must leave.
    struct button_case {
        const char* type;
        const char* name;
        int32_t left, top, width, height;
        const char* call;
    };
    for (const button_case& b : {
             button_case{"Parameter animation button", "Start animation", 1000, 9500, 500, 500, "command Animation"},
             button_case{"Automation button", "Start/Stop automation", 1000, 9500, 500, 500, "toggle"},
             button_case{"Parameter variation button", "Start parameter variation", 1500, 9500, 500, 500,
                         "command Variation"},
             button_case{"Parameter fluctuation button", "Start fluctuation", 2000, 9500, 500, 500,
                         "command Fluctuation"},
             button_case{"Next configuration button", "Next configuration", 500, 9500, 500, 500,
                         "command Next presentation page"},
             button_case{"Next view button", "Next view", 9500, 9500, 500, 500, "next view"},
             button_case{"Previous view button", "Previous view", 9000, 9500, 500, 500, "previous view"},
             button_case{"Previous configuration button", "Previous configuration", 0, 9500, 500, 500,
                         "command Previous presentation page"},
             button_case{"Acquire button", "Acquire spectra", 100, 100, 2000, 1000, "command Acquire"},
             button_case{"Start button", "Start simulation", 100, 100, 2000, 1000, "command Start button action"},
         }) {
        SCOPED_TRACE(b.type);
        // The window is shared by all rows, so the entries of the previous button have to go
        // before this one is clicked.
        window.calls.clear();
        generic_view* button = page.create_element(QString::fromLatin1(b.type));
        // Also covers a null result, since the cast of a null pointer is null. The test stops here
        // before the pointer is used.
        ASSERT_NE(dynamic_cast<picture_button*>(button), nullptr);
        EXPECT_EQ(button->type_spec.text(), QString::fromLatin1(b.type));
        EXPECT_EQ(button->object_name, QString::fromLatin1(b.name));
        EXPECT_EQ(QRect(button->left, button->top, button->width, button->height),
                  QRect(b.left, b.top, b.width, b.height));
        EXPECT_EQ(button->required_object_generation, 1.0f);
        // Holds only while the pictures folder has no file for this button; this test writes none.
        EXPECT_TRUE(dynamic_cast<metafile_view*>(button)->empty);
        // The move flag is not looked at: a press and a move act alike.
        button->click(0, 0, false);
        button->click(0, 0, true);
        EXPECT_EQ(window.calls, QStringList({QString::fromLatin1(b.call), QString::fromLatin1(b.call)}));

        // Owned by another window, nothing happens.
        other_window other;
        button->the_boss = &other;
        button->click(0, 0, false);
        // The other window implements view_button_owner too, so offering the services is not
        // enough: the owner must also be an engine_window.
        EXPECT_TRUE(other.calls.isEmpty());
    }
    // These two types derive from the next-configuration button, which is why they fall back to
    // its picture when they have none of their own.
    EXPECT_NE(dynamic_cast<next_configuration_button*>(page.create_element(QStringLiteral("Acquire button"))), nullptr);
    EXPECT_NE(dynamic_cast<next_configuration_button*>(page.create_element(QStringLiteral("Start button"))), nullptr);
}

TEST_F(picture_buttons, the_presentation_control_acts_by_fifths_of_its_width)
{
    // The second text creates the same class, and the element then reports the first one as its
    // type.
    for (const char* type : {"Presentation control", "project CONTROL"}) {
        generic_view* control = page.create_element(QString::fromLatin1(type));
        ASSERT_NE(dynamic_cast<project_control*>(control), nullptr) << type;
        EXPECT_EQ(control->type_spec.text(), QStringLiteral("Presentation control"));
        EXPECT_EQ(control->object_name, QStringLiteral("Presentation control"));
        EXPECT_EQ(QRect(control->left, control->top, control->width, control->height), QRect(500, 9400, 1000, 500));
        EXPECT_EQ(control->required_object_generation, 3.73f);
    }
    project_control control;
    // This control is built directly and not by the page, so owner and frame are set by hand.
    control.the_boss = &window;
    control.left = 500;
    control.width = 1000;
    // Makes one pixel equal one page unit. The control then spans 500 to 1500 with fifths of 200:
    // below 500 + 2 x 200 = 900 is previous, above 500 + 3 x 200 = 1100 is next. The clicks at
    // exactly 900 and 1100 show that both limits belong to the middle fifth, which starts the
    // presentation.
    set_pixel_factors(10000, 10000);
    for (const int32_t x : {1101, 899, 900, 1100, 1000})
        control.click(x, 0, false);
    EXPECT_EQ(window.calls, (QStringList{"command Next presentation page", "command Previous presentation page",
                                         "command Presentation start", "command Presentation start",
                                         "command Presentation start"}));
}

TEST_F(picture_buttons, buttons_take_their_pictures_from_the_pictures_folder)
{
    const QByteArray next_picture = red_metafile(QSize(30, 30));
    write_picture(QStringLiteral("next_configuration_button.emf"), next_picture);
    // Only the next-configuration picture: the derived buttons keep it, the others have none.
    acquire_button acquire;
    // The picture is taken during construction, so the file had to be written before this object
    // was made.
    EXPECT_FALSE(acquire.empty);
    EXPECT_EQ(acquire.the_metafile.bytes, next_picture);
    EXPECT_TRUE(acquire.source_file.isEmpty());
    EXPECT_FALSE(previous_configuration_button().empty);
    EXPECT_TRUE(animation_button().empty);

    // Another size than the first picture, so that the byte comparison can tell which of the two
    // files was loaded.
    const QByteArray own_picture = red_metafile(QSize(60, 20));
    write_picture(QStringLiteral("acquire_button.emf"), own_picture);
    write_picture(QStringLiteral("automation_button.emf"), QByteArray("no metafile"));
    // A new object is needed to see the new file. Its own picture now wins over the inherited one.
    EXPECT_EQ(acquire_button().the_metafile.bytes, own_picture);
    // A file that exists but holds no metafile leaves the button without a picture.
    EXPECT_TRUE(automation_button().empty);

    // The picture is drawn like a metafile view's.
    acquire_button shown;
    EXPECT_EQ(of_kind(drawn(shown), recorded_primitive::kind::picture).size(), 1u);
}

TEST_F(picture_buttons, the_automation_button_stores_its_colour_and_from_2_91_its_time_switch)
{
    automation_button button;
    EXPECT_EQ(button.the_color, 0u);
    EXPECT_TRUE(button.show_time);
    // Both values differ from the defaults checked above, so the second button can only have them
    // from the stream.
    button.the_color = 0x00FF00;
    button.show_time = false;
    automation_button back;
    load_bytes(back, stored_bytes(button), program_object_version);
    EXPECT_EQ(back.the_color, 0x00FF00u);
    EXPECT_FALSE(back.show_time);
    EXPECT_EQ(back.object_name, QStringLiteral("Start/Stop automation"));

    // 2.91 held as a single lies above 2.91; 2.90 has no switch and keeps it on.
    for (const float generation : {2.91f, 2.9f}) {
        SCOPED_TRACE(generation);
        // stored_bytes takes no generation here; it writes in the one this scope sets. load_bytes
        // gets the same number, so writer and reader agree on whether the switch is in the stream.
        const program_generation_scope older(generation);
        automation_button old;
        load_bytes(old, stored_bytes(button), generation);
        EXPECT_EQ(old.the_color, 0x00FF00u);
        // 2.905 merely separates the two loop values. At 2.91 the stored false is read; at 2.9
        // nothing is stored and the constructor's true remains.
        EXPECT_EQ(old.show_time, generation < 2.905f);
    }
}

TEST_F(picture_buttons, the_automation_button_shows_the_clock_or_start_and_stop)
{
    automation_button button;
    button.the_boss = &window;
    button.the_color = 0x0000FF;
    set_frame(button, 1000, 9000, 600, 900);
    // 1 h, 2 min, 3 s and 4 ms: 3600000 + 120000 + 3000 + 4. Every part differs, so swapped fields
    // would show.
    window.clock = 3723004;
    std::vector<recorded_primitive> log = drawn(button);
    ASSERT_EQ(texts_of(log), QStringList{ms_to_hour_minute_second_string(3723004)});
    const recorded_primitive text = of_kind(log, recorded_primitive::kind::text)[0];
    // Factors 0.1: a font of round(900 x 0.1 / 3) = 30 pixels, left at round(130) minus half the
    // text's width, top at round((9000 + 300) x 0.1).
    EXPECT_EQ(text.font.height, 30);
    EXPECT_EQ(text.text_color, 0x0000FFu);
    EXPECT_TRUE(text.brush.hollow);
    EXPECT_EQ(text.alignment, (text_alignment{horizontal_text_alignment::left, vertical_text_alignment::top}));
    // The width of the text depends on the fonts of the machine, so it is measured with the same
    // font instead of being written as a number. The 130 is the middle of the frame: (1000 + 600 /
    // 2) x 0.1.
    recording_drawing_target measure;
    select_upright_font(measure, 30, 0);
    EXPECT_EQ(text.points[0], QPoint(130 - measure.text_extent(text.text).width() / 2, 930));

    button.show_time = false;
    EXPECT_EQ(texts_of(drawn(button)), QStringList{"Start"});
    window.timer_on = true;
    EXPECT_EQ(texts_of(drawn(button)), QStringList{"Stop"});

    // Another owner: no text; invisible: nothing.
    other_window other;
    button.the_boss = &other;
    // Only the text depends on the owner, so only texts are checked here; for the invisible button
    // the whole log must be empty.
    EXPECT_TRUE(texts_of(drawn(button)).isEmpty());
    button.the_boss = &window;
    button.visible = false;
    EXPECT_TRUE(drawn(button).empty());
}

TEST_F(picture_buttons, the_automation_button_asks_for_picture_colour_and_time)
{
    automation_button button;
    // Answers are used up in the order of the questions: the picture choice is cancelled, then the
    // aspect ratio and the time display are both refused.
    scripted_dialogs().queue_cancel();
    scripted_dialogs().queue_button(dialog_answer::no);
    scripted_dialogs().queue_button(dialog_answer::no);
    const modal_runner previous = install_modal_runner([](QDialog& shown) {
        auto& chooser = dynamic_cast<QColorDialog&>(shown);
        chooser.setCurrentColor(QColor(0, 0, 255));
        // Accepting through done makes QColorDialog take the current colour as the selected one;
        // returning the code alone would not.
        shown.done(QDialog::Accepted);
        return int(QDialog::Accepted);
    });
    button.edit();
    // The runner is shared by the whole program, so the former one is put back before the checks,
    // where an ASSERT could leave the test early.
    install_modal_runner(previous);
    // Blue: the stored number keeps red in its lowest byte and blue in its third, the reverse of
    // the usual RRGGBB notation.
    EXPECT_EQ(button.the_color, 0xFF0000u);
    EXPECT_FALSE(button.show_time);
    const std::vector<scripted_user_dialogs::shown>& log = scripted_dialogs().log;
    // Three entries for the three queued answers; the colour chooser is not among them. The size
    // is asserted because the lines below index the log.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].text, QStringLiteral("Keep aspect ratio?"));
    EXPECT_EQ(log[2].text, QStringLiteral("Show time in automation view element?"));
    EXPECT_EQ(log[2].caption, QStringLiteral("Automation view"));
}

}  // namespace
