// The views list: page selection with passwords, new pages, answers across pages, the automatic
// pages of spectra and optical constants, the printer orientation and the list stream.
#include "views/tests/view_runtime_fixture.h"

#include "materials/df_list.h"
#include "spectra/spectra_list.h"
#include "views/field_view.h"
#include "views/text_view.h"
#include "views/views_list.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

class views_list : public view_runtime {
protected:
    void SetUp() override
    {
        view_runtime::SetUp();
        views.the_boss = &engine;
    }

    TView_list& add_page(const char* caption)
    {
        views.grid_row = 0;
        views.new_item(QString());
        TView_list& made = *views.page(views.count() - 1);
        rename_object(made, QString::fromLatin1(caption));
        return made;
    }

    QStringList captions() const
    {
        QStringList names;
        for (int32_t i = 0; i < views.count(); ++i)
            names << views.page(i)->name();
        return names;
    }

    Tviews_list views;
};

TEST_F(views_list, select_view_takes_the_last_caption_and_asks_for_passwords)
{
    add_page("Overview");
    add_page("OVERVIEW");
    TView_list& locked = add_page("Locked");
    locked.password = QStringLiteral("secret");
    views.grid_row = 0;
    views.select_view(QStringLiteral("overview"));
    EXPECT_EQ(views.grid_row, 2);
    EXPECT_EQ(views.current_view(), QStringLiteral("OVERVIEW"));

    scripted_dialogs().queue_cancel();
    views.select_view(QStringLiteral("locked"));
    EXPECT_EQ(views.grid_row, 2);
    scripted_dialogs().queue_text(QStringLiteral("wrong"));
    views.select_view(QStringLiteral("Locked"));
    EXPECT_EQ(views.grid_row, 2);
    scripted_dialogs().queue_text(QStringLiteral("secret"));
    views.select_view(QStringLiteral("Locked"));
    EXPECT_EQ(views.grid_row, 3);
    views.select_view(QStringLiteral("Nowhere"));
    EXPECT_EQ(views.grid_row, 3);
    EXPECT_TRUE(views.object_exists(QStringLiteral("Locked")));
    EXPECT_FALSE(views.object_exists(QStringLiteral("locked")));

    // A new page goes before the selected one, or last without a selection.
    views.new_item(QStringLiteral("Anything"));
    EXPECT_EQ(views.page(2)->name(), QStringLiteral("Views"));
    EXPECT_EQ(views.page(2)->the_boss, &engine);
    EXPECT_EQ(views.page(3), &locked);
    views.grid_row = 0;
    views.new_item(QString());
    EXPECT_EQ(views.count(), 5);
    EXPECT_EQ(views.page(3), &locked);
}

TEST_F(views_list, selection_defaults_and_the_printer_follow_the_selected_page)
{
    EXPECT_EQ(views.scaling_mode(), 0);
    EXPECT_EQ(views.aspect_ratio(), 1.0f);
    EXPECT_EQ(views.current_view(), QString());
    QPageLayout layout;
    views.set_printer_orientation(layout);
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
    TView_list& wide = add_page("Wide");
    TView_list& tall = add_page("Tall");
    tall.x_size = 210.0f;
    tall.y_size = 297.0f;
    tall.aspect_ratio = 210.0f / 297.0f;
    wide.scaling_mode = 1;
    views.grid_row = 1;
    views.set_printer_orientation(layout);
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(views.scaling_mode(), 1);
    views.grid_row = 2;
    views.set_printer_orientation(layout);
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
}

TEST_F(views_list, labels_answer_across_pages_and_commands_reach_every_page)
{
    TView_list& first = add_page("First");
    TView_list& second = add_page("Second");
    generic_view* empty_label = first.create_element(QStringLiteral("Label"));
    generic_view* full_label = second.create_element(QStringLiteral("Label"));
    empty_label->object_name = QStringLiteral("Title");
    full_label->object_name = QStringLiteral("Title");
    dynamic_cast<external_text_view*>(empty_label)->display_text.clear();
    dynamic_cast<external_text_view*>(full_label)->display_text = QStringLiteral("shown");
    EXPECT_EQ(views.get_label(QStringLiteral("Title")), QStringLiteral("shown"));

    scripted_dialogs().queue_cancel();
    scripted_dialogs().queue_text(QStringLiteral("everywhere"));
    EXPECT_TRUE(views.edit_label(QStringLiteral("Title"), QStringLiteral("Caption"), QStringLiteral("Why")));
    EXPECT_EQ(dynamic_cast<external_text_view*>(empty_label)->display_text, QStringLiteral("everywhere"));
    EXPECT_EQ(dynamic_cast<external_text_view*>(full_label)->display_text, QStringLiteral("everywhere"));
    EXPECT_FALSE(views.edit_label(QStringLiteral("Title"), QString(), QString()));

    empty_label->visible = false;
    full_label->visible = false;
    EXPECT_FALSE(views.object_command(QStringLiteral("title"), QStringLiteral("show")));
    EXPECT_TRUE(empty_label->visible);
    EXPECT_TRUE(full_label->visible);
}

