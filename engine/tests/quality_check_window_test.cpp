/*
 * Drives the quality check window through its own methods and reads the results from the cells of
 * its sheet. Each check window is built on the test's folder and then pointed at the fixture's
 * design window, whose integral quantities supply the values. Tests are configuration files in the
 * subfolder "Quality check", which has to exist before the window is made. Adding a test stores a
 * file and fills a block of five rows with names and reference values; a check loads the files,
 * writes each deviation and sums them up. The sheet is the record of the tests, so editing it
 * changes what is checked.
 */
#include "engine/quality_check_window.h"
#include "engine/tests/movrel_designer_fixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

class quality_check_window_test : public movrel_designer_test {
protected:
    void SetUp() override
    {
        movrel_designer_test::SetUp();
        add_model_and_quantity(*designer);
        // Gives the model a further quantity, so that a test can spoil one reference value while
        // another still matches.
        designer->int_quants->new_item(QStringLiteral("Color coordinate"));
        designer->update_data();
    }
    std::unique_ptr<Tquality_check_window> make_check()
    {
        // The constructor looks for the test folder and its control file, so both must be in place
        // before this call if a test needs them.
        auto made = std::make_unique<Tquality_check_window>(folder.path());
        // Must be set before tests are added or checked; the pointer is borrowed, and the
        // fixture's design window outlives the check window.
        made->my_zuna = designer.get();
        return made;
    }
    QString tests_folder() const { return path(QStringLiteral("Quality check")); }
    void add_test(Tquality_check_window& check, const QString& name)
    {
        // Queued first because `add_configuration` asks for the name while it runs.
        scripted_dialogs().queue_text(name);
        check.add_configuration();
    }
    static QString cell(Tquality_check_window& check, int row, int col)
    {
        return check.read_cell_text(QStringLiteral("Quality check"), row, col);
    }
    // Hidden actions and separators are skipped, which leaves the titles a user would see, in menu
    // order.
    static QStringList visible_titles(const QList<QAction*>& actions)
    {
        QStringList titles;
        for (const QAction* action : actions)
            if (action->isVisible() && !action->isSeparator())
                titles << action->text();
        return titles;
    }
};

TEST_F(quality_check_window_test, without_a_test_folder_one_sheet_and_no_tests)
{
    auto check = make_check();
    EXPECT_TRUE(check->my_directory.isEmpty());
    EXPECT_EQ(check->windowTitle(), QStringLiteral("Quality check control window"));
    EXPECT_EQ(check->no_sheets(), 1);
    EXPECT_EQ(check->active_sheet_name(), QStringLiteral("Quality check"));
    EXPECT_EQ(cell(*check, 1, 1), QStringLiteral("Quality check"));
    EXPECT_EQ(cell(*check, 2, 1), QStringLiteral("Number of tests: "));
    EXPECT_EQ(cell(*check, 2, 2), QStringLiteral("0"));
    // The window keeps its own workbook.
    EXPECT_FALSE(engine_report_window()->select_sheet(QStringLiteral("Quality check")));

    // Starts the log afresh, so that the count below covers just the two calls that follow.
    scripted_dialogs().clear();
    add_test(*check, QStringLiteral("nowhere.mvd"));
    check->quality_check();
    EXPECT_EQ(check->no_configurations, 0);
    EXPECT_TRUE(cell(*check, 5, 2).isEmpty());
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.mvd")}).isEmpty());
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    // The first entry is a message and not a prompt for text: without a folder the request is
    // turned down before a name is asked for.
    EXPECT_EQ(scripted_dialogs().log[0].kind, QStringLiteral("message"));

    const QList<QAction*> menus = check->MainMenu1->actions();
    EXPECT_EQ(visible_titles(menus),
              (QStringList{QStringLiteral("File"), QStringLiteral("&Copy"), QStringLiteral("Clear"),
                           QStringLiteral("Main view"), QStringLiteral("Format"), QStringLiteral("Select"),
                           QStringLiteral("Quality check")}));
    EXPECT_EQ(visible_titles(menus[0]->menu()->actions()),
              (QStringList{QStringLiteral("SaveAs"), QStringLiteral("Set directory")}));
    EXPECT_EQ(visible_titles(menus.back()->menu()->actions()),
              (QStringList{QStringLiteral("Do it"), QStringLiteral("Add current configuration")}));

    // Opening the menu "Clear" already clears the active sheet.
    check->write_cell_text(QStringLiteral("Quality check"), 7, 7, QStringLiteral("x"));
    QMenu* clear = nullptr;
    for (const QAction* menu : menus)
        if (menu->text() == QStringLiteral("Clear"))
            clear = menu->menu();
    ASSERT_NE(clear, nullptr);
    // Stands in for the user opening the menu, without a popup having to be shown.
    emit clear->aboutToShow();
    EXPECT_TRUE(cell(*check, 7, 7).isEmpty());
    EXPECT_TRUE(cell(*check, 1, 1).isEmpty());
}

