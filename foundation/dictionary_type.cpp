/*
 * Keeps the pairs in two parallel lists, where entry i of one belongs to entry i of the other, so
 * additions and deletions always touch both. Lookups in either direction scan from the front
 * through index_without_case, which is why the earliest of several equal names wins. Loading adds
 * to the pairs already held and does not clear them first.
 */
#include "foundation/dictionary_type.h"

#include "foundation/string_list_file.h"

namespace {

qsizetype index_without_case(const QStringList& list, const QString& text)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}  // namespace

int32_t dictionary_type::count() const
{
    return static_cast<int32_t>(original_names.size());
}

void dictionary_type::add_vocabulary(const QString& original, const QString& translation)
{
    original_names << original;
    translations << translation;
}

void dictionary_type::add_or_modify_vocabulary(const QString& original, const QString& translation)
{
    add_vocabulary(original, translation);
}

qsizetype dictionary_type::index_of_original(const QString& original) const
{
    return index_without_case(original_names, original);
}

QString dictionary_type::get_translation(const QString& original) const
{
    // A missing name gives index -1, for which value() returns an empty string. A pair with an
    // empty translation looks the same; vocabulary_exists tells the two apart.
    return translations.value(index_of_original(original));
}

QString dictionary_type::get_original(const QString& translation) const
{
    return original_names.value(index_without_case(translations, translation));
}

bool dictionary_type::modify_vocabulary(const QString& original, const QString& translation)
{
    const qsizetype i = index_of_original(original);
    if (i < 0)
        return false;
    translations[i] = translation;
    return true;
}

void dictionary_type::delete_vocabulary(const QString& original)
{
    const qsizetype i = index_of_original(original);
    if (i < 0)
        return;
    // The same index leaves both lists, or every later name would be paired with its neighbour's
    // translation. A further pair with this name is found from now on.
    original_names.removeAt(i);
    translations.removeAt(i);
}

bool dictionary_type::vocabulary_exists(const QString& original) const
{
    return index_of_original(original) >= 0;
}

bool dictionary_type::load_from_file(const QString& file_name)
{
    QStringList lines;
    if (!load_string_list(file_name, lines))
        return false;
    for (const QString& line : lines) {
        // Only the first tab separates: a line "a", tab, "b", tab, "c" gives the name "a" and a
        // translation that still holds the second tab.
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            add_vocabulary(line.left(tab), line.mid(tab + 1));
    }
    return true;
}

bool dictionary_type::save_to_file(const QString& file_name) const
{
    QStringList lines;
    for (qsizetype i = 0; i < original_names.size(); ++i)
        lines << original_names.at(i) + QLatin1Char('\t') + translations.value(i);
    return save_string_list(lines, file_name);
}
