// View pages of the engine main window as configurations hold them: every element type the page
// factory knows is created, stored and read back; the fit-parameter-set view shows the selected set
// in the main window's drawing; a page holding an element of an unknown type fails the load with
// one message and keeps "Save" from writing the part read over the file; the views list's "&Update"
// redraws the main window.
#include "engine/tests/engine_window_fixture.h"

#include "fitting/fp_set_list.h"
#include "foundation/plot/painter_drawing_target.h"
#include "views/generic_view.h"
#include "views/text_view.h"
#include "views/view_element_factory.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QToolButton>

namespace {

class view_pages_in_configurations : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
    }

    // A new page of the views list, selected and captioned.
    TView_list& add_page(const QString& caption)
    {
        window->views->grid_row = 0;
        window->views->new_item(QString());
        window->views->grid_row = window->views->count();
        TView_list& page = *window->views->page(window->views->count() - 1);
        page.change_name(caption);
        return page;
    }

    // What the main window shows.
    QImage main_view() const { return window->Image1->picture().toImage(); }

    // The element alone drawn on white at the size of the main window's picture.
    QImage drawn_alone(generic_view& element) const
    {
        QPixmap picture(window->Image1->picture().size());
        picture.fill(Qt::white);
        set_pixel_factors(picture.width(), picture.height());
        {
            painter_drawing_target canvas(picture);
            element.draw(canvas);
        }
        return picture.toImage();
    }

    // A red text view showing the text where a status view stands.
    QImage text_at_status_place(const QString& text) const
    {
        text_view shown;
        shown.object_name = text;
        shown.translated_name = text;
        shown.top = 600;
        return drawn_alone(shown);
    }

    bool save_to(const QString& file)
    {
        window->ObjectSaveDialog.take(file);
        return window->save_configuration();
    }
};

// The type names of the page factory, and the name each element is stored under when that is not
// the one it was created by.
struct element_name {
    const char* type;
    const char* stored = nullptr;
};

const element_name every_element[] = {
    {"Rectangle"}, {"Value to color"}, {"Grid"}, {"Active Grid"}, {"Script grid"}, {"Text grid"},
    {"Background"}, {"Color gradient (vertical)"}, {"Color gradient (horizontal)"}, {"Ellipse"},
    {"Goniometer"}, {"Beam"}, {"Light source"}, {"Detector"}, {"Polygon"}, {"Plateau"}, {"Field view"},
    {"x-y chart"}, {"Multiple spectra view"}, {"Spectrometer view"}, {"Measurement series"},
    {"Layer stack view"}, {"Active layer stack view"}, {"Active material list view"}, {"Layer view"},
    {"Workbook text"}, {"Workbook graph (columns)"}, {"Workbook graph (rows)"}, {"Workbook histogram (rows)"},
    {"Batch control histogram (rows)"}, {"Batch control graph (columns)"}, {"Batch control graph (rows)"},
    {"Batch control results view"}, {"Batch control check results"}, {"Integral quantity view"},
    {"Special computation view"}, {"Spectrometer status"}, {"Optical function view"}, {"Final number view"},
    {"Text view"}, {"Label"}, {"Lines"}, {"Glazing view"}, {"List view"}, {"Start/Stop action text"},
    {"Script collection"}, {"Script"}, {"Touch field"}, {"External file action"},
    {"Launch file in presentation folder", "External file action"}, {"Launch external file"},
    {"Presentation page link", "Project page link"}, {"Project page link"}, {"Jump to view"},
    {"Jump to configuration"}, {"Jump to configuration list"}, {"Jump to FTP configuration"},
    {"Jump to database configuration"}, {"Download configuration"}, {"Fit parameters"}, {"Bitmap view"},
    {"Slide show"}, {"Bitmap view (no stretch)"}, {"Metafile view"}, {"Parameter animation button"},
    {"Automation button"}, {"Parameter variation button"}, {"Parameter fluctuation button"},
    {"Project control", "Presentation control"}, {"Presentation control"}, {"Next configuration button"},
    {"Previous configuration button"}, {"Next view button"}, {"Previous view button"}, {"Acquire button"},
    {"Start button"}, {"Video view"}, {"Parameter view"}, {"Parameter slider"}, {"Horizontal bar"},
    {"Vertical bar"}, {"Sample view"}, {"Clock view"}, {"Version view"}, {"Memory usage view"},
    {"Deviation view"}, {"Rating view"}, {"Database path view"}, {"Error messages view"}, {"External fit view"},
    {"Fit parameter set view"},
};

