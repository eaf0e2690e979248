// "POI info" on the demonstration, shown in the real message box: the store's lines one below the
// other, and the parameter names, each after its tab, standing apart in rows of ten.

#include "frontend/tests/demo_installation_fixture.h"

#include "foundation/user_dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace {

// Captures the text and font of the message box the menu entry opens, then lays that text out
// again in a QTextDocument and compares the rectangles of its blocks. The trigger does not return
// while the modal box is open, so a timer queued beforehand reads the label and accepts the box
// from within the box's own event loop.
TEST_F(demo_installation_test, poi_info_lays_out_its_lines_and_the_parameter_names_apart)
{
    Tfrontend_tovra& w = create_window();
    for (int i = 0; i < 8; ++i)
        w.store.poi_results.add_parameter(QStringLiteral("Extra_parameter_%1").arg(i));
    const QStringList names = w.store.poi_results.parameter_name;
    ASSERT_GT(names.size(), 10) << "two rows of names";

    QString shown;
    QFont font;
    // The scripted dialogs are kept and put back after the trigger; with them installed no real
    // box would open.
    std::unique_ptr<user_dialogs> scripted = install_user_dialogs(make_window_dialogs());
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        shown = label->text();
        font = label->font();
        box->accept();
    });
    w.menu_entry("Actions/POI info")->trigger();
    install_user_dialogs(std::move(scripted));
    // A failed assertion in the timer's function leaves only that function, so the test itself
    // stops here when nothing was captured.
    ASSERT_FALSE(shown.isEmpty());

    // The box's text laid out as the label lays it out: the place of every line and name.
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(shown);
    // Keyed by the whole text of a block, so a name is found only if it stands in a block of its
    // own.
    QHash<QString, QRectF> places;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        places.insert(block.text(), document.documentLayout()->blockBoundingRect(block));
    const QFontMetricsF metrics(font);
    const QString results_line = QStringLiteral("Number of results: %1").arg(w.store.poi_results.no_results());
    const QString parameters_line = QStringLiteral("Number of parameters: %1").arg(names.size());
    ASSERT_TRUE(places.contains(results_line)) << shown.toStdString();
    ASSERT_TRUE(places.contains(parameters_line)) << shown.toStdString();
    EXPECT_LT(places[results_line].top(), places[parameters_line].top());
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        ASSERT_TRUE(places.contains(names[i]));
        const QRectF place = places[names[i]];
        EXPECT_GT(place.top(), places[parameters_line].top());
        // Names 0, 10, 20 begin a row: name 10 must lie lower than name 9, and name 0 lower than
        // the parameters line.
        if (i % 10 == 0) {
            EXPECT_GT(place.top(), i == 0 ? places[parameters_line].top() : places[names[i - 1]].top())
                << "a new row after every tenth name";
            continue;
        }
        const QRectF before = places[names[i - 1]];
        EXPECT_EQ(place.top(), before.top());
        // The left edge must lie beyond the previous name's left edge plus its width in the same
        // font, so the two cannot touch.
        EXPECT_GT(place.left(), before.left() + metrics.horizontalAdvance(names[i - 1]))
            << "clear of " << names[i - 1].toStdString();
    }
}

}  // namespace
