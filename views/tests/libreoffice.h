#pragma once

// LibreOffice in headless mode as an outside reader of the workbook files the program writes.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace libreoffice_test {

// LibreOffice in headless mode with a profile of its own, so that runs side by side do not meet.
class office {
public:
    office() : profile_(QDir::tempPath() + QStringLiteral("/tovra-office-XXXXXX"))
    {
        program_ = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (program_.isEmpty())
            program_ = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    }

    // Empty when LibreOffice is there; else why not.
    QString missing() const
    {
        if (program_.isEmpty())
            return QStringLiteral("LibreOffice (soffice) is not installed; `make deps` installs libreoffice-calc-nogui");
        if (!profile_.isValid())
            return QStringLiteral("no temporary LibreOffice profile folder");
        return QString();
    }

    // Converts the files into the folder; the log on failure.
    QString convert(const QStringList& files, const QString& target, const QString& folder,
                    const QString& input_filter = QString())
    {
        QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                              QStringLiteral("-env:UserInstallation=file://") + profile_.path()};
        if (!input_filter.isEmpty())
            arguments << QStringLiteral("--infilter=") + input_filter;
        arguments << QStringLiteral("--convert-to") << target << QStringLiteral("--outdir") << folder << files;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program_, arguments);
        if (!process.waitForFinished(300000)) {
            process.kill();
            process.waitForFinished();
            return QStringLiteral("LibreOffice did not finish: ") + QString::fromLocal8Bit(process.readAll());
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return QStringLiteral("LibreOffice failed: ") + QString::fromLocal8Bit(process.readAll());
        return QString();
    }

private:
    QTemporaryDir profile_;
    QString program_;
};

// Every sheet to a file "<name>-<sheet>.csv", cells as shown, UTF-8.
inline const QString csv_of_all_sheets = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false,-1");

// Comma-separated lines with quoted fields, as LibreOffice writes them.
inline std::vector<QStringList> parse_csv(const QString& text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
        } else if (c == u'\n') {
            row.append(field);
            rows.push_back(row);
            row.clear();
            field.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.push_back(row);
    }
    return rows;
}

// The rows of a CSV file LibreOffice wrote.
inline std::vector<QStringList> csv_rows(const QString& path)
{
    QFile file(path);
    return parse_csv(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
}

}  // namespace libreoffice_test
