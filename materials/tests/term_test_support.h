#pragma once

// A term's value at one wavenumber, its own stream written and read at a given generation, and the
// texts its dialog shows.

#include "foundation/object_generation.h"
#include "foundation/tests/dialog_test_support.h"
#include "materials/susceptibility.h"

#include <QBuffer>
#include <QByteArray>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>

#include <gtest/gtest.h>

#include <complex>
#include <memory>
#include <vector>

// Appends a term of the kind to the model's list and returns it.
template <class Term, class Model>
Term& add_term(Model& model, const char* type_text)
{
    auto& terms = *model.suscept_list;
    terms.grid_row = 0;
    terms.new_item(QLatin1String(type_text));
    auto* made = dynamic_cast<Term*>(terms.term(terms.count() - 1));
    EXPECT_NE(made, nullptr) << type_text;
    return *made;
}

inline std::complex<double> chi(susceptibility& term, float nu)
{
    float re, im;
    term.calc(nu, re, im);
    return {re, im};
}

inline QByteArray stream_of(susceptibility& term, float generation)
{
    program_generation_scope scope(generation);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    term.store_config(buffer);
    return buffer.data();
}

// Reads the term from the bytes, which it must take completely.
inline void read_into(susceptibility& term, const QByteArray& bytes, float generation)
{
    const float saved = file_object_version;
    file_object_version = generation;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    term.load_config(buffer);
    file_object_version = saved;
    EXPECT_EQ(buffer.pos(), bytes.size());
}

// The texts of the dialog's fields, while the dialog is shown.
inline QStringList field_texts(QDialog& dialog, std::initializer_list<QLineEdit*> fields)
{
    QStringList texts;
    for (QLineEdit* field : fields)
        texts << field->text();
    EXPECT_TRUE(dialog.isVisible());
    return texts;
}

// Each dialog, once shown, looks tidy.
inline void expect_tidy(std::initializer_list<susceptibility_dialog*> dialogs)
{
    for (susceptibility_dialog* dialog : dialogs) {
        std::unique_ptr<susceptibility_dialog> owned(dialog);
        dialog->show();
        EXPECT_EQ(layout_problems(*dialog), QStringList()) << dialog->windowTitle().toStdString();
        dialog->hide();
    }
}