TEST_F(view_pages_in_configurations, every_type_name_creates_its_element_and_a_saved_page_reads_back_whole)
{
    ASSERT_EQ(std::size(every_element), 91u);
    ASSERT_EQ(view_element_table().size(), std::size(every_element));
    TView_list& page = add_page(QStringLiteral("All elements"));
    QStringList stored;
    for (size_t k = 0; k < std::size(every_element); ++k) {
        const element_name& name = every_element[k];
        SCOPED_TRACE(name.type);
        EXPECT_STREQ(view_element_table()[k].type_name, name.type);
        scripted_dialogs().clear();
        generic_view* made = page.create_element(QString::fromLatin1(name.type));
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join(u'\n').toStdString();
        made->object_name = QStringLiteral("element %1").arg(k);
        stored << QString::fromLatin1(name.stored ? name.stored : name.type);
        EXPECT_EQ(made->type_spec.text(), stored.last());
    }

    ASSERT_TRUE(save_to(path(QStringLiteral("all.kq2"))));
    auto reopened = make_window();
    scripted_dialogs().clear();
    ASSERT_TRUE(reopened->load_old_configuration(path(QStringLiteral("all.kq2"))));
    // Elements that need the coating-design window or a results sheet say so; none is refused.
    for (const QString& message : scripted_dialogs().messages())
        EXPECT_FALSE(message.contains(QStringLiteral("could not be created")) || message.contains(QStringLiteral("unknown")))
            << message.toStdString();
    ASSERT_EQ(reopened->views->count(), 1);
    const TView_list& read = *reopened->views->page(0);
    ASSERT_EQ(read.count(), page.count());
    for (int32_t i = 0; i < read.count(); ++i)
        EXPECT_EQ(read.element(i)->type_spec.text(), stored[i]);
}