TEST_F(views_list, the_spectra_page_lays_the_spectra_out_in_cells)
{
    Tspectra_list spectra;
    engine.lists[view_source_list::spectra] = &spectra;
    add_page("Existing");
    struct layout {
        int n;
        int32_t cell_width, cell_height, columns;
    };
    for (const layout& expected : {layout{7, 2425, 5000, 4}, layout{35, 1385, 2000, 7}, layout{1, 9700, 10000, 1}}) {
        spectra.clear();
        for (int k = 0; k < expected.n; ++k) {
            spectra.new_item(QStringLiteral("R,T,ATR"));
            rename_object(*spectra.item(k), QStringLiteral("S") + QString::number(k));
        }
        engine.plots.clear();
        views.grid_row = 0;
        views.create_view_of_spectra();
        EXPECT_EQ(views.grid_row, 1);
        TView_list& made = *views.page(0);
        EXPECT_EQ(made.name(), QStringLiteral("Spectrum view"));
        ASSERT_EQ(made.count(), expected.n);
        EXPECT_EQ(engine.plots.size(), 1u);
        for (int k = 0; k < expected.n; ++k) {
            auto* cell = dynamic_cast<field_view*>(made.element(k));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->the_field, spectra.item(k));
            EXPECT_EQ(cell->name(), QStringLiteral("S") + QString::number(k));
            EXPECT_EQ(cell->width, expected.cell_width);
            EXPECT_EQ(cell->height, expected.cell_height);
            EXPECT_EQ(cell->left, expected.cell_width * (k % expected.columns) + 300) << expected.n << " " << k;
            EXPECT_EQ(cell->top, expected.cell_height * (k / expected.columns)) << expected.n << " " << k;
        }
    }
    EXPECT_EQ(views.count(), 4);
    EXPECT_EQ(views.page(3)->name(), QStringLiteral("Existing"));

    // Without spectra no page is made.
    spectra.clear();
    views.create_view_of_spectra();
    EXPECT_EQ(views.count(), 4);
}

TEST_F(views_list, the_optical_constants_page_leaves_out_vacuum_and_gases)
{
    Tdf_list materials;
    engine.lists[view_source_list::materials] = &materials;
    for (const char* kind : {"Imported dielectric function", "Gas", "Imported dielectric function"}) {
        materials.grid_row = 0;
        materials.new_item(QString::fromLatin1(kind));
    }
    views.create_view_of_optical_constants();
    ASSERT_EQ(views.count(), 1);
    TView_list& made = *views.page(0);
    EXPECT_EQ(made.name(), QStringLiteral("Optical constant view"));
    ASSERT_EQ(made.count(), 2);
    EXPECT_EQ(dynamic_cast<field_view*>(made.element(0))->the_field, materials.item(1));
    EXPECT_EQ(dynamic_cast<field_view*>(made.element(1))->the_field, materials.item(3));
    // The list starts with its own vacuum. rows = Round(sqrt(10/7)) = 1, two columns of 4850.
    EXPECT_EQ(made.element(1)->left, 4850 + 300);
}

TEST_F(views_list, loading_replaces_every_page_without_asking_for_passwords)
{
    TView_list& kept = add_page("Kept");
    kept.create_element(QStringLiteral("Text view"))->object_name = QStringLiteral("hello");
    QBuffer stored;
    stored.open(QIODevice::WriteOnly);
    views.store_config(stored);
    TView_list& locked = add_page("Locked");
    locked.password = QStringLiteral("secret");
    add_page("Third");
    QByteArray bytes = stored.data();
    QBuffer reading(&bytes);
    reading.open(QIODevice::ReadOnly);
    file_object_version = program_object_version;
    views.load_config(reading);
    EXPECT_EQ(captions(), QStringList{"Kept"});
    ASSERT_EQ(views.page(0)->count(), 1);
    EXPECT_EQ(views.page(0)->element(0)->name(), QStringLiteral("hello"));
    EXPECT_EQ(views.page(0)->the_boss, &engine);
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

}  // namespace
