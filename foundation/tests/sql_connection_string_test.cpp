// Connection texts of the settings turned into connection settings and the server's name in
// messages, date-time texts in the system's format syntax, and a login that cannot succeed failing
// within its time-out.

#include "foundation/date_time_format.h"
#include "foundation/sql_connection_string.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

// The Provider key chooses the form of the settings. SQLNCLI and MSDASQL strings become one ODBC
// text held in the database field, MariaDB fills host, port, user and password separately, and
// SQLite keeps only its file path. The second argument names the database to use; when it is
// empty, the one in the string stands.
TEST(sql_connection_string, providers_give_their_drivers_and_name_the_server_without_the_password)
{
    QString error;
    const auto sql_server = settings_from_connection_string(
        QStringLiteral("Provider=SQLNCLI.1;Data Source=line-pc\\SQLEXPRESS;Initial Catalog=Runtime;User ID=sa;"
                       "Password=se;cret;Persist Security Info=True"),
        QString(), error);
    ASSERT_TRUE(sql_server.has_value()) << error.toStdString();
    EXPECT_EQ(sql_server->kind, sql_server_kind::sql_server);
    // "se" ends at the ";" the way ADO reads it; "cret" is a key without a value and is dropped.
    EXPECT_EQ(sql_server->database, QStringLiteral("Driver=FreeTDS;Server=line-pc\\SQLEXPRESS;Database=Runtime;"
                                                   "UID=sa;PWD=se;TDS_Version=7.4"));
    // The string gives no time-out, so this is the default; the test with the closed port below
    // depends on it being short.
    EXPECT_EQ(sql_server->login_timeout_seconds, 5);
    // A message names the server without the password.
    EXPECT_EQ(sql_server_name(*sql_server),
              QStringLiteral("Driver=FreeTDS;Server=line-pc\\SQLEXPRESS;Database=Runtime;UID=sa;TDS_Version=7.4"));

    // The quotes belong to the connection string and are removed. "(local)" becomes localhost and
    // the number after the comma the port. ODBC needs braces around a value with ";" or "}", and a
    // closing brace inside is doubled, so a;b} is written {a;b}}}.
    const auto quoted = settings_from_connection_string(
        QStringLiteral("Provider=SQLNCLI10;Data Source=\"(local),1433\";Password=\"a;b}\";User ID=op"),
        QStringLiteral("TOVRA"), error);
    ASSERT_TRUE(quoted.has_value());
    EXPECT_EQ(quoted->database, QStringLiteral("Driver=FreeTDS;Server=localhost;Port=1433;Database=TOVRA;UID=op;"
                                               "PWD={a;b}}};TDS_Version=7.4"));
    // The password is left out as a whole attribute, although it contains a ";" itself; cutting
    // the text at the first ";" would leave a piece of it in the message.
    EXPECT_EQ(sql_server_name(*quoted),
              QStringLiteral("Driver=FreeTDS;Server=localhost;Port=1433;Database=TOVRA;UID=op;TDS_Version=7.4"));

    // Integrated security turns into Trusted_Connection and no user or password is written. The
    // server "." becomes localhost while the instance name after the backslash is kept.
    const auto integrated = settings_from_connection_string(
        QStringLiteral("Provider=SQLNCLI.1;Integrated Security=SSPI;Data Source=.\\SQL2008"), QStringLiteral("Runtime"),
        error);
    ASSERT_TRUE(integrated.has_value());
    EXPECT_EQ(integrated->database, QStringLiteral("Driver=FreeTDS;Server=localhost\\SQL2008;Database=Runtime;"
                                                   "Trusted_Connection=Yes;TDS_Version=7.4"));

    // The string's own driver is used here, without its braces, and no TDS_Version is added. The
    // database passed as argument replaces "old" from the string.
    const auto odbc = settings_from_connection_string(
        QStringLiteral("Provider=MSDASQL;Driver={MariaDB Unicode};Socket=/tmp/s.sock;Database=old"),
        QStringLiteral("tovra"), error);
    ASSERT_TRUE(odbc.has_value());
    // The kind stands for the way through ODBC, so it is sql_server even with a MariaDB driver.
    EXPECT_EQ(odbc->kind, sql_server_kind::sql_server);
    EXPECT_EQ(odbc->database, QStringLiteral("Driver=MariaDB Unicode;Socket=/tmp/s.sock;Database=tovra"));

    // The port follows a colon here, unlike the comma of the SQL Server strings.
    const auto mariadb = settings_from_connection_string(
        QStringLiteral("Provider=MariaDB;Data Source=127.0.0.1:3307;User ID=line;Password=pw"), QStringLiteral("tovra"),
        error);
    ASSERT_TRUE(mariadb.has_value());
    EXPECT_EQ(mariadb->kind, sql_server_kind::mariadb);
    EXPECT_EQ(mariadb->host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(mariadb->port, 3307);
    EXPECT_EQ(mariadb->user, QStringLiteral("line"));
    EXPECT_EQ(mariadb->password, QStringLiteral("pw"));
    EXPECT_EQ(mariadb->database, QStringLiteral("tovra"));
    EXPECT_EQ(sql_server_name(*mariadb), QStringLiteral("127.0.0.1:3307"));

    // The file is the database, so the name "x" passed as argument has no effect.
    const auto sqlite =
        settings_from_connection_string(QStringLiteral("Provider=SQLite;Data Source=/data/mirror.db"), QStringLiteral("x"), error);
    ASSERT_TRUE(sqlite.has_value());
    EXPECT_EQ(sqlite->kind, sql_server_kind::sqlite);
    EXPECT_EQ(sqlite->database, QStringLiteral("/data/mirror.db"));
    EXPECT_EQ(sql_server_name(*sqlite), QStringLiteral("/data/mirror.db"));

    // An unknown provider, a MariaDB string with neither server nor socket and an SQLite string
    // without a file give no settings, and the reason is put into the error text.
    for (const char* refused : {"Provider=Oracle;Data Source=x", "Provider=MariaDB;User ID=root", "Provider=SQLite"}) {
        EXPECT_FALSE(settings_from_connection_string(QLatin1String(refused), QStringLiteral("db"), error).has_value())
            << refused;
        EXPECT_FALSE(error.isEmpty()) << refused;
    }
}

// The password taken out of a string and joined back: the rest stands as written, and the joined
// string gives the connection the original gave, whatever the password holds.
TEST(sql_connection_string, a_password_taken_out_and_joined_back_connects_as_before)
{
    // A string as written, what is left of it once the password is taken out, and the bare
    // password without quoting.
    struct split_case {
        const char* text;
        const char* shown;
        const char* password;
    };
    // The key may be Password or PWD in any case and at any place. Blanks around the value are
    // dropped, and a quote doubled inside quotes stands for one: 'it''s' gives it's, and """q"
    // gives "q. An unquoted value ends at the first ";", so "cret" stays behind in the shown text.
    const split_case cases[] = {
        {"Provider=SQLNCLI.1;Data Source=pc;User ID=sa;Password=se;cret;Persist Security Info=True",
         "Provider=SQLNCLI.1;Data Source=pc;User ID=sa;cret;Persist Security Info=True", "se"},
        {"Provider=SQLNCLI10;Data Source=\"(local),1433\";Password=\"a;b}\";User ID=op",
         "Provider=SQLNCLI10;Data Source=\"(local),1433\";User ID=op", "a;b}"},
        {"PWD= 'it''s' ;Provider=MariaDB;Data Source=h:3307;User ID=line", "Provider=MariaDB;Data Source=h:3307;User ID=line",
         "it's"},
        {"Provider=MariaDB;Socket=/s;password=\"\"\"q\";User=u;", "Provider=MariaDB;Socket=/s;User=u", "\"q"},
        {"Provider=MariaDB;Socket=/s;User=u;Password= lead", "Provider=MariaDB;Socket=/s;User=u", "lead"},
        {"Provider=MSDASQL;Driver={MariaDB Unicode};PWD=p w;Socket=/s", "Provider=MSDASQL;Driver={MariaDB Unicode};Socket=/s",
         "p w"},
        {"Provider=SQLite;Data Source=/data/mirror.db", "Provider=SQLite;Data Source=/data/mirror.db", ""},
        {"Password=only", "", "only"},
    };
    for (const split_case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const connection_string_parts parts = split_connection_password(text);
        EXPECT_EQ(parts.shown, QString::fromUtf8(c.shown)) << c.text;
        EXPECT_EQ(parts.password, QString::fromUtf8(c.password)) << c.text;
        // The joined text is not compared with the original, since the password moves to the end
        // and its quoting may change. What has to survive is the password and the connection it
        // gives.
        const QString joined = join_connection_password(parts.shown, parts.password);
        EXPECT_EQ(split_connection_password(joined).password, parts.password) << c.text;
        QString error;
        const auto before = settings_from_connection_string(text, QString(), error);
        const auto after = settings_from_connection_string(joined, QString(), error);
        // Strings without a usable provider, such as "Password=only", give no settings and must
        // still give none after joining. This check also makes it valid to read "after" below once
        // "before" is known to hold a value.
        ASSERT_EQ(before.has_value(), after.has_value()) << c.text;
        if (!before)
            continue;
        // ODBC gets the same attributes; the joined password stands last and is named PWD.
        QStringList before_attributes = before->database.split(u';');
        QStringList after_attributes = after->database.split(u';');
        // Sorting removes the difference in order. A braced password with a ";" is cut into two
        // pieces by the split, PWD={a and b}}}, but in the same way on both sides.
        before_attributes.sort();
        after_attributes.sort();
        EXPECT_EQ(after_attributes, before_attributes) << c.text;
        EXPECT_EQ(after->password, before->password) << c.text;
        EXPECT_EQ(after->user, before->user) << c.text;
        EXPECT_EQ(after->host, before->host) << c.text;
    }
    // A password of spaces and quotes only is quoted.
    EXPECT_EQ(split_connection_password(join_connection_password(QStringLiteral("A=1"), QStringLiteral(" '{ "))).password,
              QStringLiteral(" '{ "));

    // A string that arrives without its password keeps the held one only when it names the same.
    const QString held = QStringLiteral("Provider=MariaDB;Socket=/s;User=u;Password=p");
    // Apart from the password both strings are equal, so the held one comes back whole.
    EXPECT_EQ(connection_string_keeping_password(QStringLiteral("Provider=MariaDB;Socket=/s;User=u"), held), held);
    // Another socket may be another server, so the held password is not carried over to it.
    EXPECT_EQ(connection_string_keeping_password(QStringLiteral("Provider=MariaDB;Socket=/other;User=u"), held),
              QStringLiteral("Provider=MariaDB;Socket=/other;User=u"));
    // A password that arrives with the string wins over the held one.
    EXPECT_EQ(connection_string_keeping_password(QStringLiteral("Provider=MariaDB;Socket=/s;User=u;PWD=new"), held),
              QStringLiteral("Provider=MariaDB;Socket=/s;User=u;PWD=new"));
}

TEST(sql_connection_string, freetds_login_to_a_closed_port_fails_within_the_time_out)
{
    // A port that was free a moment ago: nothing listens there.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    // The zeroed address leaves the port at 0, which asks the system to choose a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    // Only after the bind is the chosen port known; it is read back here, while the socket is
    // still open, and converted from network byte order.
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);
    ::close(probe);
    QString error;
    const auto settings = settings_from_connection_string(
        QStringLiteral("Provider=SQLNCLI.1;Data Source=127.0.0.1,%1;User ID=sa;Password=x").arg(port),
        QStringLiteral("Runtime"), error);
    ASSERT_TRUE(settings.has_value());
    sql_connection connection;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(connection.open(*settings));
    // The limit in milliseconds leaves some slack above the login time-out of 5 seconds.
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_FALSE(connection.last_error().isEmpty());
}

