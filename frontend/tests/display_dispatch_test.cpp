#include "frontend/tests/frontend_fixture.h"

#include "coating_line/line_image.h"
#include "coating_line/results_tab.h"
#include "objects/object_printing.h"
#include "views/report_w.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>

namespace {

// Answers the print dialog with OK at once.
class confirming_printer_dialogs final : public printer_dialogs {
public:
    int shown = 0;
    bool print_dialog(QPrinter&) override { return ++shown > 0; }
    void printer_setup_dialog(QPrinter&) override {}
};

class display_dispatch_test : public operator_window_test {
protected:
    void TearDown() override
    {
        remove_report_window();
        operator_window_test::TearDown();
    }

    // The window on its Spectra page with a picture of the given size, all black.
    Tfrontend_tovra& window_with_picture(QSize size)
    {
        Tfrontend_tovra& w = create_window();
        w.PageControl->setCurrentWidget(w.spectra);
        w.spectra_image->picture = QImage(size, QImage::Format_RGB32);
        w.spectra_image->picture.fill(Qt::black);
        return w;
    }
    QString viewer_folder() const { return folders.base() + "viewer"; }
    QStringList viewer_files() const { return QDir(viewer_folder()).entryList(QDir::Files, QDir::Name); }
    static QStringList all_files(const QString& folder)
    {
        QStringList files;
        for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            files << info.filePath();
            if (info.isDir())
                files << all_files(info.filePath());
        }
        return files;
    }

    // The printed PDF rendered by pdftoppm at 30 dots per inch.
    QImage print_to_pdf(Tfrontend_tovra& w)
    {
        auto service = std::make_unique<confirming_printer_dialogs>();
        confirming_printer_dialogs& answers = *service;
        std::unique_ptr<printer_dialogs> former = install_printer_dialogs(std::move(service));
        QPrinter& printer = the_printer();
        const QString pdf = folders.base() + "printed.pdf";
        QFile::remove(pdf);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setFullPage(true);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        w.menu_entry("Print")->trigger();
        EXPECT_EQ(answers.shown, 1);
        install_printer_dialogs(std::move(former));
        if (!QFile::exists(pdf))
            return QImage();
        QProcess pdftoppm;
        pdftoppm.start("pdftoppm", {"-r", "30", "-png", "-singlefile", pdf, folders.base() + "page"});
        if (!pdftoppm.waitForFinished(-1) || pdftoppm.exitCode() != 0) {
            ADD_FAILURE() << "pdftoppm (poppler-utils) failed";
            return QImage();
        }
        return QImage(folders.base() + "page.png");
    }
    static bool black(const QImage& page, int x, int y) { return qGray(page.pixel(x, y)) < 60; }
};

TEST_F(display_dispatch_test, drawing_gives_the_tick_back_as_it_found_it)
{
    Tfrontend_tovra& w = create_window();
    w.PageControl->setCurrentWidget(w.spectra);
    w.go_online();
    w.update_graph();
    EXPECT_TRUE(w.Timer1->isActive());
    w.Timer1->stop();
    w.update_graph();
    EXPECT_FALSE(w.Timer1->isActive()) << "a drawing inside the tick leaves it off";
}

TEST_F(display_dispatch_test, a_portrait_picture_fills_the_page_height_a_wide_one_its_width)
{
    Tfrontend_tovra& portrait = window_with_picture({100, 200});
    QImage page = print_to_pdf(portrait);
    ASSERT_FALSE(page.isNull());
    // A4 landscape at 30 dots per inch: 351 x 248; the picture 124 wide, from the top left.
    ASSERT_NEAR(page.width(), 351, 2);
    EXPECT_TRUE(black(page, 5, 5));
    EXPECT_TRUE(black(page, 5, page.height() - 3)) << "down to the bottom";
    EXPECT_TRUE(black(page, 118, page.height() / 2));
    EXPECT_FALSE(black(page, 130, page.height() / 2));
    EXPECT_FALSE(black(page, 300, 5));

    end_window();
    Tfrontend_tovra& wide = window_with_picture({400, 100});
    page = print_to_pdf(wide);
    ASSERT_FALSE(page.isNull());
    // 351 wide, 87 high.
    EXPECT_TRUE(black(page, page.width() - 3, 5)) << "across the whole width";
    EXPECT_TRUE(black(page, 5, 82));
    EXPECT_FALSE(black(page, 5, 93));
}

TEST_F(display_dispatch_test, copy_graph_and_print_do_nothing_on_the_results_page)
{
    Tfrontend_tovra& w = window_with_picture({30, 20});
    QApplication::clipboard()->setText("before");
    w.menu_entry("Copy graph")->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(30, 20));

    QApplication::clipboard()->setText("before");
    w.PageControl->setCurrentWidget(w.results);
    w.menu_entry("Copy graph")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_TRUE(print_to_pdf(w).isNull()) << "the dialog is shown, nothing is printed";
}

TEST_F(display_dispatch_test, viewer_export_every_tick_with_skip_0_and_no_screenshot_of_the_results_page)
{
    Tfrontend_tovra& w = window_with_picture({60, 40});
    QDir().mkpath(viewer_folder());
    w.tovra_viewer_path = viewer_folder();
    w.tovra_viewer_timer_events_skipped = 0;
    w.store.poi_results.append_result();
    w.store.poi_results.current_record->vn = "VN1";
    w.generate_screenshots_for_viewers();
    EXPECT_EQ(viewer_files(), (QStringList{"screenshot.png", "tovra_results.xlsx"}));
    EXPECT_EQ(QImage(viewer_folder() + "/screenshot.png").size(), QSize(60, 40));

    // The next tick replaces both; on the Results page the workbook comes, no new screenshot.
    QFile::remove(viewer_folder() + "/screenshot.png");
    QFile::remove(viewer_folder() + "/tovra_results.xlsx");
    w.PageControl->setCurrentWidget(w.results);
    w.generate_screenshots_for_viewers();
    EXPECT_EQ(viewer_files(), QStringList{"tovra_results.xlsx"});

    // A negative number of skipped ticks skips none; 2 exports on every third tick.
    QFile::remove(viewer_folder() + "/tovra_results.xlsx");
    w.tovra_viewer_timer_events_skipped = -5;
    w.generate_screenshots_for_viewers();
    EXPECT_EQ(viewer_files(), QStringList{"tovra_results.xlsx"});
    w.tovra_viewer_timer_events_skipped = 2;
    w.tovra_viewer_export_timer_counter = 0;
    for (int tick = 1; tick <= 3; ++tick) {
        QFile::remove(viewer_folder() + "/tovra_results.xlsx");
        w.generate_screenshots_for_viewers();
        EXPECT_EQ(viewer_files().size(), tick == 3 ? 1 : 0) << tick;
    }
}

TEST_F(display_dispatch_test, an_empty_or_missing_viewer_folder_writes_nothing_anywhere)
{
    Tfrontend_tovra& w = window_with_picture({60, 40});
    w.tovra_viewer_timer_events_skipped = 0;
    const QStringList before = all_files(folders.base());
    const QStringList here_before = QDir::current().entryList(QDir::Files);
    w.tovra_viewer_path.clear();
    w.generate_screenshots_for_viewers();
    w.tovra_viewer_path = folders.base() + "missing";
    w.generate_screenshots_for_viewers();
    EXPECT_EQ(all_files(folders.base()), before);
    EXPECT_EQ(QDir::current().entryList(QDir::Files), here_before);
}

}  // namespace