TEST_F(quality_check_window_test, tests_added_checked_stored_and_read_back)
{
    // Has to come before `make_check`, or `my_directory` would stay empty and no test could be
    // added.
    ASSERT_TRUE(QDir().mkpath(tests_folder()));
    auto check = make_check();
    EXPECT_EQ(check->my_directory, folder.path() + QStringLiteral("/Quality check"));
    add_test(*check, QStringLiteral("first.mvd"));
    add_test(*check, QStringLiteral("second.mvd"));
    // A name differing only in case is refused and asked again.
    scripted_dialogs().clear();
    scripted_dialogs().queue_text(QStringLiteral("FIRST.MVD"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("third.mvd"));
    check->add_configuration();
    ASSERT_GE(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[1].text, QStringLiteral("Sorry - this name is not ok. Please try again!"));
    EXPECT_EQ(check->no_configurations, 3);
    // Blocks start at row 5 and are five rows apart, so the tests begin at rows 5, 10 and 15.
    EXPECT_EQ(cell(*check, 15, 2), QStringLiteral("third.mvd"));
    // Within a block the quantities run across from column 4: names in the block's second row,
    // reference values in the third. Row 17, column 5 is thus the third test's reference for
    // quantity 1.
    EXPECT_EQ(cell(*check, 16, 4), designer->int_quants->quantity(0)->name());
    EXPECT_EQ(check->read_cell_number(QStringLiteral("Quality check"), 17, 5),
              designer->int_quants->value_of_int_quant(1));
    for (const char* name : {"first.mvd", "second.mvd", "third.mvd"})
        EXPECT_TRUE(QFileInfo::exists(tests_folder() + u'/' + QLatin1String(name))) << name;

    // The third test's reference is off by 0.5 in its second quantity.
    const float reference = float(check->read_cell_number(QStringLiteral("Quality check"), 17, 5));
    // The check takes its references from the sheet, so changing the cell is enough to make the
    // test deviate.
    check->write_cell_number(QStringLiteral("Quality check"), 17, 5, reference + 0.5f);
    check->quality_check();
    EXPECT_EQ(cell(*check, 5, 1), QStringLiteral("0"));
    EXPECT_EQ(cell(*check, 10, 1), QStringLiteral("0"));
    // The deviation is squared: a difference of 0.5 gives 0.25.
    EXPECT_EQ(check->read_cell_number(QStringLiteral("Quality check"), 15, 1), 0.25L);
    // The block's fourth row receives the newly computed value, which is still the one from before
    // the reference was altered.
    EXPECT_EQ(check->read_cell_number(QStringLiteral("Quality check"), 18, 5), reference);
    EXPECT_EQ(cell(*check, 3, 1), QStringLiteral("Total error:"));
    // The sum over the three tests: 0 + 0 + 0.25.
    EXPECT_EQ(check->read_cell_number(QStringLiteral("Quality check"), 3, 2), 0.25L);

    // A test that does not load is marked failed and left out of the total.
    ASSERT_TRUE(QFile::remove(tests_folder() + QStringLiteral("/third.mvd")));
    check->quality_check();
    EXPECT_EQ(cell(*check, 15, 1), QStringLiteral("failed"));
    EXPECT_FALSE(cell(*check, 15, 3).isEmpty());
    // The total is formed anew at each check; the 0.25 from the run before must not linger.
    EXPECT_EQ(check->read_cell_number(QStringLiteral("Quality check"), 3, 2), 0.0L);

    // Stored through the workbook's own save, the control file brings the tests back.
    ASSERT_TRUE(check->savetofile(tests_folder() + QStringLiteral("/quality_check.xls"), QStringLiteral("97")));
    // A second window on the same folder has nothing but the stored file to take its tests from;
    // the failed one counts among the three.
    auto again = make_check();
    EXPECT_EQ(again->no_configurations, 3);
    // Tests are numbered from 1 here.
    EXPECT_EQ(again->configuration_name(2), QStringLiteral("second.mvd"));
    EXPECT_FALSE(again->configuraton_name_is_ok(QStringLiteral("Second.MVD")));
    EXPECT_TRUE(again->configuraton_name_is_ok(QStringLiteral("fourth.mvd")));

    // The sheet edited by hand: the tests are those it holds now.
    again->clear_sheet();
    // The count of 3 held in the window must give way to what the emptied sheet shows.
    again->quality_check();
    EXPECT_EQ(again->no_configurations, 0);
    EXPECT_EQ(cell(*again, 2, 2), QStringLiteral("0"));
    EXPECT_TRUE(cell(*again, 5, 1).isEmpty());
    EXPECT_EQ(cell(*again, 3, 1), QStringLiteral("Total error:"));
    add_test(*again, QStringLiteral("fifth.mvd"));
    // Numbering starts over, so the new test takes the first block at row 5.
    EXPECT_EQ(cell(*again, 5, 2), QStringLiteral("fifth.mvd"));
    EXPECT_EQ(again->no_configurations, 1);
}

TEST_F(quality_check_window_test, made_once_per_design_window_and_shown_again)
{
    Tquality_check_window& first = designer->show_quality_check_window();
    EXPECT_EQ(first.my_zuna, designer.get());
    EXPECT_TRUE(first.isVisible());
    first.hide();
    // Comparing addresses shows that hiding keeps the window and a second call returns the same
    // object, with its sheet, instead of making another.
    EXPECT_EQ(&designer->show_quality_check_window(), &first);
    EXPECT_TRUE(first.isVisible());
}

}  // namespace