TEST(date_time_format, format_texts_of_the_system_syntax)
{
    // Only the two formats that "c" refers to are set; separators and the names of days and months
    // come from the defaults.
    format_settings settings;
    settings.short_date_format = QStringLiteral("dd.MM.yyyy");
    settings.long_time_format = QStringLiteral("HH:mm:ss");
    // Single-digit minutes, seconds and month tell padded from unpadded fields, and 45 ms must
    // come out as 045.
    const QDateTime afternoon(QDate(2011, 4, 12), QTime(15, 5, 9, 45));
    const QDateTime midnight(QDate(2020, 1, 1), QTime(0, 0));
    // The quoted slashes are literal text, so they stay slashes where a bare "/" turns into the
    // separator of the settings.
    const QString us = QStringLiteral("mm\"/\"dd\"/\"yyyy hh:mm:ss AM/PM");
    // A null format stands for the long one above. An AM/PM marker anywhere in the format switches
    // the hours to the twelve-hour clock, where 15 becomes 03 and midnight 12, and the marker's
    // own spelling decides between "pm", "PM" and "a". "c" gives the short date and adds the long
    // time only when it is not midnight.
    const struct {
        const char* format;
        QDateTime moment;
        const char* text;
    } cases[] = {
        {nullptr, afternoon, "04/12/2011 03:05:09 PM"},
        {nullptr, midnight, "01/01/2020 12:00:00 AM"},
        {"yyyy-mm-dd hh:nn:ss.zzz", afternoon, "2011-04-12 15:05:09.045"},
        // "/" is the date separator of the settings; "m" after an hour is the minute.
        {"d/m/yy h:m", afternoon, "12.4.11 15:5"},
        {"dddd, d. mmmm yyyy", afternoon, "Tuesday, 12. April 2011"},
        {"ddd mmm", afternoon, "Tue Apr"},
        {"hh:mm am/pm 'at' \"line\"", afternoon, "03:05 pm at line"},
        {"h a/p", midnight, "12 a"},
        {"hh ampm", afternoon, "03 PM"},
        {"c", midnight, "01.01.2020"},
        {"c", afternoon, "12.04.2011 15:05:09"},
        {"yyyymmdd_hhnnss", afternoon, "20110412_150509"},
    };
    for (const auto& c : cases) {
        const QString format = c.format ? QString::fromLatin1(c.format) : us;
        EXPECT_EQ(format_date_time(format, c.moment, settings), QString::fromLatin1(c.text)) << format.toStdString();
    }
}
