/*
 * Runs the dataset class against a live MariaDB server, checking how it posts, navigates, moves
 * blobs and refuses changes, and how a table model and grid follow its current row. The
 * server-backed tests share one fixture and run twice, once for each driver, so an expectation has
 * to hold for both. A dataset borrows the fixture's connection and has to be opened before its
 * rows can be read; a change then goes through append or edit, set_field and post. The final test
 * covers mouse dragging on the grid with an in-memory database and needs no server.
 */
#include "engine/config_db_dataset.h"
#include "engine/config_db_grid.h"
#include "engine/config_db_schema.h"
#include "foundation/sql_connection_string.h"
#include "test_support/mariadb_server.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// The queries on the MariaDB server, over QMYSQL with the MySQL tables and over ODBC with the
// SQL Server statements' quoting (the server in ANSI_QUOTES mode).
class config_db_dataset_test : public ::testing::TestWithParam<bool> {
protected:
    // Gives each test a new database, so row counts and idx values start afresh. A fatal assertion
    // here makes GoogleTest skip the test body. With the parameter false, the schema code creates
    // the tables; with true, they are written out below.
    void SetUp() override
    {
        mariadb_server& server = mariadb_server::shared();
        ASSERT_TRUE(server.running()) << server.failure().toStdString();
        const sql_connection_settings settings = server.fresh_database(QStringLiteral("datasets"));
        if (!GetParam()) {
            ASSERT_TRUE(connection.open(settings)) << connection.last_error().toStdString();
            ASSERT_TRUE(config_db_schema::generate_tables(connection)) << connection.last_error().toStdString();
            return;
        }
        QString error;
        const auto odbc = settings_from_connection_string(
            QStringLiteral("Provider=MSDASQL;DRIVER={MariaDB Unicode};SOCKET=%1;UID=root").arg(settings.socket),
            settings.database, error);
        ASSERT_TRUE(odbc) << error.toStdString();
        ASSERT_TRUE(connection.open(*odbc)) << connection.last_error().toStdString();
        // The mode belongs to the session, so it has to be set after opening and on this same
        // connection. Without it MariaDB reads a double-quoted name such as "zuna" as a string and
        // not as a table.
        ASSERT_TRUE(connection.exec(QStringLiteral("SET SESSION sql_mode = 'ANSI_QUOTES'")));
        // Numbering starts at 59, so the first configuration appended gets idx 59, the next 60 and
        // then 61; the tests rely on these numbers with both drivers.
        ASSERT_TRUE(connection.exec(QStringLiteral(
            "create table zuna (idx int not null auto_increment primary key, filename varchar(100), "
            "description varchar(255), tag varchar(255), date datetime, material varchar(255), generation float "
            "not null, size int, sample_index int) auto_increment=59")));
        ASSERT_TRUE(connection.exec(QStringLiteral(
            "create table zuna_blob (idx int not null auto_increment primary key, configuration_idx int not null, "
            "data longblob)")));
    }
    // Appends and posts one row, stopping at the first step that fails so that last_error can be
    // shown by the caller. The generation is set because its column is not null and has no default
    // in the table created above.
    bool append_configuration(sql_dataset& query, const QString& name)
    {
        return query.append() && query.set_field(QStringLiteral("filename"), name)
               && query.set_field(QStringLiteral("generation"), 1.0) && query.post();
    }
    // Declared in the fixture, so it outlives the datasets, which are locals of the test bodies.
    sql_connection connection;
    QTemporaryDir folder;
};

