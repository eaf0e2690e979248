// Glazing views: the display mode from the name, the text modes, the sketch's columns, stacks,
// cavities, coatings and side words (as recorded), and the stream that is the lines view's.
#include "views/tests/view_runtime_fixture.h"

#include "foundation/object_generation.h"
#include "test_support/recording_drawing_target.h"
#include "views/glazing_view.h"

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

class glazing_views : public view_runtime {
protected:
    // A sketch element of 8000 x 2000 at (0, 1000): with the factors 0.1 columns of 152 pixels at
    // steps of 162, from y 100 to 300.
    glazing_view& sketch(const char* composition)
    {
        auto& glazing = add<glazing_view>("Glazing view", "unit style 99");
        set_frame(glazing, 0, 1000, 8000, 2000);
        glazing.set_component_string(QString::fromUtf8(composition));
        return glazing;
    }
    // The filled rectangles as "left..right:colour", and the texts.
    static QStringList fills(const std::vector<recorded_primitive>& log)
    {
        QStringList found;
        for (const recorded_primitive& entry : log)
            if (entry.what == recorded_primitive::kind::rectangle)
                found << QStringLiteral("%1..%2 %3-%4:%5")
                             .arg(entry.points[0].x())
                             .arg(entry.points[1].x())
                             .arg(entry.points[0].y())
                             .arg(entry.points[1].y())
                             .arg(entry.brush.color, 6, 16, QLatin1Char('0'));
        return found;
    }
};

TEST_F(glazing_views, text_modes_from_the_name)
{
    auto& glazing = add<glazing_view>("Glazing view", "G");
    EXPECT_EQ(glazing.required_object_generation, 4.15f);
    glazing.set_component_string(QStringLiteral("4 (L,T) / G:16 Ar / 4"));
    for (const auto& [name, shown] :
         {std::pair{"plain", "4 / 16 Ar / 4"}, std::pair{"style 1", "4 (L,T) / 16 Ar / 4"},
          std::pair{"style 10", "4 (L,T) / 16 Ar / 4"}}) {
        SCOPED_TRACE(name);
        glazing.object_name = QString::fromUtf8(name);
        EXPECT_EQ(texts_of(drawn(glazing)), QStringList{QString::fromUtf8(shown)});
        EXPECT_EQ(glazing.the_text, QStringList{QString::fromUtf8(shown)});
    }
    glazing.object_name = QStringLiteral("plain");
    glazing.set_component_string(QStringLiteral("4 / G: 16 / F:0.38 (T) / 4"));
    EXPECT_EQ(glazing.composition_text(0), QStringLiteral("4 /  16 / 0.38 / 4"));
    // An empty composition draws nothing in the text modes.
    glazing.set_component_string(QString());
    EXPECT_TRUE(drawn(glazing).empty());
    // Lines typed into its editor give way to the composition at the next drawing.
    glazing.the_text = QStringList{QStringLiteral("typed")};
    glazing.set_component_string(QStringLiteral("6 / G:12 / 6"));
    EXPECT_EQ(texts_of(drawn(glazing)), QStringList{"6 / 12 / 6"});
}

TEST_F(glazing_views, double_glazing_lands_in_the_middle_three_places)
{
    glazing_view& glazing = sketch("4 (L) / G:16 Ar / 4 (R)");
    const auto log = drawn(glazing);
    EXPECT_EQ(fills(log), (QStringList{"162..314 100-300:ffd67a", "162..169 100-300:808080",
                                       "324..476 100-300:c0c0c0", "486..638 100-300:ffd67a",
                                       "631..638 100-300:808080"}));
    EXPECT_EQ(texts_of(log), (QStringList{"4 ", "Exterior", "16 Ar", "4 ", "Interior"}));
    for (const recorded_primitive& entry : log) {
        if (entry.what == recorded_primitive::kind::text) {
            EXPECT_EQ(entry.font.height, 200 / 13);
        }
    }
    EXPECT_EQ(glazing.display_mode, 99);
}

