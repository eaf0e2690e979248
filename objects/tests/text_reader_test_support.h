#pragma once

// Fixture of the tests of the readers of other programs' text files: a scratch folder to write the
// files into, and a run of the same checks on a spectrum of either model.

#include "objects/fields/generic_y_field.h"
#include "objects/tests/spectrum_file_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace text_reader_test_support {

class text_readers : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }

    // Writes the file into the scratch folder and gives its path.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = scratch.path() + u'/' + name;
        EXPECT_TRUE(spectrum_file_test_support::write_file(path, bytes));
        return path;
    }
    QString missing() const { return scratch.path() + QStringLiteral("/missing.txt"); }

    // Runs check on a new spectrum of each model (with the grid 400, 500 and values 7, 8 in nm),
    // the dialog log emptied before each.
    template <class Check>
    void for_both_models(const Check& check) const
    {
        {
            SCOPED_TRACE("older model");
            Tgeneric_y_field form;
            spectrum_file_test_support::fill(form, 400, 500, {7, 8});
            scripted_dialogs().clear();
            check(form);
        }
        {
            SCOPED_TRACE("newer model");
            nv_generic_y_field plain(QStringLiteral("Plain"));
            spectrum_file_test_support::fill(plain, 400, 500, {7, 8});
            scripted_dialogs().clear();
            check(plain);
        }
    }

    QTemporaryDir scratch{QDir::homePath() + QStringLiteral("/text-readers-XXXXXX")};
};

// The spectrum still holds the grid 400, 500 and the values 7, 8 in nm.
template <class Spectrum>
void expect_untouched(const Spectrum& spectrum)
{
    EXPECT_EQ(spectrum.min, 400.0f);
    EXPECT_EQ(spectrum.max, 500.0f);
    EXPECT_EQ(spectrum.no_points, 2);
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8}));
    EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);
}

}  // namespace text_reader_test_support