TEST_F(view_pages_in_configurations, the_fit_parameter_set_view_shows_the_selected_set_of_the_main_window)
{
    TView_list& page = add_page(QStringLiteral("Sets"));
    window->views->edit_item();
    page.Type_selection->setCurrentText(QStringLiteral("Fit parameter set view"));
    ASSERT_EQ(page.Type_selection->currentText(), QStringLiteral("Fit parameter set view"));
    scripted_dialogs().clear();
    QTest::mouseClick(page.New_button, Qt::LeftButton);
    ASSERT_EQ(page.count(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    generic_view& shown = *page.element(0);
    EXPECT_EQ(shown.type_spec.text(), QStringLiteral("Fit parameter set view"));
    EXPECT_EQ(shown.name(), QStringLiteral("---"));
    EXPECT_EQ((std::array{shown.left, shown.top, shown.width, shown.height}), (std::array{100, 600, 2000, 500}));
    // Its hit area is the text it drew: before drawing there is none.
    set_pixel_factors(800, 600);
    EXPECT_FALSE(shown.selected(10, 40));

    for (const char* set : {"first", "second"}) {
        window->fp_sets->new_fp_set();
        window->fp_sets->items.back()->name = QString::fromLatin1(set);
    }
    window->fp_sets->grid_row = 2;
    window->update_plot();
    EXPECT_EQ(main_view(), text_at_status_place(QStringLiteral("second")));
    const QImage second = main_view();
    EXPECT_TRUE(shown.selected(int32_t(std::lround(101 * pixel_factor_x)), int32_t(std::lround(601 * pixel_factor_y))));

    for (int32_t no_set : {0, 3}) {
        window->fp_sets->grid_row = no_set;
        window->update_plot();
        EXPECT_EQ(main_view(), text_at_status_place(QStringLiteral("---"))) << no_set;
    }
    EXPECT_NE(main_view(), second);

    // Saved and read back, it and the element after it are there as they were.
    page.create_element(QStringLiteral("Label"))->object_name = QStringLiteral("after");
    ASSERT_TRUE(save_to(path(QStringLiteral("sets.kq2"))));
    auto reopened = make_window();
    ASSERT_TRUE(reopened->load_old_configuration(path(QStringLiteral("sets.kq2"))));
    const TView_list& read = *reopened->views->page(0);
    ASSERT_EQ(read.count(), 2);
    EXPECT_EQ(read.element(0)->type_spec.text(), QStringLiteral("Fit parameter set view"));
    EXPECT_EQ(read.element(1)->type_spec.text(), QStringLiteral("Label"));
    EXPECT_EQ(read.element(1)->name(), QStringLiteral("after"));
    EXPECT_EQ(reopened->fp_sets->fp_set_name(2), QStringLiteral("second"));
}

TEST_F(view_pages_in_configurations, an_unknown_element_type_fails_the_load_with_one_message_and_save_asks_for_a_file)
{
    TView_list& page = add_page(QStringLiteral("Front page"));
    page.create_element(QStringLiteral("Label"))->object_name = QStringLiteral("first");
    page.create_element(QStringLiteral("Label"))->object_name = QStringLiteral("second");
    page.create_element(QStringLiteral("Rectangle"))->object_name = QStringLiteral("box");
    const QString file = path(QStringLiteral("front.kq2"));
    ASSERT_TRUE(save_to(file));
    QByteArray bytes = file_bytes(file);
    const QByteArray stored_type("Rectangle\0", 10);
    const qsizetype at = bytes.indexOf(stored_type);
    ASSERT_GT(at, 0);
    ASSERT_EQ(bytes.indexOf(stored_type, at + 1), -1);
    bytes.replace(at, 9, "Rectangel");
    write_file_bytes(file, bytes);

    auto reopened = make_window();
    scripted_dialogs().clear();
    EXPECT_FALSE(reopened->load_old_configuration(file));
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("View controller warning: Object of type Rectangel could not be created!"),
                           QStringLiteral("The view \"Front page\" holds an element of the unknown type "
                                          "\"Rectangel\"; the configuration was read only up to it.")}));
    // The page keeps the two elements read before the unknown one.
    const TView_list* front = nullptr;
    for (int32_t k = 0; k < reopened->views->count(); ++k)
        if (reopened->views->page(k)->name() == QStringLiteral("Front page"))
            front = reopened->views->page(k);
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(front->count(), 2);
    EXPECT_EQ(front->element(0)->name(), QStringLiteral("first"));
    EXPECT_EQ(front->element(1)->name(), QStringLiteral("second"));

    // "Save" asks for the file instead of writing the part read over the file that did not load.
    scripted_dialogs().clear();
    scripted_dialogs().queue_cancel();
    reopened->Save1->trigger();
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log.front().kind, QStringLiteral("save"));
    EXPECT_EQ(file_bytes(file), bytes);

    // A save to a file chosen ends it: the next "Save" writes there without asking.
    const QString chosen = path(QStringLiteral("chosen.kq2"));
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(chosen);
    reopened->Save1->trigger();
    ASSERT_TRUE(QFileInfo::exists(chosen));
    QFile::remove(chosen);
    scripted_dialogs().clear();
    reopened->Save1->trigger();
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_EQ(file_bytes(file), bytes);
}

TEST_F(view_pages_in_configurations, the_views_list_update_redraws_the_main_window)
{
    TView_list& page = add_page(QStringLiteral("Labels"));
    page.create_element(QStringLiteral("Label"));
    window->update_plot();
    external_text_view expected;
    const QImage before = drawn_alone(expected);
    EXPECT_EQ(main_view(), before);

    page.set_label(QStringLiteral("Label 1"), QStringLiteral("changed"));
    expected.display_text = QStringLiteral("changed");
    EXPECT_EQ(main_view(), before);
    window->views->Update1->trigger();
    EXPECT_EQ(main_view(), drawn_alone(expected));
    EXPECT_NE(main_view(), before);
}

}  // namespace