TEST_F(glazing_views, laminated_panes_are_stacks_of_bands)
{
    glazing_view& glazing = sketch("6 / F:0.76 / 6 / G:16 / 4");
    const QStringList drawn_fills = fills(drawn(glazing));
    // The column in glass, then three bands of a tenth of the height: glass, foil, glass.
    ASSERT_GE(drawn_fills.size(), 6);
    EXPECT_EQ(drawn_fills.mid(0, 4), (QStringList{"162..314 100-300:ffd67a", "162..314 100-120:ffd67a",
                                                  "162..314 120-140:cfcfcf", "162..314 140-160:ffd67a"}));
    EXPECT_EQ(drawn_fills.mid(4), (QStringList{"324..476 100-300:c0c0c0", "486..638 100-300:ffd67a"}));

    // 14 items: bands of (B - T) div 14 and a font no higher.
    QStringList many;
    for (int i = 0; i < 14; ++i)
        many << QStringLiteral("3");
    glazing.set_component_string(many.join(QStringLiteral(" / ")));
    const auto log = drawn(glazing);
    const QStringList single = fills(log);
    ASSERT_EQ(single.size(), 15);
    EXPECT_EQ(single[0], QStringLiteral("324..476 100-300:ffd67a"));
    EXPECT_EQ(single[14], QStringLiteral("324..476 282-296:ffd67a"));
    for (const recorded_primitive& entry : log) {
        if (entry.what == recorded_primitive::kind::text && entry.text == QLatin1String("3")) {
            EXPECT_LE(entry.font.height, 14);
        }
    }
}

TEST_F(glazing_views, single_panes_triple_glazing_and_missing_items)
{
    // An empty composition: one plain pane in the middle with both side words.
    glazing_view& glazing = sketch("");
    auto log = drawn(glazing);
    EXPECT_EQ(fills(log), QStringList{"324..476 100-300:ffd67a"});
    EXPECT_EQ(texts_of(log), (QStringList{"Exterior", "Interior"}));

    // A tempered pane without a picture is not filled.
    glazing.set_component_string(QStringLiteral("4 (T)"));
    log = drawn(glazing);
    EXPECT_TRUE(fills(log).isEmpty());
    EXPECT_EQ(texts_of(log).front(), QStringLiteral("4 "));

    // Triple glazing fills all five places.
    glazing.set_component_string(QStringLiteral("4 / G:12 / 4 / G:12 / 4"));
    EXPECT_EQ(fills(drawn(glazing)).size(), 5);

    // A composition ending with a gas leaves the pane column after it empty.
    glazing.set_component_string(QStringLiteral("4 / G:16"));
    EXPECT_EQ(fills(drawn(glazing)), (QStringList{"162..314 100-300:ffd67a", "324..476 100-300:c0c0c0"}));
    glazing.set_component_string(QStringLiteral("4 / G:12 / 4 / G:12"));
    EXPECT_EQ(fills(drawn(glazing)).size(), 4);
}

TEST_F(glazing_views, the_stream_is_the_lines_views)
{
    glazing_view& glazing = sketch("4 / G:16 / 4");
    glazing.the_text = QStringList{QStringLiteral("a line")};
    const QByteArray bytes = stored_bytes(glazing);
    lines_view plain;
    plain.object_name = glazing.object_name;
    set_frame(plain, 0, 1000, 8000, 2000);
    plain.the_text = glazing.the_text;
    plain.the_color = glazing.the_color;
    EXPECT_EQ(bytes, stored_bytes(plain));
    auto& back = add<glazing_view>("Glazing view", "B");
    load_bytes(back, bytes, program_object_version);
    EXPECT_EQ(back.the_text, glazing.the_text);
    EXPECT_TRUE(back.component_string.isEmpty());
    EXPECT_EQ(back.interior_text, QStringLiteral("Interior"));
}

}  // namespace
