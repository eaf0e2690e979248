#pragma once

// Product folders laid out in a temporary base folder, for every test of the coating-line model
// and of the operator program: tovra_path points at the folder and product names the product for
// the life of the fixture; afterwards the model's globals and the message board are as at start.

#include "coating_line/coating_line_globals.h"
#include "foundation/message_board.h"
#include "test_support/scripted_user_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <utility>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The base folder on its own, for tests that need more than one or none of the fixture's defaults.
class temporary_base_folder {
public:
    explicit temporary_base_folder(const QString& product_name = QStringLiteral("glass_a"))
    {
        tovra_path = dir_.path() + u'/';
        product = product_name;
        QDir().mkpath(product_folder());
    }
    ~temporary_base_folder() { reset_coating_line_globals(); }
    temporary_base_folder(const temporary_base_folder&) = delete;
    temporary_base_folder& operator=(const temporary_base_folder&) = delete;

    // The base folder with its closing "/".
    QString base() const { return dir_.path() + u'/'; }
    // base + "database/products/<product>/".
    QString product_folder() const { return base() + QStringLiteral("database/products/") + product + u'/'; }
    // The folders of a measuring head below the product's "measurements" folder.
    QString measurement_folder(const QString& head, const QString& sub) const
    {
        return product_folder() + QStringLiteral("measurements/") + head + u'/' + sub + u'/';
    }

    // Writes a file below the base folder (creating its folders), one line per entry with CR LF,
    // as the programs of the installation write them.
    void write(const QString& relative, const QStringList& lines) const { write_lines(base() + relative, lines); }
    void write_in_product(const QString& relative, const QStringList& lines) const
    {
        write_lines(product_folder() + relative, lines);
    }
    // A key-line settings file from key and value pairs.
    void write_settings(const QString& relative, std::initializer_list<std::pair<QString, QString>> settings) const
    {
        QStringList lines;
        for (const auto& [key, value] : settings)
            lines << key << value;
        write(relative, lines);
    }
    void write_bytes(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }
    // "objects.txt" of the product.
    void write_objects(const QStringList& names) const { write_in_product(QStringLiteral("objects.txt"), names); }
    // The four measurement folders of a head ("new", "in progress", "analyzed") and the product's
    // "new_results" folder.
    void make_head_folders(const QString& head) const
    {
        for (const char* sub : {"new", "in progress", "analyzed"})
            QDir().mkpath(measurement_folder(head, QString::fromLatin1(sub)));
        QDir().mkpath(product_folder() + QStringLiteral("measurements/new_results"));
    }

    static QStringList read_lines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(file.readAll());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = text.split(u'\n');
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    static void write_lines(const QString& path, const QStringList& lines)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        for (const QString& line : lines)
            file.write(line.toUtf8() + "\r\n");
    }

    QTemporaryDir dir_;
};

// A test with a product "glass_a" in a fresh base folder and a message board to read.
class product_folders_test : public testing::Test {
protected:
    temporary_base_folder folders;

    void SetUp() override
    {
        create_message_board();
        message_board->clear();
    }
    void TearDown() override { destroy_message_board(); }

    static QStringList board_lines() { return message_board ? message_board->lines() : QStringList(); }
    // The intake takes a result file only once it has not changed for a second: lets the files
    // written so far become ready.
    static void let_result_files_settle() { QThread::msleep(1100); }
    static QStringList messages() { return scripted_dialogs().messages(); }
};