TEST_P(config_db_dataset_test, appended_and_edited_rows_are_posted_and_stay_current)
{
    sql_dataset query(connection, QStringLiteral("select * from zuna"));
    ASSERT_TRUE(query.open()) << query.last_error().toStdString();
    EXPECT_TRUE(query.is_empty());
    // With no rows there is no current row, which is reported as -1 and not 0.
    EXPECT_EQ(query.row(), -1);
    // Attached after open, so only signals from the two appends are counted. The check below asks
    // for at least two, as one append may announce its rows more than once.
    QSignalSpy replaced(&query, &sql_dataset::rows_replaced);
    ASSERT_TRUE(append_configuration(query, QStringLiteral("first"))) << query.last_error().toStdString();
    // Both kinds of quote would end a literal early if the name were pasted into the statement
    // text.
    ASSERT_TRUE(append_configuration(query, QStringLiteral("Glas \"A\" 'B'"))) << query.last_error().toStdString();
    EXPECT_GE(replaced.count(), 2);
    EXPECT_EQ(query.record_count(), 2);
    EXPECT_EQ(query.row(), 1);
    // Field names match regardless of case. This is the second row, hence 59 + 1 = 60.
    EXPECT_EQ(query.field(QStringLiteral("IDX")).toInt(), 60);
    EXPECT_EQ(query.text(QStringLiteral("filename")), QStringLiteral("Glas \"A\" 'B'"));

    ASSERT_TRUE(query.first());
    ASSERT_TRUE(query.edit());
    ASSERT_TRUE(query.set_field(QStringLiteral("description"), QStringLiteral("low-e")));
    // The new value can be read back before it is posted.
    EXPECT_EQ(query.text(QStringLiteral("description")), QStringLiteral("low-e"));
    // An unknown field is refused without ending the edit, as the post that follows still stores
    // the description.
    EXPECT_FALSE(query.set_field(QStringLiteral("no_such_field"), 1));
    ASSERT_TRUE(query.post()) << query.last_error().toStdString();
    // Posting an edit stays on the edited row, here 0, and does not jump to the last one.
    EXPECT_EQ(query.row(), 0);
    // Read through the connection and not the dataset, which shows that the value reached the
    // server.
    EXPECT_EQ(connection.select_value(QStringLiteral("select description from zuna where idx = 59"))
                  .value_or(QVariant())
                  .toString(),
              QStringLiteral("low-e"));

    // A cancelled change leaves the row as it was.
    ASSERT_TRUE(query.edit());
    ASSERT_TRUE(query.set_field(QStringLiteral("description"), QStringLiteral("lost")));
    query.cancel();
    EXPECT_EQ(query.text(QStringLiteral("description")), QStringLiteral("low-e"));

    // A row the statement does not select is shown after its rows once posted.
    query.set_statement(QStringLiteral("select * from zuna where filename = ?"), {QStringLiteral("Glas \"A\" 'B'")});
    ASSERT_TRUE(query.open());
    ASSERT_EQ(query.record_count(), 1);
    ASSERT_TRUE(append_configuration(query, QStringLiteral("third")));
    EXPECT_EQ(query.record_count(), 2);
    // The filter on filename does not match "third", yet its row is the current one and carries
    // the idx the server assigned.
    EXPECT_EQ(query.field(QStringLiteral("idx")).toInt(), 61);
}

