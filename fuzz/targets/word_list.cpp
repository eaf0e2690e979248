// Word-list files (*.bin), the tab-separated text of word tables, and the pairs of dictionaries.
#include "foundation/dictionary_type.h"
#include "foundation/sprachen.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"

namespace {

sprachen sample_table()
{
    sprachen table;
    table.new_word(QStringLiteral("Thickness"));
    table.new_word(QStringLiteral("Wavelength"));
    table.neue_sprache(QStringLiteral("Fran\u00e7ais"));
    return table;
}

}  // namespace

FUZZ_TARGET(word_list)
{
    // The seeds lead with a byte 0, 1 or 2 for the three branches below: a binary table, a text
    // table and dictionary pairs.
    const fuzz_choice input = pick_kind(data, size, 3);
    const QString path = fuzz_input_file(input.data, input.size, QStringLiteral("words.bin"));
    switch (input.kind) {
    case 0: {
        sprachen table;
        table.load_from_file(path);
        // The lookup runs whatever the load made of the file, so it also meets a table without
        // words or without a second language.
        table.translation(QStringLiteral("Nickname"), 1, QString());
        break;
    }
    case 1: {
        sprachen table;
        table.import_from_textfile(path);
        // Appending the file that was just imported makes its words meet themselves as duplicates
        // in the table.
        table.append_from_textfile(path);
        break;
    }
    default: {
        dictionary_type pairs;
        pairs.load_from_file(path);
        pairs.get_translation(QStringLiteral("a"));
        break;
    }
    }
}

FUZZ_SEEDS(word_list)
{
    // One path serves three saves in turn, so each form is read back before the next save reuses
    // the file.
    const QString path = fuzz_input_file(nullptr, 0, QStringLiteral("seed"));
    const sprachen table = sample_table();
    table.save_to_file(path);
    seeds.add(QStringLiteral("table.bin"), QByteArray(1, 0) + file_bytes(path));
    table.export_to_textfile(path);
    seeds.add(QStringLiteral("table.txt"), QByteArray(1, 1) + file_bytes(path));
    dictionary_type pairs;
    pairs.add_vocabulary(QStringLiteral("Thickness"), QStringLiteral("Dicke"));
    // The tab inside the value puts a control character into a saved pair.
    pairs.add_vocabulary(QStringLiteral("a"), QStringLiteral("b\tc"));
    pairs.save_to_file(path);
    seeds.add(QStringLiteral("pairs.txt"), QByteArray(1, 2) + file_bytes(path));
}
