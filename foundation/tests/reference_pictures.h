#pragma once

// Pictures drawn by a test compared with references kept beside the tests (<folder>/<name>.png).
// Set TOVRA_UPDATE_PLOT_REFERENCES=1 to write the references anew (then look at them).

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

// Fails when more than one pixel in 20,000 differs clearly from the reference: text edges may be
// smoothed a shade differently elsewhere, a missing tick label alone changes about a hundred.
inline void expect_matches_reference(const QImage& image, const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (qEnvironmentVariableIsSet("TOVRA_UPDATE_PLOT_REFERENCES")) {
        QDir().mkpath(folder);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        std::cout << "wrote " << path.toStdString() << "\n";
        return;
    }
    const QString how = QStringLiteral("to write the references anew: TOVRA_UPDATE_PLOT_REFERENCES=1 ") +
                        QCoreApplication::applicationFilePath();
    const QImage reference(path);
    ASSERT_FALSE(reference.isNull()) << "no reference " << path.toStdString() << "; " << how.toStdString();
    ASSERT_EQ(reference.size(), image.size()) << how.toStdString();

    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                             std::abs(qBlue(a) - qBlue(b))});
            differing += difference > 64 ? 1 : 0;
        }
    const int allowed = image.width() * image.height() / 20000;
    if (differing > allowed) {
        const QString actual = QDir::temp().filePath(name + QStringLiteral("_actual.png"));
        image.save(actual);
        ADD_FAILURE() << differing << " pixels differ from " << path.toStdString() << " (at most " << allowed
                      << " may); the picture drawn is " << actual.toStdString() << "; " << how.toStdString();
    }
}
