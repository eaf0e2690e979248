// The demonstration's page "Operator 1" at the window sizes of the installation's monitors: its
// labels, numbers and quality strings stand apart from each other, from the texts of its plots and
// from the plots' frames.

#include "frontend/tests/demo_installation_fixture.h"

#include "coating_line/line_image.h"
#include "foundation/plot/font_faces.h"
#include "test_support/recording_drawing_target.h"

#include <QRect>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

struct placed_text {
    QString text;
    QRect bounds;
};

// The texts of a drawing with the rectangles they cover (top-left at the reference point).
std::vector<placed_text> placed_texts(const recording_drawing_target& canvas)
{
    std::vector<placed_text> texts;
    for (const recorded_primitive& entry : canvas.entries(recorded_primitive::kind::text)) {
        const QSizeF size = text_size(entry.font, entry.text);
        texts.push_back({entry.text, QRect(entry.points.front(), QSize(int(std::ceil(size.width())),
                                                                        int(std::ceil(size.height()))))});
    }
    return texts;
}

QRect pixel_rect(const spectrum_position& r, const QSize& image)
{
    return QRect(int(std::lround(image.width() * r.x / 100)), int(std::lround(image.height() * r.y / 100)),
                 int(std::lround(image.width() * r.width / 100)), int(std::lround(image.height() * r.height / 100)));
}

TEST_F(demo_installation_test, operator_1_lays_out_its_texts_apart_at_both_monitor_sizes)
{
    Tfrontend_tovra* const run = window_after_a_run_of_the_line();
    ASSERT_TRUE(run);
    Tfrontend_tovra& w = *run;
    operator_page_data& page = w.operator_page_1;

    for (const QSize window_size : {QSize(1600, 1000), QSize(1280, 800)}) {
        SCOPED_TRACE(QString("%1 x %2").arg(window_size.width()).arg(window_size.height()).toStdString());
        w.resize(window_size);
        w.show();
        QCoreApplication::processEvents();
        const QSize image = w.op_image1->size();
        ASSERT_GT(image.height(), window_size.height() / 2);
        w.this_operator_page = &page;

        // The page's own texts are those drawn without its plots; the plots' texts follow.
        recording_drawing_target own_only;
        const auto plots = std::tuple(page.operator_page_no_history_plots, page.operator_page_no_profiles,
                                      page.operator_page_no_spectra);
        page.operator_page_no_history_plots = page.operator_page_no_profiles = page.operator_page_no_spectra = 0;
        w.draw_operator_page(own_only, image.width(), image.height());
        std::tie(page.operator_page_no_history_plots, page.operator_page_no_profiles, page.operator_page_no_spectra) =
            plots;
        const size_t own = own_only.entries(recorded_primitive::kind::text).size();
        recording_drawing_target canvas;
        w.draw_operator_page(canvas, image.width(), image.height());
        const std::vector<placed_text> texts = placed_texts(canvas);
        ASSERT_GE(texts.size(), own);
        EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const placed_text& t) { return t.text == "---"; }))
            << "every number has its value";

        std::vector<QRect> frames;
        for (int32_t i = 0; i < page.operator_page_no_history_plots; ++i)
            frames.push_back(pixel_rect(page.operator_page_history_position[size_t(i)], image));
        for (int32_t i = 0; i < page.operator_page_no_profiles; ++i)
            frames.push_back(pixel_rect(page.operator_page_profile_position[size_t(i)], image));
        for (int32_t i = 0; i < page.operator_page_no_spectra; ++i)
            frames.push_back(pixel_rect(page.operator_page_spectrum_position[size_t(i)], image));
        for (size_t i = 0; i < own; ++i) {
            const placed_text& a = texts[i];
            EXPECT_TRUE(QRect(QPoint(0, 0), image).contains(a.bounds)) << a.text.toStdString() << " leaves the page";
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(a.bounds.intersects(texts[j].bounds))
                    << '"' << a.text.toStdString() << "\" runs into \"" << texts[j].text.toStdString() << '"';
            for (const QRect& frame : frames)
                EXPECT_FALSE(a.bounds.intersects(frame)) << '"' << a.text.toStdString() << "\" runs into a plot";
        }
    }
}

}  // namespace
