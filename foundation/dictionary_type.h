#pragma once

// Pairs of a source name and its translation, looked up without regard to letter case. The text file
// holds one pair per line: source name, a tab, translation.

#include <QString>
#include <QStringList>

#include <cstdint>

class dictionary_type {
public:
    int32_t count() const;
    void add_vocabulary(const QString& original, const QString& translation);
    // Appends as well: an earlier pair with the same source name stays and keeps being found first.
    void add_or_modify_vocabulary(const QString& original, const QString& translation);
    // The translation of the first pair with the source name; empty when none.
    QString get_translation(const QString& original) const;
    // The source name of the first pair with the translation; empty when none.
    QString get_original(const QString& translation) const;
    // Replaces the translation of the first pair with the source name; false when there is none.
    bool modify_vocabulary(const QString& original, const QString& translation);
    // Removes the first pair with the source name.
    void delete_vocabulary(const QString& original);
    bool vocabulary_exists(const QString& original) const;

    // Adds a pair for every line that holds a tab (source name before the first tab, translation
    // after it); other lines are skipped. false when the file cannot be read.
    bool load_from_file(const QString& file_name);
    bool save_to_file(const QString& file_name) const;

    QStringList original_names;
    QStringList translations;

private:
    qsizetype index_of_original(const QString& original) const;
};