TEST_P(config_db_dataset_test, navigation_marks_both_ends)
{
    sql_dataset query(connection, QStringLiteral("select * from zuna order by idx"));
    ASSERT_TRUE(query.open());
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(append_configuration(query, QString::fromLatin1(name)));
    ASSERT_TRUE(query.refresh());
    ASSERT_TRUE(query.first());
    EXPECT_TRUE(query.bof());
    EXPECT_FALSE(query.prior());
    QStringList seen;
    // Relies on first() having cleared the end mark. Calling next() on row 2 sets eof without
    // leaving that row, so all three names are collected and row() is still 2 afterwards.
    for (; !query.eof(); query.next())
        seen << query.text(QStringLiteral("filename"));
    EXPECT_EQ(seen, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(query.row(), 2);
    EXPECT_TRUE(query.locate(QStringLiteral("filename"), QStringLiteral("b")));
    EXPECT_EQ(query.row(), 1);
    // A search that finds nothing leaves the current row where it was, at 1.
    EXPECT_FALSE(query.locate(QStringLiteral("filename"), QStringLiteral("d")));
    EXPECT_EQ(query.row(), 1);
    // Rows run from 0 to 2, so 3 is just past the end.
    EXPECT_FALSE(query.move_to(3));
    query.close();
    EXPECT_FALSE(query.is_open());
    EXPECT_FALSE(query.field(QStringLiteral("filename")).isValid());
}

TEST_P(config_db_dataset_test, blobs_go_through_files_byte_for_byte)
{
    QByteArray content;
    // The factor 7 is odd, so the low byte runs through all 256 values, including zero, line ends
    // and quotes. The 70000 bytes also exceed the 65535 that a plain BLOB column holds.
    for (int i = 0; i < 70000; ++i)
        content.append(char(i * 7));
    const QString source = folder.filePath(QStringLiteral("content.kq2"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the buffered bytes; otherwise the load below could read a shortened file.
    file.close();

    sql_dataset blobs(connection);
    blobs.set_statement(QStringLiteral("select * from zuna_blob where configuration_idx = ?"), {59});
    ASSERT_TRUE(blobs.open());
    ASSERT_TRUE(blobs.append());
    EXPECT_EQ(blobs.load_blob_from_file(QStringLiteral("data"), source), content.size());
    ASSERT_TRUE(blobs.set_field(QStringLiteral("configuration_idx"), 59));
    ASSERT_TRUE(blobs.post()) << blobs.last_error().toStdString();
    EXPECT_EQ(blobs.load_blob_from_file(QStringLiteral("data"), folder.filePath(QStringLiteral("missing"))), -1);

    // Reopening fetches the row from the server, so the comparison does not rest on bytes kept
    // from the load.
    blobs.close();
    ASSERT_TRUE(blobs.open());
    ASSERT_EQ(blobs.record_count(), 1);
    const QString copy = folder.filePath(QStringLiteral("copy.kq2"));
    ASSERT_TRUE(blobs.save_blob_to_file(QStringLiteral("data"), copy));
    QFile back(copy);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a mismatch does not print both arrays.
    EXPECT_TRUE(back.readAll() == content);
}

TEST_P(config_db_dataset_test, a_read_only_query_refuses_every_change)
{
    // Inserted through the connection, because the read-only dataset could not add the row itself.
    ASSERT_TRUE(connection.exec(QStringLiteral("insert into zuna (filename, generation) values (?, 1)"),
                                {QStringLiteral("kept")}));
    sql_dataset query(connection, QStringLiteral("select * from zuna"));
    query.set_read_only(true);
    ASSERT_TRUE(query.open());
    EXPECT_FALSE(query.append());
    EXPECT_FALSE(query.edit());
    EXPECT_EQ(query.last_error(), QStringLiteral("The query is read-only."));
    EXPECT_FALSE(query.set_field(QStringLiteral("filename"), QStringLiteral("changed")));
    EXPECT_EQ(query.text(QStringLiteral("filename")), QStringLiteral("kept"));
    // Rows without their idx could not be posted back: no change starts.
    sql_dataset names(connection, QStringLiteral("select filename from zuna"));
    ASSERT_TRUE(names.open());
    EXPECT_FALSE(names.editable());
    EXPECT_FALSE(names.edit());
    EXPECT_EQ(names.last_error(), QStringLiteral("The row has no idx to post a change by."));
    // A statement the server refuses leaves the query closed with the server's reason.
    query.set_statement(QStringLiteral("select * from no_such_table"));
    EXPECT_FALSE(query.open());
    // Only checked for being non-empty, since the wording comes from the server and driver.
    EXPECT_FALSE(query.last_error().isEmpty());
    EXPECT_FALSE(query.is_open());
}

TEST_P(config_db_dataset_test, the_grid_shows_the_rows_and_keeps_the_current_row)
{
    sql_dataset query(connection, QStringLiteral("select * from zuna order by idx"));
    ASSERT_TRUE(query.open());
    for (const char* name : {"a", "b"})
        ASSERT_TRUE(append_configuration(query, QString::fromLatin1(name)));
    sql_dataset blobs(connection, QStringLiteral("select * from zuna_blob"));
    ASSERT_TRUE(connection.exec(QStringLiteral("insert into zuna_blob (configuration_idx, data) values (59, ?)"),
                                {QByteArray("xyz")}));
    ASSERT_TRUE(blobs.open());

    sql_dataset_model source;
    // The columns are fixed by name and need not exist in the dataset: zuna has no data field and
    // zuna_blob has no filename, yet the model keeps three columns for both.
    source.set_columns({QStringLiteral("idx"), QStringLiteral("filename"), QStringLiteral("data")});
    config_db_grid grid;
    grid.set_source(&source);
    source.set_dataset(&query);
    ASSERT_EQ(source.rowCount(), 2);
    EXPECT_EQ(source.columnCount(), 3);
    EXPECT_EQ(source.headerData(1, Qt::Horizontal).toString(), QStringLiteral("filename"));
    source.set_title(QStringLiteral("FILENAME"), QStringLiteral("Name"));
    EXPECT_EQ(source.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(source.data(source.index(0, 1)).toString(), QStringLiteral("a"));
    // The last append left the query on row 1, and the grid takes that over when the dataset is
    // bound. The next lines check both directions: a click-like change moves the query, and moving
    // the query moves the grid.
    EXPECT_EQ(grid.currentIndex().row(), 1);
    grid.setCurrentIndex(source.index(0, 0));
    EXPECT_EQ(query.row(), 0);
    query.last();
    EXPECT_EQ(grid.currentIndex().row(), 1);

    // The same source bound to another query.
    source.set_dataset(&blobs);
    ASSERT_EQ(source.rowCount(), 1);
    // A blob cell shows a placeholder and not its content "xyz".
    EXPECT_EQ(source.data(source.index(0, 2)).toString(), QStringLiteral("(BLOB)"));
    EXPECT_EQ(source.data(source.index(0, 1)).toString(), QString());
}

// The parameter's name becomes the suffix of each test name, telling a failure over ODBC from one
// over MySQL.
INSTANTIATE_TEST_SUITE_P(servers, config_db_dataset_test, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "odbc" : "mysql"; });

}  // namespace

namespace {

// A press on a grid row makes it current and starts a drag once the mouse has moved the usual
// distance, or at once on the first move where the grid asks for that; where the drag ends is
// reported.
TEST(config_db_grid_drag, a_press_and_a_move_start_the_drag)
{
    sql_connection connection;
    sql_connection_settings memory;
    memory.database = QStringLiteral(":memory:");
    ASSERT_TRUE(connection.open(memory));
    ASSERT_TRUE(connection.exec(QStringLiteral("create table layer_stack (idx integer primary key, description text)")));
    ASSERT_TRUE(connection.exec(QStringLiteral("insert into layer_stack (description) values ('a'), ('b'), ('c')")));
    sql_dataset stacks(connection, QStringLiteral("select * from layer_stack"));
    ASSERT_TRUE(stacks.open());
    sql_dataset_model source;
    source.set_dataset(&stacks);
    config_db_grid grid;
    grid.resize(300, 200);
    grid.set_source(&source);
    // Shown before the row's rectangle is taken, so that the point lies on a laid-out row. The
    // rectangle is in viewport coordinates, which is why the events go to the viewport.
    grid.show();
    QSignalSpy dropped(&grid, &config_db_grid::row_dropped);
    const QPoint row_1 = grid.visualRect(source.index(1, 1)).center();
    // Presses on row 1 and moves sideways by the given distance. Where a drag is expected, the
    // release is queued before the move is sent, since sending the move does not return until the
    // drag has ended.
    const auto press_and_move = [&](int distance, bool drags) {
        // A drag runs until the button is released.
        if (drags)
            QTimer::singleShot(0, &grid, [&grid] {
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5),
                                    grid.viewport()->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::NoButton,
                                    Qt::NoModifier);
                QApplication::sendEvent(grid.viewport(), &release);
            });
        QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, row_1);
        // Built by hand so that the left button counts as held; a move itself changes no button,
        // hence NoButton as its cause.
        QMouseEvent move(QEvent::MouseMove, QPointF(row_1 + QPoint(distance, 0)),
                         grid.viewport()->mapToGlobal(QPointF(row_1 + QPoint(distance, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
        // Ends the press where no drag began. After a drag it is a second release, which must not
        // report another drop.
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, row_1 + QPoint(distance, 0));
    };
    press_and_move(1, false);
    EXPECT_EQ(stacks.row(), 1);
    EXPECT_EQ(dropped.count(), 0);
    // Two pixels past the platform's distance: with a distance of 10, the move is 12.
    press_and_move(QApplication::startDragDistance() + 2, true);
    EXPECT_EQ(dropped.count(), 1);
    grid.set_drag_at_once(true);
    // The same single pixel that started nothing before now starts a drag. The spy's count is
    // cumulative, so it goes from 1 to 2.
    press_and_move(1, true);
    EXPECT_EQ(dropped.count(), 2);
}

}  // namespace
